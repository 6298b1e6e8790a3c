// The Probe button: converts the address and mask shown in the adapter panel,
// empties the host list and starts the sweep on the window's worker thread,
// whose rows and completion message are carried over to the UI thread. Its
// tooltip says which ARP engine sweeps, and how to get the fast one. Also
// the busy guard that Probe and the list commands share.

#include "app/probe_state.h"
#include "app/probe_thread.h"
#include "app/tolvane_dlg.h"
#include "discovery/probe_range.h"
#include "platform/arp.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "text/cp936.h"

namespace {

// The window's side of the sweep: every list operation and the completion
// message run on the UI thread while the sweep waits; once the window stops
// the sweep, nothing reaches the list any more.
class WindowSink final : public app::HostRowSink {
 public:
  WindowSink(CTolvaneDlg* dlg, std::stop_token stop) : m_dlg(dlg), m_stop(std::move(stop)) {}

  void InsertHostRow(int row, const std::string& address, const std::string& mac) override {
    RunOnUiThread([&] { m_dlg->InsertHostRow(row, address, mac); }, m_stop);
  }
  void ShowProbeDone(bool cutShort) override {
    const std::string text =
        cutShort ? std::string(res::str::kProbeDoneMessage) + "\n" + res::str::kProbeCutShortLine
                 : std::string(res::str::kProbeDoneMessage);
    RunOnUiThread([&] { AfxMessageBox(text, MB_OK); }, m_stop);
  }

 private:
  CTolvaneDlg* m_dlg;
  std::stop_token m_stop;
};

}  // namespace

bool CTolvaneDlg::RefuseWhileProbing() {
  if (app::g_nProbeIdle.load() == 1) return false;
  MessageBox(res::str::kBusyMessage, MB_ICONWARNING);
  return true;
}

void CTolvaneDlg::OnProbe() {
  if (RefuseWhileProbing()) return;
  app::g_dwProbeAddress.store(discovery::ParseInetAddr(m_addressBox->GetWindowText()));
  app::g_dwProbeMask.store(discovery::ParseInetAddr(m_maskField->GetWindowText()));
  if (app::g_dwProbeAddress.load() == 0 || app::g_dwProbeMask.load() == 0) {
    MessageBox(res::str::kBadAddressMessage, MB_OK);
    return;
  }
  // The last sweep is idle but its thread may still be returning from the
  // completion message; give it a moment rather than leave the flag stuck.
  if (m_probeThread.Running()) m_probeThread.StopAndWait(std::chrono::milliseconds(500));
  if (m_probeThread.Running()) {
    MessageBox(res::str::kBusyMessage, MB_ICONWARNING);
    return;
  }
  m_hostList->DeleteAllItems();
  app::g_nProbeIdle.store(0);
  std::string error;
  bool started = AfxBeginThread(
      m_probeThread,
      [this](std::stop_token stop) {
        WindowSink sink(this, stop);
        app::ProbeThreadProc(m_system, sink, stop);
      },
      &error);
  if (!started) {
    app::g_nProbeIdle.store(1);  // a sweep that never started must not lock the list
    MessageBox(res::str::kThreadFailedPrefix + error, MB_ICONERROR);
  }
}

void CTolvaneDlg::ShowProbeEngine() {
  const platform::ArpEngine engine = m_system.ArpEngineInUse();
  std::string tip;
  switch (engine) {
    case platform::ArpEngine::kRawSocket: tip = res::str::kRawEngineLine; break;
    case platform::ArpEngine::kResolveCalls: tip = res::str::kResolveCallsEngineLine; break;
    case platform::ArpEngine::kNeighbourTable: tip = res::str::kNeighbourTableEngineLine; break;
    case platform::ArpEngine::kKernelNeighbour: tip = res::str::kKernelEngineLine; break;
  }
  if (!platform::IsFastArpEngine(engine)) {
    if (!m_options.arpFallbackReason.empty())
      tip += std::string("\n") + res::str::kReasonLabel + LocalToCp936(m_options.arpFallbackReason);
    // The program's path as the system names files (UTF-8 here), shown in 936.
    const std::string advice = platform::FastArpEngineAdvice(Cp936ToUtf8(AfxGetAppPath936()));
    if (!advice.empty()) tip += std::string("\n") + res::str::kEnableLabel + Utf8ToCp936(advice);
  }
  GetDlgItem(IDC_PROBE)->SetToolTip(tip);
}
