#pragma once
// The window framework services the dialog and its handlers rely on, built
// over Qt: the application object, modal dialogs made from templates, one data
// exchange with notification lock-out, message boxes with the application's
// name as caption, running a list operation on the UI thread for a worker,
// and the worker thread the window owns. Nothing beyond that.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QString>

#include "res/resource.h"
#include "res/templates.h"

// Message box types, with the values Windows gives them.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class CDialog;

// The application object: one instance, made before main runs.
class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Returns false when the program should end without a message loop.
  virtual bool InitInstance();
  // Makes the QApplication, installs the font substitutions, runs
  // InitInstance. Returns the exit status, 0.
  int Run(int& argc, char** argv);

  CDialog* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// The running executable's file name without its extension.
QString AfxGetAppName();
// The running executable's full path, in code page 936.
std::string AfxGetAppPath936();

// Maps the dialog font "宋体" to Song-style CJK fonts that may be installed.
void InstallFontSubstitutions();
// The font a template asks for, at its pixel size for 96 dots per inch.
QFont DialogFont(const res::DialogTemplate& tmpl);
// Icon resource id (IDR_MAINFRAME) in its 16 and 32 pixel images.
QIcon LoadIconResource(int id);
// Dialog base units of a font: average width of the 52 Latin letters, height.
struct BaseUnits {
  int x;
  int y;
};
BaseUnits DialogBaseUnits(const QFont& font);
// a * b / c rounded half away from zero, as the platform's MulDiv does.
int MulDiv(int a, int b, int c);

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, bool saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;  // true: controls -> members
};

// A dialog built from a template table. Its own control notifications are
// dropped while UpdateData runs (see NotificationsLocked).
class CDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CDialog(int templateId, QWidget* parent = nullptr);
  ~CDialog() override;

  // Creates the window and its controls, runs OnInitDialog, then runs the
  // modal loop until EndDialog. Returns the EndDialog value (IDOK, IDCANCEL).
  int DoModal();
  // Creates the controls and runs OnInitDialog without a modal loop (once).
  bool Create();
  void EndDialog(int result);

  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  // Transfers through DoDataExchange; true: controls -> members.
  bool UpdateData(bool bSaveAndValidate = true);
  virtual void DoDataExchange(CDataExchange* pDX);
  bool NotificationsLocked() const { return m_lockDepth > 0; }

  QWidget* GetDlgItem(int id) const;
  // Next enabled, visible tab stop after ctl in template order, wrapping.
  QWidget* GetNextDlgTabItem(QWidget* ctl) const;
  // Modal box owned by this window, captioned with AfxGetAppName(), showing
  // exactly the buttons and icon of type. Returns IDOK, IDCANCEL, IDYES, IDNO.
  int MessageBox(const std::string& text936, unsigned type = MB_OK);

  const res::DialogTemplate& Template() const { return *m_template; }
  BaseUnits DialogUnits() const { return m_baseUnits; }

  // Qt's closing paths, routed to OnOK / OnCancel. EndDialog ends in done(),
  // so an override of done() sees every way the window closes.
  void reject() override;
  void accept() override;
  void done(int r) override;

 private:
  void CreateControls();
  QWidget* CreateControl(const res::ControlTemplate& ctl);

  const res::DialogTemplate* m_template;
  BaseUnits m_baseUnits{};
  std::vector<std::pair<int, QWidget*>> m_controls;  // template order, all rows
  bool m_created = false;
  int m_lockDepth = 0;
};

// Binds member to the control with id; the control's kind must be W.
template <class W>
void DDX_Control(CDataExchange* pDX, int id, W*& member) {
  member = qobject_cast<W*>(pDX->m_pDlgWnd->GetDlgItem(id));
}
// In: the control's whole text into value936. Out: the control's text becomes
// value936 unless it is already equal (byte comparison).
void DDX_Text(CDataExchange* pDX, int id, std::string& value936);

// Box owned by the main window's last active pop-up; OK and OK/Cancel boxes
// that name no icon get the exclamation icon, Yes/No boxes the question icon.
// UI thread only; a worker calls it through RunOnUiThread.
int AfxMessageBox(const std::string& text936, unsigned type = MB_OK);

// Test seam: while an observer is set, boxes are reported to it instead of
// shown, and its return value is the box's result. nullptr restores boxes.
struct MessageBoxCall {
  QWidget* owner;
  QString caption;
  QString text;
  unsigned type;  // buttons and icon actually used (MB_TYPEMASK | MB_ICONMASK bits)
  unsigned icon() const { return type & MB_ICONMASK; }
  unsigned buttons() const { return type & MB_TYPEMASK; }
};
void SetMessageBoxObserver(std::function<int(const MessageBoxCall&)> observer);

// Whole window text of a line edit, button, label, group box or combo box.
std::string GetWindowText936(const QWidget* w);
void SetWindowText936(QWidget* w, const std::string& text936);
// The control's tooltip, lines split at "\n"; an empty text removes it.
void SetToolTip936(QWidget* w, const std::string& text936);

// Runs fn on the UI thread while the caller waits; on the UI thread it runs
// fn directly. Returns false, and fn never runs, when stop is requested
// before fn has started.
bool RunOnUiThread(const std::function<void()>& fn, std::stop_token stop);

// The window's worker thread (at most one at a time). The destructor stops
// and joins it, so a worker never outlives the window it knows.
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False when a worker is still running or no thread could be made; then
  // `error`, when given, says why.
  bool Start(std::function<void(std::stop_token)> fn, std::string* error = nullptr);
  bool Running() const { return m_running.load(); }
  void RequestStop();
  // Requests stop and waits up to timeout; true when the worker has ended.
  bool StopAndWait(std::chrono::milliseconds timeout);

 private:
  std::jthread m_thread;
  std::atomic<bool> m_running{false};
  std::mutex m_mutex;
  std::condition_variable m_ended;
};

bool AfxBeginThread(WorkerThread& thread, std::function<void(std::stop_token)> fn,
                    std::string* error = nullptr);
