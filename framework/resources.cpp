// The program's resources as registered (see resources.h).

#include "framework/resources.h"

namespace {

// A function's static: a registration made by a static initialiser of the
// program finds it ready, whatever the order of initialisation.
AppResources& Registered() {
  static AppResources resources;
  return resources;
}

}  // namespace

void AfxRegisterResources(const AppResources& resources) { Registered() = resources; }

const AppResources& AfxResources() { return Registered(); }

const tpl::DialogTemplate* AfxFindDialogTemplate(int id) {
  for (const tpl::DialogTemplate& dialog : Registered().dialogs)
    if (dialog.id == id) return &dialog;
  return nullptr;
}
