#pragma once
// CDialog: a window built from one of the program's registered templates
// (framework/resources.h), with its controls, the modal loop, OK/Cancel
// handling, the data exchange with notification lock-out, the routing of
// control notifications to the dialog's event table, and the window's own
// events (system-menu commands, paint). The window itself lives in the
// backend (DialogImpl); this class names no toolkit.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/control_list.h"
#include "framework/dialog_template.h"
#include "framework/geometry.h"
#include "framework/types.h"
#include "framework/wnd.h"

class CDialog;
class DialogImpl;

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, bool saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;  // true: controls -> members
};

class CDialog : public CWnd {
 public:
  explicit CDialog(int templateId, CWnd* pParent = nullptr);
  ~CDialog() override;

  // Creates the window and its controls, runs OnInitDialog, then runs the
  // modal loop until EndDialog. Returns the EndDialog value (IDOK, IDCANCEL).
  int DoModal();
  // Creates the controls and runs OnInitDialog without a modal loop (once).
  bool Create();
  // Every way a dialog closes ends here: Escape, OK and Cancel buttons, the
  // close box. An override must call this one.
  virtual void EndDialog(int result);

  // true: the framework puts the focus on the first tab stop.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  // Transfers through DoDataExchange; true: controls -> members. Control
  // notifications raised by the transfer reach no handler.
  bool UpdateData(bool bSaveAndValidate = true);
  virtual void DoDataExchange(CDataExchange* pDX);
  bool NotificationsLocked() const { return m_lockDepth > 0; }

  // nullptr for IDC_STATIC or an ID the template does not have.
  CWnd* GetDlgItem(int id) const;
  // The control of template row `row`, labels and group boxes too; nullptr
  // past the last row.
  CWnd* ControlAt(std::size_t row) const { return m_controls.At(row); }
  // Next enabled, visible tab stop after ctl in template order, wrapping;
  // ctl nullptr starts at the top.
  CWnd* GetNextDlgTabItem(CWnd* ctl) const;
  // The control of this dialog that holds the keyboard focus, or nullptr.
  CWnd* GetFocus() const;

  // Modal box owned by this window, captioned with AfxGetAppName(), showing
  // exactly the buttons and icon of type. Returns IDOK, IDCANCEL, IDYES, IDNO.
  int MessageBox(const std::string& text936, unsigned type = MB_OK);

  // Adds an item to the window's system menu; choosing it runs OnSysCommand(id).
  void AppendSystemMenuItem(unsigned id, const std::string& text936);
  virtual void OnSysCommand(unsigned nID, long lParam);
  // Called to paint the window while it is minimised.
  virtual void OnPaint();
  void SetIcon(HICON icon);
  // Centres the window over its owner, or over the work area when it has
  // none, inside the work area of the nearest monitor (framework/centring.h).
  void CenterWindow();
  // Shows the window, growing it from its centre over `ms` (AW_CENTER).
  void AnimateWindow(int ms, unsigned flags);

  // A notification raised by one of the controls: dropped while UpdateData
  // runs, else given to OnEvent; BN_CLICKED of IDOK and IDCANCEL not taken
  // there runs OnOK or OnCancel. Called by the backend.
  void OnCommand(int id, int code);
  // Test seam: while set, every notification is shown to `filter` first,
  // also those UpdateData drops; true keeps it from the dialog. nullptr
  // removes it.
  void SetNotificationFilter(std::function<bool(int id, int code)> filter) { m_filter = std::move(filter); }

  const tpl::DialogTemplate& Template() const { return *m_template; }
  BaseUnits DialogUnits() const;
  DialogImpl* Impl() const { return m_impl.get(); }

 protected:
  // The dialog's event table (framework/event_table.h); false: no entry.
  virtual bool OnEvent(int id, int code);

 private:
  // The registered template `id`; a program that registered none of that
  // ID is at fault, which is reported and ends it.
  static const tpl::DialogTemplate& RegisteredTemplate(int id);
  // Runs OnInitDialog for the backend, once the controls exist; a dialog
  // that neither placed nor showed itself meanwhile opens centred. Returns
  // OnInitDialog's answer.
  bool InitDialog();

  // The backend's window makes the controls and measures the units.
  friend class DialogImpl;

  const tpl::DialogTemplate* m_template;
  std::unique_ptr<DialogImpl> m_impl;
  // After the window: the control objects go before the window they name.
  ControlList m_controls;
  BaseUnits m_units{};
  bool m_created = false;
  int m_lockDepth = 0;
  std::function<bool(int id, int code)> m_filter;
};

// Binds member to the control with id; nullptr when it is of another kind.
template <class Control>
void DDX_Control(CDataExchange* pDX, int id, Control*& member) {
  member = dynamic_cast<Control*>(pDX->m_pDlgWnd->GetDlgItem(id));
}
// In: the control's whole text into value936. Out: the control's text becomes
// value936 unless it is already equal (byte comparison).
void DDX_Text(CDataExchange* pDX, int id, std::string& value936);
