// CComboBox over a sorted drop-down list combo box and CListCtrl over a
// report-view, owner-data list view: thin messages on the handle, item
// texts crossing as code page 936 bytes. The list's rows live with its
// dialog (DialogImpl::ListOf); the control holds only their count and
// their selection, which moves with its row as in any list view.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/win32/win32_backend.h"

namespace {

LRESULT Send(const CWnd* wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(Hwnd(wnd), msg, wParam, lParam);
}

int ColumnCount(const CListCtrl* list) {
  const HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

DialogImpl::ListState* ListOf(const CListCtrl* list) {
  const HWND hwnd = Hwnd(list);
  DialogImpl* dialog = DialogImpl::FromWindow(GetParent(hwnd));
  return dialog ? dialog->ListOf(hwnd) : nullptr;
}

// Counts a row insertion or deletion under way, whose selection changes
// then reach no handler (the dialog procedure checks the count).
class RowChange {
 public:
  explicit RowChange(DialogImpl::ListState* list) : m_list(list) {
    if (m_list) ++m_list->rowChanges;
  }
  ~RowChange() {
    if (m_list) --m_list->rowChanges;
  }
  RowChange(const RowChange&) = delete;
  RowChange& operator=(const RowChange&) = delete;

 private:
  DialogImpl::ListState* m_list;
};

// The selected row, or -1. Asked for the count first: finding no selected
// row walks every row, which for each of 65,534 rows added adds up.
int SelectedRow(const CListCtrl* list) {
  if (Send(list, LVM_GETSELECTEDCOUNT) == 0) return -1;
  return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

int FocusedRow(const CListCtrl* list) {
  return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
}

void SetRowState(const CListCtrl* list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

DialogImpl::ListRows* Rows(const CListCtrl* list) {
  DialogImpl::ListState* state = ListOf(list);
  return state ? &state->rows : nullptr;
}

// Rows from `first` on have changed: those on screen are drawn again. Only
// those, as invalidating is a system call per row.
void RedrawShownRowsFrom(const CListCtrl* list, int first) {
  const int top = static_cast<int>(Send(list, LVM_GETTOPINDEX));
  const int last = std::min(top + static_cast<int>(Send(list, LVM_GETCOUNTPERPAGE)),
                            static_cast<int>(Send(list, LVM_GETITEMCOUNT)) - 1);
  first = std::max(first, top);
  if (first <= last) Send(list, LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
}

}  // namespace

// ---- CComboBox ----

// CBS_SORT places the item (case-insensitive, after equal texts).
int CComboBox::AddString(const std::string& text936) {
  const std::wstring text = Wide936(text936);
  return static_cast<int>(Send(this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void CComboBox::ResetContent() { Send(this, CB_RESETCONTENT); }

void CComboBox::SetCurSel(int index) {
  Send(this, CB_SETCURSEL, static_cast<WPARAM>(index >= 0 && index < GetCount() ? index : -1));
}

int CComboBox::GetCurSel() const { return static_cast<int>(Send(this, CB_GETCURSEL)); }

int CComboBox::GetCount() const { return static_cast<int>(Send(this, CB_GETCOUNT)); }

std::string CComboBox::GetLBText(int index) const {
  const LRESULT length = Send(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(Send(this, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()))));
  return Narrow936(text);
}

bool CComboBox::SetItemData(int index, uintptr_t value) {
  return Send(this, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(value)) != CB_ERR;
}

uintptr_t CComboBox::GetItemData(int index) const {
  return static_cast<uintptr_t>(Send(this, CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// ---- CListCtrl ----

int CListCtrl::InsertColumn(int pos, const std::string& heading936, int format, int width) {
  std::wstring heading = Wide936(heading936);
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = Win32ScreenPixels(width);
  column.pszText = heading.data();
  pos = std::clamp(pos, 0, ColumnCount(this));
  column.iSubItem = pos;
  return static_cast<int>(Send(this, LVM_INSERTCOLUMNW, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::GetColumnWidth(int col) const {
  return Win32LogicalPixels(static_cast<int>(Send(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col))));
}

int CListCtrl::InsertItem(int index, const std::string& text936) {
  DialogImpl::ListState* list = ListOf(this);
  const int columns = ColumnCount(this);
  if (!list || columns == 0) return -1;
  DialogImpl::ListRows* rows = &list->rows;
  index = std::clamp(index, 0, static_cast<int>(rows->size()));
  std::vector<std::string> row(static_cast<size_t>(columns));
  row[0] = text936;
  // The selected and focused rows move down with their rows, as a list
  // view that holds its items does; no handler hears of it.
  RowChange change(list);
  const int selected = SelectedRow(this);
  const int focused = FocusedRow(this);
  rows->insert(rows->begin() + index, std::move(row));
  Send(this, LVM_SETITEMCOUNT, rows->size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  if (selected >= index) {
    SetRowState(this, selected, 0, LVIS_SELECTED);
    SetRowState(this, selected + 1, LVIS_SELECTED, LVIS_SELECTED);
  }
  if (focused >= index) SetRowState(this, focused + 1, LVIS_FOCUSED, LVIS_FOCUSED);
  RedrawShownRowsFrom(this, index);
  return index;
}

bool CListCtrl::SetItemText(int row, int col, const std::string& text936) {
  DialogImpl::ListRows* rows = Rows(this);
  if (!rows || row < 0 || static_cast<size_t>(row) >= rows->size() || col < 0 || col >= ColumnCount(this))
    return false;
  std::vector<std::string>& cells = (*rows)[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) cells.resize(static_cast<size_t>(col) + 1);
  cells[static_cast<size_t>(col)] = text936;
  Send(this, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
  return true;
}

std::string CListCtrl::GetItemText(int row, int col) const {
  const DialogImpl::ListRows* rows = Rows(this);
  if (!rows || row < 0 || static_cast<size_t>(row) >= rows->size() || col < 0) return {};
  const std::vector<std::string>& cells = (*rows)[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : std::string();
}

void CListCtrl::DeleteAllItems() {
  DialogImpl::ListState* list = ListOf(this);
  RowChange change(list);
  if (list) list->rows.clear();
  Send(this, LVM_DELETEALLITEMS);
}

int CListCtrl::GetItemCount() const { return static_cast<int>(Send(this, LVM_GETITEMCOUNT)); }

int CListCtrl::GetNextItem(int after, int flags) const {
  return static_cast<int>(Send(this, LVM_GETNEXTITEM, static_cast<WPARAM>(after), MAKELPARAM(flags, 0)));
}

bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
  if (!(mask & LVIS_SELECTED) || row < -1 || row >= GetItemCount()) return false;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = state & LVIS_SELECTED;
  return Send(this, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}
