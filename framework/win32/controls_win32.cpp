// CComboBox over a sorted drop-down list combo box and CListCtrl over a
// report-view list view: thin messages on the handle, item texts crossing
// as code page 936 bytes.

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

// Marks the list while the program adds or removes rows, whose selection
// changes then reach no handler (the dialog procedure checks the mark).
class RowChange {
 public:
  explicit RowChange(const CListCtrl* list) : m_hwnd(Hwnd(list)) { SetPropW(m_hwnd, kRowChangeProp, m_hwnd); }
  ~RowChange() { RemovePropW(m_hwnd, kRowChangeProp); }
  RowChange(const RowChange&) = delete;
  RowChange& operator=(const RowChange&) = delete;

 private:
  HWND m_hwnd;
};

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
  if (ColumnCount(this) == 0) return -1;
  std::wstring text = Wide936(text936);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = std::clamp(index, 0, GetItemCount());
  item.pszText = text.data();
  RowChange change(this);
  return static_cast<int>(Send(this, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool CListCtrl::SetItemText(int row, int col, const std::string& text936) {
  if (row < 0 || row >= GetItemCount() || col < 0 || col >= ColumnCount(this)) return false;
  std::wstring text = Wide936(text936);
  LVITEMW item{};
  item.iSubItem = col;
  item.pszText = text.data();
  return Send(this, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

std::string CListCtrl::GetItemText(int row, int col) const {
  if (row < 0 || row >= GetItemCount() || col < 0 || col >= ColumnCount(this)) return {};
  // The list returns at most the buffer's size: grow it until the text fits.
  for (size_t size = 64;; size *= 4) {
    std::wstring text(size, L'\0');
    LVITEMW item{};
    item.iSubItem = col;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(size);
    const auto length = static_cast<size_t>(
        Send(this, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < size) {
      text.resize(length);
      return Narrow936(text);
    }
  }
}

void CListCtrl::DeleteAllItems() {
  RowChange change(this);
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
