// The sorted drop-down list and the report-view list over Qt's widgets.

#include "app/controls.h"

#include <QEvent>
#include <QHeaderView>

#include "app/codepage.h"

// ---- CComboBox ----

CComboBox::CComboBox(QWidget* parent) : QComboBox(parent) { setEditable(false); }

int CComboBox::AddString(const std::string& text936) {
  const QString text = FromCp936(text936);
  // After any equal items, as a sorted list places a repeated text.
  int index = 0;
  while (index < count() && QString::compare(itemText(index), text, Qt::CaseInsensitive) <= 0) ++index;
  const int selected = currentIndex();
  insertItem(index, text);
  // Qt selects the first item put into an empty box; a list box does not.
  if (selected < 0) setCurrentIndex(-1);
  return index;
}

void CComboBox::ResetContent() { clear(); }

void CComboBox::SetCurSel(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

int CComboBox::GetCurSel() const { return currentIndex(); }

int CComboBox::GetCount() const { return count(); }

std::string CComboBox::GetLBText(int index) const {
  return index >= 0 && index < count() ? ToCp936(itemText(index)) : std::string();
}

bool CComboBox::SetItemData(int index, uintptr_t value) {
  if (index < 0 || index >= count()) return false;
  setItemData(index, QVariant::fromValue(static_cast<qulonglong>(value)));
  return true;
}

uintptr_t CComboBox::GetItemData(int index) const {
  const QVariant stored = index >= 0 && index < count() ? itemData(index) : QVariant();
  bool isSet = false;
  const qulonglong value = stored.toULongLong(&isSet);
  return isSet ? static_cast<uintptr_t>(value) : static_cast<uintptr_t>(CB_ERR);
}

std::string CComboBox::GetWindowText936() const { return ToCp936(currentText()); }

// ---- CListCtrl ----

namespace {

// Counts a row insertion or deletion under way, so the selection changes Qt
// reports for it (the selected row removed, or moved down) are not passed on.
class RowChange {
 public:
  explicit RowChange(int& depth) : m_depth(depth) { ++m_depth; }
  ~RowChange() { --m_depth; }
  RowChange(const RowChange&) = delete;
  RowChange& operator=(const RowChange&) = delete;

 private:
  int& m_depth;
};

}  // namespace

CListCtrl::CListCtrl(QWidget* parent) : QTableWidget(parent) {
  connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
    if (m_rowChangeDepth == 0) emit SelectionChanged();
  });
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setWordWrap(false);
  // Tab leaves the list for the next control, as in a dialog.
  setTabKeyNavigation(false);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

int CListCtrl::InsertColumn(int pos, const QString& title, int format, int widthPx) {
  pos = std::clamp(pos, 0, columnCount());
  insertColumn(pos);
  auto* header = new QTableWidgetItem(title);
  Qt::Alignment align = Qt::AlignLeft;
  if (format == LVCFMT_CENTER) align = Qt::AlignHCenter;
  if (format == LVCFMT_RIGHT) align = Qt::AlignRight;
  header->setTextAlignment(align | Qt::AlignVCenter);
  setHorizontalHeaderItem(pos, header);
  setColumnWidth(pos, widthPx);
  return pos;
}

QTableWidgetItem* CListCtrl::NewCell(int col, const QString& text) const {
  auto* cell = new QTableWidgetItem(text);
  cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (const QTableWidgetItem* header = horizontalHeaderItem(col))
    cell->setTextAlignment(Qt::Alignment::fromInt(header->textAlignment()));
  return cell;
}

int CListCtrl::InsertItem(int index, const std::string& text936) {
  if (columnCount() == 0) return -1;
  index = std::clamp(index, 0, rowCount());
  RowChange change(m_rowChangeDepth);
  insertRow(index);
  setItem(index, 0, NewCell(0, FromCp936(text936)));
  return index;
}

bool CListCtrl::SetItemText(int row, int col, const std::string& text936) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return false;
  if (QTableWidgetItem* cell = item(row, col)) cell->setText(FromCp936(text936));
  else setItem(row, col, NewCell(col, FromCp936(text936)));
  return true;
}

std::string CListCtrl::GetItemText(int row, int col) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? ToCp936(cell->text()) : std::string();
}

void CListCtrl::DeleteAllItems() {
  RowChange change(m_rowChangeDepth);
  setRowCount(0);
}

int CListCtrl::GetItemCount() const { return rowCount(); }

int CListCtrl::GetNextSelected(int after) const {
  const QItemSelectionModel* selection = selectionModel();
  for (int row = std::max(after + 1, 0); row < rowCount(); ++row)
    if (selection->isRowSelected(row, QModelIndex())) return row;
  return -1;
}
