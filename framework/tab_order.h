#pragma once
// The dialog's tab order, the same for every backend: template order, tab
// stops only, wrapping, skipping the controls the backend finds disabled or
// hidden.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/dialog_template.h"

class CWnd;

// A dialog's controls in template order, with their IDs.
using DialogControls = std::vector<std::pair<int, std::unique_ptr<CWnd>>>;

// The next usable tab stop after `ctl` (from the first control when `ctl`
// is none of them); nullptr when there is none.
CWnd* NextTabStop(const tpl::DialogTemplate& tmpl, const DialogControls& controls, const CWnd* ctl,
                  const std::function<bool(const CWnd*)>& usable);
