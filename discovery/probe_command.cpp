// The Probe button: converts the address and mask shown in the adapter panel,
// empties the host list and starts the sweep on the window's worker thread,
// whose rows and completion message are carried over to the UI thread. Its
// tooltip says which ARP engine sweeps, and how to get the fast one.

#include "app/codepage.h"
#include "app/tolvane_dlg.h"
#include "discovery/probe_range.h"
#include "discovery/probe_state.h"
#include "discovery/probe_thread.h"
#include "platform/arp.h"
#include "res/resource.h"

namespace {

// "IP地址或掩码不正确" in code page 936.
constexpr char kBadAddressMessage[] =
    "IP\xb5\xd8\xd6\xb7\xbb\xf2\xd1\xda\xc2\xeb\xb2\xbb\xd5\xfd\xc8\xb7";
// "启动探测线程失败：" in code page 936, followed by the system's reason.
constexpr char kThreadFailedMessage[] =
    "\xc6\xf4\xb6\xaf\xcc\xbd\xb2\xe2\xcf\xdf\xb3\xcc\xca\xa7\xb0\xdc\xa3\xba";

// The tooltip's lines in code page 936: "探测方式：原始套接字（快速）",
// "探测方式：内核邻居解析（较慢）", "原因：", "启用快速探测：".
constexpr char kRawEngineLine[] =
    "\xcc\xbd\xb2\xe2\xb7\xbd\xca\xbd\xa3\xba\xd4\xad\xca\xbc\xcc\xd7\xbd\xd3\xd7\xd6"
    "\xa3\xa8\xbf\xec\xcb\xd9\xa3\xa9";
constexpr char kKernelEngineLine[] =
    "\xcc\xbd\xb2\xe2\xb7\xbd\xca\xbd\xa3\xba\xc4\xda\xba\xcb\xc1\xda\xbe\xd3\xbd\xe2"
    "\xce\xf6\xa3\xa8\xbd\xcf\xc2\xfd\xa3\xa9";
constexpr char kReasonLabel[] = "\xd4\xad\xd2\xf2\xa3\xba";
constexpr char kEnableLabel[] = "\xc6\xf4\xd3\xc3\xbf\xec\xcb\xd9\xcc\xbd\xb2\xe2\xa3\xba";

// A path as one shell word: quoted unless it is plain.
std::string ShellWord(const std::string& path) {
  const bool plain = !path.empty() && path.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") == std::string::npos;
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The window's side of the sweep: every list operation and the completion
// message run on the UI thread while the sweep waits; once the window stops
// the sweep, nothing reaches the list any more.
class WindowSink final : public HostRowSink {
 public:
  WindowSink(CTolvaneDlg* dlg, std::stop_token stop) : m_dlg(dlg), m_stop(std::move(stop)) {}

  void InsertHostRow(int row, const std::string& address, const std::string& mac) override {
    RunOnUiThread([&] { m_dlg->InsertHostRow(row, address, mac); }, m_stop);
  }
  void ShowProbeDone() override {
    RunOnUiThread([] { AfxMessageBox(kProbeDoneMessage, MB_OK); }, m_stop);
  }

 private:
  CTolvaneDlg* m_dlg;
  std::stop_token m_stop;
};

}  // namespace

void CTolvaneDlg::OnProbe() {
  if (g_nProbeIdle.load() != 1) {
    MessageBox(kBusyMessage, MB_ICONWARNING);
    return;
  }
  g_dwProbeAddress.store(ParseInetAddr(GetWindowText936(m_addressBox)));
  g_dwProbeMask.store(ParseInetAddr(GetWindowText936(m_maskField)));
  if (g_dwProbeAddress.load() == 0 || g_dwProbeMask.load() == 0) {
    MessageBox(kBadAddressMessage, MB_OK);
    return;
  }
  // The last sweep is idle but its thread may still be returning from the
  // completion message; give it a moment rather than leave the flag stuck.
  if (m_probeThread.Running()) m_probeThread.StopAndWait(std::chrono::milliseconds(500));
  if (m_probeThread.Running()) {
    MessageBox(kBusyMessage, MB_ICONWARNING);
    return;
  }
  m_hostList->DeleteAllItems();
  g_nProbeIdle.store(0);
  std::string error;
  bool started = AfxBeginThread(
      m_probeThread,
      [this](std::stop_token stop) {
        WindowSink sink(this, stop);
        ProbeThreadProc(sink, stop);
      },
      &error);
  if (!started) {
    g_nProbeIdle.store(1);  // a sweep that never started must not lock the list
    MessageBox(kThreadFailedMessage + error, MB_ICONERROR);
  }
}

void CTolvaneDlg::ShowProbeEngine() {
  std::string tip;
  if (platform::CurrentArpEngine() == platform::ArpEngine::kRawSocket) {
    tip = kRawEngineLine;
  } else {
    tip = kKernelEngineLine;
    if (!ArpFallbackReason().empty()) tip += std::string("\n") + kReasonLabel + LocalToCp936(ArpFallbackReason());
    tip += std::string("\n") + kEnableLabel + "sudo setcap cap_net_raw+ep " + ShellWord(AfxGetAppPath936());
  }
  SetToolTip936(GetDlgItem(IDC_PROBE), tip);
}
