// The upper-case validator and the report-view list widget (see widgets.h).

#include "framework/qt/widgets.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

QValidator::State UpperCaseValidator::validate(QString& input, int& /*pos*/) const {
  input = input.toUpper();
  return Acceptable;
}

ListWidget::ListWidget(QWidget* parent) : QTableWidget(parent) {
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

QTableWidgetItem* ListWidget::NewCell(int col, const QString& text) const {
  auto* cell = new QTableWidgetItem(text);
  cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (const QTableWidgetItem* header = horizontalHeaderItem(col))
    cell->setTextAlignment(Qt::Alignment::fromInt(header->textAlignment()));
  return cell;
}

QModelIndex ListWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // A table's Home and End move along the row; only with Ctrl between rows.
  if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
  const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
  return to.isValid() ? model()->index(to.row(), 0) : to;
}

void ListWidget::keyboardSearch(const QString& search) {
  // Qt searches the current cell's column: start from the row's first cell,
  // leaving the selection as it is.
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.column() != 0)
    selectionModel()->setCurrentIndex(model()->index(current.row(), 0), QItemSelectionModel::NoUpdate);
  QTableWidget::keyboardSearch(search);
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  m_pressOnEmptySpace = !indexAt(event->position().toPoint()).isValid();
  QTableWidget::mousePressEvent(event);
}

// A click that starts and ends on empty space drops the selection, whatever
// the button and modifiers, and leaves the current row: Qt 6.4 does so
// itself, Qt 6.8 keeps the selection, and the row pick relies on the drop.
void ListWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool emptySpaceClick = m_pressOnEmptySpace && !indexAt(event->position().toPoint()).isValid();
  m_pressOnEmptySpace = false;
  QTableWidget::mouseReleaseEvent(event);
  if (emptySpaceClick) selectionModel()->clearSelection();
}
