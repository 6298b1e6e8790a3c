// CComboBox over a non-editable QComboBox and CListCtrl over the backend's
// ListWidget: item texts cross as code page 936 bytes.

#include <QComboBox>
#include <QHeaderView>
#include <algorithm>
#include <cstdint>

#include "framework/qt/codepage_qt.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/widgets.h"
#include "framework/wnd.h"

namespace {

QComboBox* Combo(const CComboBox* box) { return static_cast<QComboBox*>(QtWidget(box)); }
ListWidget* List(const CListCtrl* list) { return static_cast<ListWidget*>(QtWidget(list)); }

}  // namespace

// ---- CComboBox ----

int CComboBox::AddString(const std::string& text936) {
  QComboBox* box = Combo(this);
  const QString text = FromCp936(text936);
  // After any equal items, as a sorted list places a repeated text.
  int index = 0;
  while (index < box->count() && QString::compare(box->itemText(index), text, Qt::CaseInsensitive) <= 0) ++index;
  const int selected = box->currentIndex();
  box->insertItem(index, text);
  // Qt selects the first item put into an empty box; a list box does not.
  if (selected < 0) box->setCurrentIndex(-1);
  return index;
}

void CComboBox::ResetContent() { Combo(this)->clear(); }

void CComboBox::SetCurSel(int index) {
  QComboBox* box = Combo(this);
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int CComboBox::GetCurSel() const { return Combo(this)->currentIndex(); }

int CComboBox::GetCount() const { return Combo(this)->count(); }

std::string CComboBox::GetLBText(int index) const {
  const QComboBox* box = Combo(this);
  return index >= 0 && index < box->count() ? ToCp936(box->itemText(index)) : std::string();
}

bool CComboBox::SetItemData(int index, uintptr_t value) {
  QComboBox* box = Combo(this);
  if (index < 0 || index >= box->count()) return false;
  box->setItemData(index, QVariant::fromValue(static_cast<qulonglong>(value)));
  return true;
}

uintptr_t CComboBox::GetItemData(int index) const {
  const QComboBox* box = Combo(this);
  const QVariant stored = index >= 0 && index < box->count() ? box->itemData(index) : QVariant();
  bool isSet = false;
  const qulonglong value = stored.toULongLong(&isSet);
  return isSet ? static_cast<uintptr_t>(value) : static_cast<uintptr_t>(CB_ERR);
}

// ---- CListCtrl ----

int CListCtrl::InsertColumn(int pos, const std::string& heading936, int format, int width) {
  ListWidget* list = List(this);
  pos = std::clamp(pos, 0, list->columnCount());
  list->insertColumn(pos);
  auto* header = new QTableWidgetItem(FromCp936(heading936));
  Qt::Alignment align = Qt::AlignLeft;
  if (format == LVCFMT_CENTER) align = Qt::AlignHCenter;
  if (format == LVCFMT_RIGHT) align = Qt::AlignRight;
  header->setTextAlignment(align | Qt::AlignVCenter);
  list->setHorizontalHeaderItem(pos, header);
  list->setColumnWidth(pos, width);
  return pos;
}

int CListCtrl::GetColumnWidth(int col) const { return List(this)->columnWidth(col); }

int CListCtrl::InsertItem(int index, const std::string& text936) {
  ListWidget* list = List(this);
  if (list->columnCount() == 0) return -1;
  index = std::clamp(index, 0, list->rowCount());
  ListWidget::RowChange change(list);
  list->insertRow(index);
  list->setItem(index, 0, list->NewCell(0, FromCp936(text936)));
  return index;
}

bool CListCtrl::SetItemText(int row, int col, const std::string& text936) {
  ListWidget* list = List(this);
  if (row < 0 || row >= list->rowCount() || col < 0 || col >= list->columnCount()) return false;
  if (QTableWidgetItem* cell = list->item(row, col)) cell->setText(FromCp936(text936));
  else list->setItem(row, col, list->NewCell(col, FromCp936(text936)));
  return true;
}

std::string CListCtrl::GetItemText(int row, int col) const {
  const QTableWidgetItem* cell = List(this)->item(row, col);
  return cell ? ToCp936(cell->text()) : std::string();
}

void CListCtrl::DeleteAllItems() {
  ListWidget* list = List(this);
  ListWidget::RowChange change(list);
  list->setRowCount(0);
}

int CListCtrl::GetItemCount() const { return List(this)->rowCount(); }

int CListCtrl::GetNextItem(int after, int flags) const {
  const ListWidget* list = List(this);
  const QItemSelectionModel* selection = list->selectionModel();
  for (int row = std::max(after + 1, 0); row < list->rowCount(); ++row)
    if (!(flags & LVNI_SELECTED) || selection->isRowSelected(row, QModelIndex())) return row;
  return -1;
}

bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
  ListWidget* list = List(this);
  if (!(mask & LVIS_SELECTED) || row < -1 || row >= list->rowCount()) return false;
  const bool select = (state & LVIS_SELECTED) != 0;
  if (row == -1) {
    if (select) list->selectAll();
    else list->clearSelection();
  } else if (select) {
    list->selectRow(row);
  } else {
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  }
  return true;
}
