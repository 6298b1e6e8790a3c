#pragma once
// Test helper: the window's sweep rows and completion message, recorded in
// place of the host list (app/probe_thread.h).

#include <string>
#include <vector>

#include "app/probe_thread.h"

namespace testing_support {

// The sweep thread's host list, as address texts top first, and how often
// the completion message came.
class RowRecorder final : public app::HostRowSink {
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
