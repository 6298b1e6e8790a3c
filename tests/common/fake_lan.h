#pragma once
// Test helper: the simulated LAN (simulated_lan.h) and a recorder of the
// rows the window's sweep thread puts in the list.

#include <string>
#include <vector>

#include "discovery/probe_thread.h"
#include "tests/common/simulated_lan.h"

namespace testing_support {

// The sweep thread's host list, as address texts top first, and how often
// the completion message came.
class RowRecorder final : public discovery::HostRowSink {
 public:
  void InsertHostRow(int row, const std::string& address, const std::string&) override {
    rows.insert(rows.begin() + row, address);
  }
  void ShowProbeDone(bool wasCutShort) override {
    ++done;
    cutShort = wasCutShort;
  }
  std::vector<std::string> rows;
  int done = 0;
  bool cutShort = false;
};

}  // namespace testing_support
