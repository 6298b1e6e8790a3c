// The main window: start-up of the window (columns, About item, adapter
// panel, centring, the reveal), the data exchange, the About command, the
// minimised paint and AddHostRow. The control handlers have files of their
// own (see tolvane_dlg.h).

#include "app/tolvane_dlg.h"

#include <utility>

#include "app/about_dlg.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "res/templates.h"

namespace {

constexpr int kRevealMs = 800;

}  // namespace

CTolvaneDlg::CTolvaneDlg(platform::System& system, WindowOptions options, CWnd* pParent)
    : CDialog(IDD_TOLVANE_DIALOG, pParent), m_hIcon(IDR_MAINFRAME), m_system(system), m_options(std::move(options)) {}

CTolvaneDlg::~CTolvaneDlg() {
  // Before any control goes: the worker must not touch the list afterwards.
  StopProbe();
}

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

  const std::string aboutItem(res::LoadStringResource(IDS_ABOUTBOX));
  if (!aboutItem.empty()) AppendSystemMenuItem(IDM_ABOUTBOX, aboutItem);
  SetIcon(m_hIcon);

  m_hostList->InsertColumn(1, res::str::kAddressColumn, LVCFMT_CENTER, 95);
  m_hostList->InsertColumn(1, res::str::kMacColumn, LVCFMT_CENTER, 115);

  StartAdapterPanel();
  ShowProbeEngine();

  CenterWindow();
  Reveal();
  Invalidate();
  return true;
}

void CTolvaneDlg::Reveal() {
  if (m_options.revealAnimated) AnimateWindow(kRevealMs, AW_CENTER);
  else ShowWindow(SW_SHOW);
}

void CTolvaneDlg::AddHostRow(const std::string& address, const std::string& mac) {
  InsertHostRow(0, address, mac);
}

void CTolvaneDlg::InsertHostRow(int row, const std::string& address, const std::string& mac) {
  const int inserted = m_hostList->InsertItem(row, address);
  m_hostList->SetItemText(inserted, 1, mac);
}

void CTolvaneDlg::OnSysCommand(unsigned nID, long lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

void CTolvaneDlg::OnPaint() {
  if (!IsIconic()) return;
  CPaintDC dc(this);
  dc.EraseBackground();
  const CRect rect = GetClientRect();
  const int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

void CTolvaneDlg::EndDialog(int result) {
  StopProbe();
  CDialog::EndDialog(result);
}

void CTolvaneDlg::StopProbe() {
  m_probeThread.RequestStop();
  m_probeThread.StopAndWait(std::chrono::milliseconds(200));
}
