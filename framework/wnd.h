#pragma once
// CWnd: any window or control, as a thin handle onto the backend's window.
// Texts cross as code page 936 bytes. The control kinds (CEdit, CButton,
// CComboBox, CListCtrl) add the operations the handlers use; a dialog owns
// one object per control of its template (CDialog::GetDlgItem).

#include <cstdint>
#include <string>

#include "framework/geometry.h"
#include "framework/types.h"

// The backend's window; opaque outside the backend.
struct WindowHandle;

class CWnd {
 public:
  CWnd() = default;
  explicit CWnd(WindowHandle* hWnd) : m_hWnd(hWnd) {}
  virtual ~CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  WindowHandle* GetSafeHwnd() const { return m_hWnd; }

  // Returns whether the window was disabled before.
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  bool IsWindowVisible() const;
  // SW_SHOW also activates a top-level window; SW_MINIMIZE, SW_RESTORE, SW_HIDE.
  void ShowWindow(int nCmdShow);
  bool IsIconic() const;
  void SetFocus();
  void Invalidate();
  // Off while many changes are made at once, so none of them is drawn on
  // its own; turning it back on redraws the window.
  void SetRedraw(bool redraw);
  CRect GetClientRect() const;

  // The whole text of an edit, button, label, group box, combo box (its
  // selected item) or window caption. Setting an upper-case edit's text
  // turns it upper case; setting a drop-down list's text selects that item.
  std::string GetWindowText() const;
  void SetWindowText(const std::string& text936);
  // Lines split at "\n"; an empty text removes the tooltip.
  void SetToolTip(const std::string& text936);
  std::string GetToolTip() const;

 protected:
  // The backend's dialog window sets the handle once the window exists.
  friend class DialogImpl;
  WindowHandle* m_hWnd = nullptr;
};

class CEdit : public CWnd {
 public:
  using CWnd::CWnd;
  // Selects characters [start, end); end -1 or beyond the text selects to its end.
  void SetSel(int start, int end);
};

class CButton : public CWnd {
 public:
  using CWnd::CWnd;
};

// A sorted drop-down list.
class CComboBox : public CWnd {
 public:
  using CWnd::CWnd;
  // Inserts at the text's sorted place, case-insensitive, in the order the
  // system's own sorted list keeps (Windows ignores hyphens and puts a
  // repeated text before its equals; the Qt backend compares every
  // character and puts it after); returns the index. Selects nothing when
  // nothing was selected.
  int AddString(const std::string& text936);
  void ResetContent();
  // -1 or an index out of range clears the selection. Raises no CBN_SELCHANGE.
  void SetCurSel(int index);
  int GetCurSel() const;
  int GetCount() const;
  // Empty for an index out of range.
  std::string GetLBText(int index) const;
  // A value kept with the item, whatever its text shows; false for an index
  // out of range.
  bool SetItemData(int index, uintptr_t value);
  // CB_ERR (as uintptr_t) for an index out of range or an item given no value.
  uintptr_t GetItemData(int index) const;
};

// A report-view list with single selection of whole rows. LVN_ITEMCHANGED is
// raised only when which row is selected changes: picked by mouse or
// keyboard, set by the program, or dropped by a click on empty space. Rows
// that InsertItem and DeleteAllItems add or remove never raise it, even
// when the selected row goes or moves.
class CListCtrl : public CWnd {
 public:
  using CWnd::CWnd;
  // pos is clamped to the column count; returns the new column's index.
  // Widths are pixels at 96 DPI, scaled to the screen's.
  int InsertColumn(int pos, const std::string& heading936, int format, int width);
  int GetColumnWidth(int col) const;
  // A row whose column 0 holds text and nothing else; returns its index, -1
  // without columns.
  int InsertItem(int index, const std::string& text936);
  bool SetItemText(int row, int col, const std::string& text936);
  // Empty for a row or column that does not exist.
  std::string GetItemText(int row, int col) const;
  void DeleteAllItems();
  int GetItemCount() const;
  // The first row after `after` (-1: from the top) with the flags' state
  // (LVNI_SELECTED), or -1.
  int GetNextItem(int after, int flags) const;
  // Only LVIS_SELECTED: selects or deselects `row`; row -1 means every row.
  bool SetItemState(int row, unsigned state, unsigned mask);
};
