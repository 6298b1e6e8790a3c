#pragma once
// What the program hands the framework at start: its window templates, the
// button texts of its message boxes, its version and its icon. The
// framework names no program of its own: until one registers, it has no
// templates, English box buttons, no version and no icon.

#include <span>

#include "framework/dialog_template.h"
#include "framework/types.h"

struct AppResources {
  std::span<const tpl::DialogTemplate> dialogs;
  // Buttons of the boxes the toolkit draws itself, code page 936; "&" marks
  // the mnemonic. Win32's boxes show the system's own.
  const char* okButton = "OK";
  const char* cancelButton = "Cancel";
  const char* yesButton = "&Yes";
  const char* noButton = "&No";
  const char* version = "";  // as the application shows it, ASCII
  HICON appIcon = 0;         // icon resource of the application; 0: none
};

// Replaces what was registered before. REQUIRES: no window exists yet.
void AfxRegisterResources(const AppResources& resources);
const AppResources& AfxResources();
// The registered template with that ID, or nullptr.
const tpl::DialogTemplate* AfxFindDialogTemplate(int id);
