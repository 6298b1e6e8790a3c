// The program's resources handed to the framework (see app_resources.h).

#include "app/app_resources.h"

#include "framework/resources.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "res/templates.h"
#include "res/version.h"

void RegisterAppResources() {
  AfxRegisterResources({
      .dialogs = res::DialogTemplates(),
      .okButton = res::str::kOkButton,
      .cancelButton = res::str::kCancelButton,
      .yesButton = res::str::kYesButton,
      .noButton = res::str::kNoButton,
      .version = res::kVersionString,
      .appIcon = IDR_MAINFRAME,
  });
}
