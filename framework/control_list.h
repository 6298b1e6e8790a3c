#pragma once
// A dialog's controls, the same for every backend: one object per template
// row, in template order, of the class its kind asks for (CButton, CEdit,
// CComboBox, CListCtrl, else CWnd), over the windows the backend made.
// Found by ID, by window, and in tab order: template order, tab stops only,
// wrapping, skipping the controls the backend finds disabled or hidden.

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/wnd.h"

class ControlList {
 public:
  // Wraps `window`, made for template row `ctl`; rows are added in template order.
  void Add(const tpl::ControlTemplate& ctl, WindowHandle* window);
  void Clear() { m_controls.clear(); }

  // nullptr for an ID no control has.
  CWnd* Control(int id) const;
  // The control of template row `row` (labels too), or nullptr past the last.
  CWnd* At(std::size_t row) const { return row < m_controls.size() ? m_controls[row].control.get() : nullptr; }
  // The control whose window is `w` or holds it (a list's viewport, a combo
  // box's list), among the children of the window `dialog`; else nullptr.
  CWnd* ControlOf(WindowHandle* dialog, WindowHandle* w) const;
  // The next usable tab stop after `ctl` (from the first control when `ctl`
  // is none of them); nullptr when there is none.
  CWnd* NextTabStop(const CWnd* ctl) const;

 private:
  struct Entry {
    int id;
    bool tabStop;
    std::unique_ptr<CWnd> control;
  };
  std::vector<Entry> m_controls;
};
