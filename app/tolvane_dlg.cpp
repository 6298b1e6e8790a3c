// The main window: start-up of the window (columns, adapter panel, centring,
// the reveal), the data exchange, the About command, the minimised paint and
// AddHostRow. The control handlers live in wake/, discovery/ and hostlist/.

#include "app/tolvane_dlg.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>

#include "app/about_dlg.h"
#include "res/resource.h"

namespace {

bool g_revealAnimated = true;

// System-menu commands of the window manager, as Windows numbers them.
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;

constexpr int kRevealMs = 800;
constexpr int kIconSize = 32;  // SM_CXICON, SM_CYICON

}  // namespace

CTolvaneDlg::CTolvaneDlg(QWidget* parent)
    : CDialog(IDD_TOLVANE_DIALOG, parent), m_hIcon(LoadIconResource(IDR_MAINFRAME)) {}

CTolvaneDlg::~CTolvaneDlg() {
  // Before any widget goes: the worker must not touch the list afterwards.
  StopProbe();
}

void CTolvaneDlg::SetRevealAnimated(bool animated) { g_revealAnimated = animated; }

void CTolvaneDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADAPTER, m_adapterBox);
  DDX_Control(pDX, IDC_DESCRIPTION, m_descriptionField);
  DDX_Control(pDX, IDC_MAC, m_macField);
  DDX_Control(pDX, IDC_TYPE, m_typeField);
  DDX_Control(pDX, IDC_MASK, m_maskField);
  DDX_Control(pDX, IDC_ADDRESS, m_addressBox);
  DDX_Control(pDX, IDC_HOST_LIST, m_hostList);
  DDX_Text(pDX, IDC_MAC1, m_strMac1);
  DDX_Text(pDX, IDC_MAC2, m_strMac2);
  DDX_Text(pDX, IDC_MAC3, m_strMac3);
  DDX_Text(pDX, IDC_MAC4, m_strMac4);
  DDX_Text(pDX, IDC_MAC5, m_strMac5);
  DDX_Text(pDX, IDC_MAC6, m_strMac6);
  DDX_Control(pDX, IDC_SAVE_LIST, m_saveButton);
  DDX_Control(pDX, IDC_LOAD_LIST, m_loadButton);
}

bool CTolvaneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ConnectEventTable();

  // The About item lives in the client area's context menu (contextMenuEvent):
  // Linux window managers offer no title-bar menu a program can extend.
  setWindowIcon(m_hIcon);

  m_hostList->InsertColumn(1, QString::fromUtf8("IP地址"), LVCFMT_CENTER, 95);
  m_hostList->InsertColumn(1, QString::fromUtf8("MAC地址"), LVCFMT_CENTER, 115);

  StartAdapterPanel();
  ShowProbeEngine();

  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  Reveal();
  update();
  return true;
}

void CTolvaneDlg::Reveal() {
  if (!g_revealAnimated) {
    show();
    activateWindow();
    return;
  }
  // Paint once off screen first: loading the CJK font's glyphs would otherwise
  // eat most of the 800 ms before the first frame.
  grab();
  // Expands from the centre: a growing visible region over the whole window.
  setMask(QRegion(QRect(width() / 2, height() / 2, 1, 1)));
  show();
  activateWindow();
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(kRevealMs);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    const int w = std::max(1, static_cast<int>(width() * t));
    const int h = std::max(1, static_cast<int>(height() * t));
    setMask(QRegion(QRect((width() - w) / 2, (height() - h) / 2, w, h)));
    // The newly uncovered part has never reached the screen: paint it.
    update();
  });
  connect(animation, &QVariantAnimation::finished, this, [this] { clearMask(); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CTolvaneDlg::AddHostRow(const std::string& address, const std::string& mac) {
  InsertHostRow(0, address, mac);
}

void CTolvaneDlg::InsertHostRow(int row, const std::string& address, const std::string& mac) {
  const int inserted = m_hostList->InsertItem(row, address);
  m_hostList->SetItemText(inserted, 1, mac);
}

void CTolvaneDlg::OnSysCommand(unsigned nID, long /*lParam*/) {
  switch (nID & 0xFFF0) {
    case IDM_ABOUTBOX: {
      CAboutDlg about(this);
      about.DoModal();
      return;
    }
    case SC_MINIMIZE: showMinimized(); return;
    case SC_RESTORE: showNormal(); return;
    case SC_CLOSE: close(); return;
    default: return;  // moving and sizing belong to the window manager
  }
}

void CTolvaneDlg::paintEvent(QPaintEvent* event) {
  if (isMinimized()) OnPaint();
  else CDialog::paintEvent(event);
}

void CTolvaneDlg::OnPaint() {
  if (!isMinimized()) return;
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const int x = (width() - kIconSize + 1) / 2;
  const int y = (height() - kIconSize + 1) / 2;
  m_hIcon.paint(&painter, QRect(x, y, kIconSize, kIconSize));
}

QIcon CTolvaneDlg::OnQueryDragIcon() { return m_hIcon; }

void CTolvaneDlg::contextMenuEvent(QContextMenuEvent* event) {
  const QString text = QString::fromUtf8(res::LoadStringResource(IDS_ABOUTBOX));
  if (text.isEmpty()) return;
  QMenu menu(this);
  const QAction* about = menu.addAction(text);
  if (menu.exec(event->globalPos()) == about) OnSysCommand(IDM_ABOUTBOX, 0);
}

void CTolvaneDlg::done(int r) {
  StopProbe();
  CDialog::done(r);
}

void CTolvaneDlg::StopProbe() {
  m_probeThread.RequestStop();
  m_probeThread.StopAndWait(std::chrono::milliseconds(200));
}
