#pragma once
// Window templates 100 (About box) and 102 (main window) as data: every
// control's ID, kind, text, dialog-unit rectangle and style, in template
// order, which is also the tab order. The windows build their controls from
// these tables only, so positions, sizes, IDs and texts have one source.
// Also the string table (string 101). Texts are code page 936 bytes
// (res/strings.txt); no toolkit.

#include <span>
#include <string_view>

#include "framework/dialog_template.h"

namespace res {

// Templates 100 and 102, which the program registers with the framework.
std::span<const tpl::DialogTemplate> DialogTemplates();

// String table entry in code page 936; empty when there is none.
std::string_view LoadStringResource(int id);

}  // namespace res
