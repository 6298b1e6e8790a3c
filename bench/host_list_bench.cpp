// Host list benchmark: the real main window loads a full /16 host file
// (65,534 records, the largest list a sweep makes) and saves it back, twice,
// through the handlers that Load list and Save list run, in a temporary
// current directory. Prints the wall time of each step, the file that
// results (it must equal the first after two round trips) and how much the
// process's peak memory grew, as the system counts it.
//
//   host_list_bench [ROWS]      (default 65534)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "app/app_resources.h"
#include "app/tolvane_dlg.h"
#include "framework/afxwin.h"
#include "platform/process_usage.h"
#include "tests/common/fake_system.h"

namespace fs = std::filesystem;

namespace {

int g_rows = 65534;
int g_status = 1;

std::string HostFileBytes(int rows) {
  std::string bytes;
  for (int host = 1; host <= rows; ++host) {
    char address[16] = {}, mac[18] = {};
    std::snprintf(address, sizeof address, "10.%d.%d.%d", host / 65536 % 256, host / 256 % 256, host % 256);
    std::snprintf(mac, sizeof mac, "02-00-00-%02X-%02X-%02X", host / 65536 % 256, host / 256 % 256, host % 256);
    bytes.append(address, sizeof address).append(mac, sizeof mac);
  }
  return bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename Step>
double Seconds(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class CHostListBenchApp : public CWinApp {
 public:
  bool InitInstance() override {
    CWinApp::InitInstance();
    const std::string bytes = HostFileBytes(g_rows);
    std::ofstream("IP_MAC.DAT", std::ios::binary | std::ios::trunc) << bytes;

    // The list's own file calls, as the program makes them; no adapter and
    // no sweep play any part here.
    testing_support::FakeSystem system;
    CTolvaneDlg dlg(system, {.revealAnimated = false, .arpFallbackReason = {}});
    if (!dlg.Create()) {
      std::fprintf(stderr, "host_list_bench: the window could not be created\n");
      return false;
    }
    m_pMainWnd = &dlg;
    dlg.ShowWindow(SW_SHOW);
    const long before = platform::ReadProcessUsage().peakResidentKb;

    double load = 0, save = 0;
    for (int round = 0; round < 2; ++round) {
      load += Seconds([&] { dlg.OnLoadList(); });
      save += Seconds([&] { dlg.OnSaveList(); });
    }
    const long after = platform::ReadProcessUsage().peakResidentKb;
    const bool same = ReadFile("IP_MAC.DAT") == bytes && dlg.HostList()->GetItemCount() == g_rows;
    std::printf("rows %d\nload s %.3f\nsave s %.3f\nload+save s %.3f\npeak growth MB %.1f\nfile back %s\n", g_rows,
                load / 2, save / 2, (load + save) / 2, static_cast<double>(after - before) / 1024,
                same ? "yes" : "NO");
    m_pMainWnd = nullptr;
    g_status = same ? 0 : 1;
    return false;
  }
};

CHostListBenchApp theBench;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_rows = std::atoi(argv[1]);
  RegisterAppResources();
  std::random_device seed;
  const fs::path dir = fs::temp_directory_path() / ("tolvane-listbench-" + std::to_string(seed()));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  theBench.Run(argc, argv);
  fs::current_path(old);
  fs::remove_all(dir);
  return g_status;
}
