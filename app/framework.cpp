// The framework services over Qt: application object, dialogs built from
// template tables, data exchange with notification lock-out, message boxes,
// the UI-thread hand-off for workers and the worker thread itself.

#include "app/framework.h"

#include <system_error>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "app/codepage.h"
#include "app/controls.h"
#include "res/version.h"

namespace {

CWinApp* g_app = nullptr;
std::function<int(const MessageBoxCall&)> g_boxObserver;

// Marks an edit whose text turns upper case however it arrives.
constexpr char kUpperCaseProperty[] = "tolvaneUpperCase";

// Typed and pasted text of an upper-case edit becomes upper case before the
// edit takes it, so the field changes (and notifies) once.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& /*pos*/) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// A button's text as shown: "是(&Y)" reads "是(Y)", "&&" reads "&".
QString ShownButtonText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Ctrl+C copies the whole box, as every message box on the original platform
// does (Qt's own copy exists on Windows only): caption, text and the buttons
// from left to right, between lines of 27 dashes. Lines end in "\n", not that
// platform's "\r\n": X clipboard readers (editors, terminals) expect plain
// newlines and show a stray "\r" as "^M".
class CopyableMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      CopyWholeBox();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  void CopyWholeBox() const {
    const QString dashes = QString(27, u'-') + u'\n';
    QString copy = dashes + windowTitle() + u'\n' + dashes + text() + u'\n' + dashes;
    QList<QAbstractButton*> shown = buttons();
    std::stable_sort(shown.begin(), shown.end(), [this](const QAbstractButton* a, const QAbstractButton* b) {
      return a->mapTo(this, QPoint()).x() < b->mapTo(this, QPoint()).x();
    });
    for (const QAbstractButton* button : shown) copy += ShownButtonText(button->text()) + QStringLiteral("   ");
    copy += u'\n' + dashes;

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(copy, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setText(copy, QClipboard::Selection);
  }
};

int ShowBox(QWidget* owner, const QString& text, unsigned type) {
  const MessageBoxCall call{owner, AfxGetAppName(), text, type};
  if (g_boxObserver) return g_boxObserver(call);

  CopyableMessageBox box(owner);
  box.setWindowTitle(call.caption);
  box.setText(text);
  switch (call.icon()) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // Button texts as the program's own language writes them.
  switch (call.buttons()) {
    case MB_OKCANCEL:
      box.addButton(QString::fromUtf8("确定"), QMessageBox::AcceptRole);
      box.setEscapeButton(box.addButton(QString::fromUtf8("取消"), QMessageBox::RejectRole));
      break;
    case MB_YESNO:
      box.addButton(QString::fromUtf8("是(&Y)"), QMessageBox::YesRole);
      box.addButton(QString::fromUtf8("否(&N)"), QMessageBox::NoRole);
      break;
    default:
      box.setEscapeButton(box.addButton(QString::fromUtf8("确定"), QMessageBox::AcceptRole));
      break;
  }
  box.exec();
  const auto role = box.buttonRole(box.clickedButton());
  switch (role) {
    case QMessageBox::RejectRole: return IDCANCEL;
    case QMessageBox::YesRole: return IDYES;
    case QMessageBox::NoRole: return IDNO;
    default: return IDOK;
  }
}

}  // namespace

// ---- application ----

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::Run(int& argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  app.setApplicationVersion(QString::fromUtf8(res::kVersionString));
  app.setWindowIcon(LoadIconResource(IDR_MAINFRAME));
  InitInstance();
  // Everything ran inside the modal dialog's loop; there is no other.
  return 0;
}

CWinApp* AfxGetApp() { return g_app; }

QString AfxGetAppName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

std::string AfxGetAppPath936() { return ToCp936(QCoreApplication::applicationFilePath()); }

void InstallFontSubstitutions() {
  // fontconfig does not map the dialog font's Chinese name on Linux.
  QFont::insertSubstitutions(QString::fromUtf8("宋体"),
                             {"SimSun", "NSimSun", "AR PL UMing CN", "AR PL UMing TW",
                              "AR PL SungtiL GB", "Noto Serif CJK SC", "Source Han Serif SC"});
}

QFont DialogFont(const res::DialogTemplate& tmpl) {
  QFont font(QString::fromUtf8(tmpl.fontFace));
  // Points at 96 dots per inch, as the original's logical pixels.
  font.setPixelSize(MulDiv(tmpl.pointSize, 96, 72));
  return font;
}

QIcon LoadIconResource(int id) {
  QIcon icon;
  if (id == IDR_MAINFRAME) {
    icon.addFile(":/res/icon128_16.png", QSize(16, 16));
    icon.addFile(":/res/icon128_32.png", QSize(32, 32));
  }
  return icon;
}

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {(width / 26 + 1) / 2, fm.height()};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
  const long long result = negative ? -magnitude : magnitude;
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}

// ---- dialogs ----

CDialog::CDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_template(res::FindDialogTemplate(templateId)) {
  Q_ASSERT(m_template != nullptr);
  const unsigned style = m_template->style;
  Qt::WindowFlags flags = (style & res::kWsAppWindow) ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & res::kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & res::kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromUtf8(m_template->caption));
  setFont(DialogFont(*m_template));
  m_baseUnits = DialogBaseUnits(font());

  setFixedSize(MulDiv(m_template->cx, m_baseUnits.x, 4), MulDiv(m_template->cy, m_baseUnits.y, 8));
}

CDialog::~CDialog() = default;

bool CDialog::Create() {
  if (m_created) return true;
  m_created = true;
  CreateControls();
  if (OnInitDialog()) {
    if (QWidget* first = GetNextDlgTabItem(nullptr)) first->setFocus();
  }
  return true;
}

int CDialog::DoModal() {
  Create();
  return exec();
}

// Through the virtual done(), so a window's own clean-up runs on every
// closing path: Escape, a Cancel or OK button, the close box.
void CDialog::EndDialog(int result) { done(result); }

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::reject() { OnCancel(); }
void CDialog::accept() { OnOK(); }
void CDialog::done(int r) { QDialog::done(r); }

bool CDialog::UpdateData(bool bSaveAndValidate) {
  // Notifications raised by the transfer itself reach no handler.
  ++m_lockDepth;
  struct Unlock {
    int& depth;
    ~Unlock() { --depth; }
  } unlock{m_lockDepth};
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return true;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

QWidget* CDialog::GetDlgItem(int id) const {
  if (id == IDC_STATIC) return nullptr;
  for (const auto& [ctlId, widget] : m_controls)
    if (ctlId == id) return widget;
  return nullptr;
}

QWidget* CDialog::GetNextDlgTabItem(QWidget* ctl) const {
  const int n = static_cast<int>(m_controls.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (m_controls[i].second == ctl) start = i;
  for (int step = 1; step <= n; ++step) {
    const int i = ((start < 0 ? -1 : start) + step + n) % n;
    QWidget* w = m_controls[i].second;
    const bool tabStop = (m_template->controls[static_cast<size_t>(i)].style & res::kTabStop) != 0;
    if (tabStop && w->isEnabled() && !w->isHidden()) return w;
  }
  return nullptr;
}

int CDialog::MessageBox(const std::string& text936, unsigned type) {
  return ShowBox(this, FromCp936(text936), type);
}

void CDialog::CreateControls() {
  QWidget* previousTabStop = nullptr;
  for (const res::ControlTemplate& ctl : m_template->controls) {
    QWidget* w = CreateControl(ctl);
    m_controls.emplace_back(ctl.id, w);
    if (ctl.style & res::kDisabled) w->setEnabled(false);
    if (ctl.style & res::kTabStop) {
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, w);
      previousTabStop = w;
    }
    // The framework's own command handling of OK and Cancel buttons.
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      if (ctl.id == IDOK) connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
      if (ctl.id == IDCANCEL) connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
    }
  }
}

QWidget* CDialog::CreateControl(const res::ControlTemplate& ctl) {
  const QString text = QString::fromUtf8(ctl.text);
  const QRect rect(MulDiv(ctl.x, m_baseUnits.x, 4), MulDiv(ctl.y, m_baseUnits.y, 8),
                   MulDiv(ctl.cx, m_baseUnits.x, 4), MulDiv(ctl.cy, m_baseUnits.y, 8));
  const Qt::FocusPolicy focus = (ctl.style & res::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
  QWidget* w = nullptr;
  switch (ctl.kind) {
    case res::ControlKind::GroupBox: {
      w = new QGroupBox(text, this);
      w->setFocusPolicy(Qt::NoFocus);
      // The frame runs through the middle of the title, which sits on the
      // frame line, as the templates' coordinates assume.
      w->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
          " left: %2px; padding: 0px 1px; }")
                           .arg(m_baseUnits.y / 2)
                           .arg(m_baseUnits.x));
      break;
    }
    case res::ControlKind::Label: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setText(text);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // every label is left-aligned
      label->setWordWrap((ctl.style & res::kWordWrap) != 0);
      w = label;
      break;
    }
    case res::ControlKind::Icon: {
      auto* label = new QLabel(this);
      label->setPixmap(LoadIconResource(std::atoi(ctl.text)).pixmap(32, 32));
      // An icon control takes the icon's own size.
      w = label;
      w->setGeometry(rect.x(), rect.y(), 32, 32);
      return w;
    }
    case res::ControlKind::Edit: {
      auto* edit = new QLineEdit(this);
      edit->setReadOnly((ctl.style & res::kReadOnly) != 0);
      edit->setFrame((ctl.style & res::kBorder) != 0);
      edit->setMaxLength(32767);  // Qt's upper bound: no limit of the program's own
      if (ctl.style & res::kUpperCase) {
        edit->setValidator(new UpperCaseValidator(edit));
        edit->setProperty(kUpperCaseProperty, true);
      }
      edit->setFocusPolicy(focus);
      w = edit;
      break;
    }
    case res::ControlKind::ComboBox: {
      auto* combo = new CComboBox(this);
      combo->setFocusPolicy(focus);
      // The template height is the dropped-down list's; the closed box is one line.
      const int closed = QFontMetrics(font()).height() + 8;
      const int item = QFontMetrics(font()).height() + 2;
      combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / item));
      combo->setGeometry(rect.x(), rect.y(), rect.width(), closed);
      return combo;
    }
    case res::ControlKind::Button: {
      auto* button = new QPushButton(text, this);
      button->setDefault((ctl.style & res::kDefault) != 0);
      button->setFocusPolicy(focus);
      w = button;
      break;
    }
    case res::ControlKind::ListView: {
      auto* list = new CListCtrl(this);
      list->setFocusPolicy(focus);
      list->setFrameShape((ctl.style & res::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
      w = list;
      break;
    }
  }
  w->setGeometry(rect);
  return w;
}

// ---- data exchange and window text ----

void DDX_Text(CDataExchange* pDX, int id, std::string& value936) {
  QWidget* w = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (pDX->m_bSaveAndValidate) {
    value936 = GetWindowText936(w);
  } else if (GetWindowText936(w) != value936) {
    SetWindowText936(w, value936);
  }
}

std::string GetWindowText936(const QWidget* w) {
  if (!w) return {};
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return ToCp936(edit->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return ToCp936(button->text());
  if (auto* label = qobject_cast<const QLabel*>(w)) return ToCp936(label->text());
  if (auto* group = qobject_cast<const QGroupBox*>(w)) return ToCp936(group->title());
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return ToCp936(combo->currentText());
  return ToCp936(w->windowTitle());
}

void SetWindowText936(QWidget* w, const std::string& text936) {
  if (!w) return;
  QString text = FromCp936(text936);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->property(kUpperCaseProperty).toBool()) text = text.toUpper();
    edit->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A drop-down list shows only its items: setting a text selects the item.
    if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  } else {
    w->setWindowTitle(text);
  }
}

void SetToolTip936(QWidget* w, const std::string& text936) {
  if (w) w->setToolTip(FromCp936(text936));
}

// ---- message boxes ----

int AfxMessageBox(const std::string& text936, unsigned type) {
  if ((type & MB_ICONMASK) == 0) {
    type |= (type & MB_TYPEMASK) == MB_YESNO ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  QWidget* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  QWidget* owner = main;
  // The main window's last active pop-up: a modal window of its own over it.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && main) {
    for (QWidget* w = modal; w; w = w->parentWidget()) {
      if (w == main) {
        owner = modal;
        break;
      }
    }
  }
  return ShowBox(owner, FromCp936(text936), type);
}

void SetMessageBoxObserver(std::function<int(const MessageBoxCall&)> observer) {
  g_boxObserver = std::move(observer);
}

// ---- UI thread hand-off ----

namespace {

struct UiCall {
  enum State { kPending, kRunning, kDone, kCancelled };
  std::mutex mutex;
  std::condition_variable_any cv;
  State state = kPending;
  std::function<void()> fn;
};

}  // namespace

bool RunOnUiThread(const std::function<void()>& fn, std::stop_token stop) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || stop.stop_requested()) return false;
  if (QThread::currentThread() == app->thread()) {
    fn();
    return true;
  }
  auto call = std::make_shared<UiCall>();
  call->fn = fn;
  QMetaObject::invokeMethod(
      app,
      [call] {
        {
          std::lock_guard lock(call->mutex);
          if (call->state == UiCall::kCancelled) return;
          call->state = UiCall::kRunning;
        }
        call->fn();
        {
          std::lock_guard lock(call->mutex);
          call->state = UiCall::kDone;
        }
        call->cv.notify_all();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(call->mutex);
  call->cv.wait(lock, stop, [&] { return call->state == UiCall::kDone; });
  if (call->state == UiCall::kDone) return true;
  if (call->state == UiCall::kPending) {
    // Never started: the UI thread will skip it, so a closing window is safe.
    call->state = UiCall::kCancelled;
    return false;
  }
  // Already running on the UI thread, which finishes it without waiting on us.
  call->cv.wait(lock, [&] { return call->state == UiCall::kDone; });
  return true;
}

// ---- worker thread ----

WorkerThread::~WorkerThread() {
  RequestStop();
  if (m_thread.joinable()) m_thread.join();
}

bool WorkerThread::Start(std::function<void(std::stop_token)> fn, std::string* error) {
  if (m_running.load()) {
    if (error != nullptr) *error = "a worker is still running";
    return false;
  }
  if (m_thread.joinable()) m_thread.join();  // ended already; release it
  m_running.store(true);
  try {
    m_thread = std::jthread([this, fn = std::move(fn)](std::stop_token stop) {
      fn(stop);
      std::lock_guard lock(m_mutex);
      m_running.store(false);
      m_ended.notify_all();
    });
  } catch (const std::system_error& failure) {  // no thread to be had: out of memory or threads
    m_running.store(false);
    if (error != nullptr) *error = failure.what();
    return false;
  }
  return true;
}

void WorkerThread::RequestStop() {
  if (m_thread.joinable()) m_thread.request_stop();
}

bool WorkerThread::StopAndWait(std::chrono::milliseconds timeout) {
  RequestStop();
  {
    std::unique_lock lock(m_mutex);
    if (!m_ended.wait_for(lock, timeout, [this] { return !m_running.load(); })) return false;
  }
  if (m_thread.joinable()) m_thread.join();
  return true;
}

bool AfxBeginThread(WorkerThread& thread, std::function<void(std::stop_token)> fn, std::string* error) {
  return thread.Start(std::move(fn), error);
}
