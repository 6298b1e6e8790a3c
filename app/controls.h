#pragma once
// Control wrappers with the operations the handlers rely on: a sorted
// drop-down list (CComboBox) and a report-view list (CListCtrl). Texts cross
// in code page 936.

#include <cstdint>
#include <string>

#include <QComboBox>
#include <QTableWidget>

// Returned by CComboBox for an item that does not exist.
constexpr int CB_ERR = -1;

// List view column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

class CComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CComboBox(QWidget* parent = nullptr);

  // Inserts at the text's sorted place (case-insensitive); returns the index.
  int AddString(const std::string& text936);
  void ResetContent();
  // -1 clears the selection. Emits no selection-change notification.
  void SetCurSel(int index);
  int GetCurSel() const;
  int GetCount() const;
  std::string GetLBText(int index) const;
  // A value kept with the item, whatever its text shows; false for an index
  // out of range.
  bool SetItemData(int index, uintptr_t value);
  // CB_ERR (as uintptr_t) for an index out of range or an item given no value.
  uintptr_t GetItemData(int index) const;
  // The selected item's text, empty when none is selected.
  std::string GetWindowText936() const;
};

// Reports SelectionChanged (a list view's LVN_ITEMCHANGED for the selected
// state) only when the selected row changes: picked by mouse or keyboard, set
// by the program, or dropped by a click on empty space (Qt clears a single
// selection when the button comes up there). Rows that InsertItem and
// DeleteAllItems add or remove never raise it, even when the selected row
// goes or moves, as a list view reports no item change for those.
class CListCtrl : public QTableWidget {
  Q_OBJECT
 public:
  explicit CListCtrl(QWidget* parent = nullptr);

  // pos is clamped to the column count; returns the new column's index.
  int InsertColumn(int pos, const QString& title, int format, int widthPx);
  // A row whose column 0 holds text and nothing else; returns its index.
  int InsertItem(int index, const std::string& text936);
  bool SetItemText(int row, int col, const std::string& text936);
  // Empty for a row or column that does not exist.
  std::string GetItemText(int row, int col) const;
  void DeleteAllItems();
  int GetItemCount() const;
  // First selected row after `after` (-1 searches from the top); -1 when none.
  int GetNextSelected(int after = -1) const;

 signals:
  void SelectionChanged();

 private:
  QTableWidgetItem* NewCell(int col, const QString& text) const;

  int m_rowChangeDepth = 0;  // > 0 while InsertItem or DeleteAllItems runs
};
