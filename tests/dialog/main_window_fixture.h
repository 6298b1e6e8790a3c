#pragma once
// The fixture of the main window's dialog tests: the real window, opened
// through DialogHarness, with its MAC fields at hand. Boxes are real unless
// a test asks to observe them.

#include <gtest/gtest.h>

#include <string>

#include "app/tolvane_dlg.h"
#include "res/resource.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"
#include "text/cp936.h"

// Code page 936 bytes as readable UTF-8.
inline std::string Utf8(const std::string& text936) { return Cp936ToUtf8(text936); }

class MainWindowTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenWindow());
  }
  void TearDown() override { CloseWindow(); }
  CWnd* MacField(int k) const { return m_dlg->GetDlgItem(IDC_MAC1 + k - 1); }
};
