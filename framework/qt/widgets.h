#pragma once
// The Qt widgets behind the template's control kinds where Qt's own need a
// change: the upper-case edit's validator and the report-view list that
// reports only changes of the selected row. Internal to the backend.

#include <QTableWidget>
#include <QValidator>

// Marks an edit whose text turns upper case however it arrives.
inline constexpr char kUpperCaseProperty[] = "tolvaneUpperCase";

// Typed and pasted text of an upper-case edit becomes upper case before the
// edit takes it, so the field changes (and notifies) once.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// Emits SelectionChanged (LVN_ITEMCHANGED for the selected state) only when
// the selected row changes: picked by mouse or keyboard, set by the
// program, or dropped by a click on empty space. Rows added or removed inside
// a RowChange never raise it, even when the selected row goes or moves, as a
// list view reports no item change for those. Keys move between rows only,
// as in a list view: Home and End go to the first and last row, and typed
// characters find a row by its first column, whichever cell was clicked.
class ListWidget : public QTableWidget {
  Q_OBJECT
 public:
  explicit ListWidget(QWidget* parent);

  // Counts a row insertion or deletion under way.
  class RowChange {
   public:
    explicit RowChange(ListWidget* list) : m_list(list) { ++m_list->m_rowChangeDepth; }
    ~RowChange() { --m_list->m_rowChangeDepth; }
    RowChange(const RowChange&) = delete;
    RowChange& operator=(const RowChange&) = delete;

   private:
    ListWidget* m_list;
  };

  // A cell aligned as its column's heading.
  QTableWidgetItem* NewCell(int col, const QString& text) const;

  void keyboardSearch(const QString& search) override;

 signals:
  void SelectionChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  int m_rowChangeDepth = 0;
  bool m_pressOnEmptySpace = false;
};
