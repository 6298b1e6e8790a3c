// The program's resources handed to the framework at start: templates 100
// and 102, the message box buttons in the program's language, the version
// and icon 128. A static initialiser makes the one call, so every program
// that links the window (the program, its tests, the benchmarks) has them
// before its main runs, as an executable carries its resources with it.

#include "framework/resources.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "res/templates.h"
#include "res/version.h"

namespace {

[[maybe_unused]] const bool g_registered = [] {
  AfxRegisterResources({
      .dialogs = res::DialogTemplates(),
      .okButton = res::str::kOkButton,
      .cancelButton = res::str::kCancelButton,
      .yesButton = res::str::kYesButton,
      .noButton = res::str::kNoButton,
      .version = res::kVersionString,
      .appIcon = IDR_MAINFRAME,
  });
  return true;
}();

}  // namespace
