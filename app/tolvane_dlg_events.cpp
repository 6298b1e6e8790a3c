// The main window's event table: which control notification runs which
// handler, in one declarative table, connected in one place. Every
// notification is dropped while UpdateData runs. Window events (the About
// command, paint, the drag icon) are the window's own overrides.

#include <QLineEdit>
#include <QPushButton>

#include "app/tolvane_dlg.h"
#include "res/resource.h"

namespace {

enum class Notify {
  kSelChange,    // combo box: the user chose an item (CBN_SELCHANGE)
  kClicked,      // button (BN_CLICKED)
  kChange,       // edit: its text changed, also when set by the program (EN_CHANGE)
  kItemChanged,  // list view: the selected row changed, not rows added or deleted (LVN_ITEMCHANGED)
};

struct EventEntry {
  int id;
  Notify kind;
  void (CTolvaneDlg::*handler)() = nullptr;
  void (CTolvaneDlg::*handlerWithField)(int) = nullptr;
  int field = 0;
};

const EventEntry kEventTable[] = {
    {IDC_ADAPTER, Notify::kSelChange, &CTolvaneDlg::OnSelchangeAdapter},
    {IDC_ADDRESS, Notify::kSelChange, &CTolvaneDlg::OnSelchangeAddress},
    {IDC_PROBE, Notify::kClicked, &CTolvaneDlg::OnProbe},
    {IDC_MAC1, Notify::kChange, nullptr, &CTolvaneDlg::OnChangeMacField, 1},
    {IDC_MAC2, Notify::kChange, nullptr, &CTolvaneDlg::OnChangeMacField, 2},
    {IDC_MAC3, Notify::kChange, nullptr, &CTolvaneDlg::OnChangeMacField, 3},
    {IDC_MAC4, Notify::kChange, nullptr, &CTolvaneDlg::OnChangeMacField, 4},
    {IDC_MAC5, Notify::kChange, nullptr, &CTolvaneDlg::OnChangeMacField, 5},
    {IDC_MAC6, Notify::kChange, nullptr, &CTolvaneDlg::OnChangeMacField, 6},
    {IDC_HOST_LIST, Notify::kItemChanged, &CTolvaneDlg::OnItemchangedHostList},
    {IDC_WAKE, Notify::kClicked, &CTolvaneDlg::OnWake},
    {IDC_CLEAR_LIST, Notify::kClicked, &CTolvaneDlg::OnClearList},
    {IDC_SAVE_LIST, Notify::kClicked, &CTolvaneDlg::OnSaveList},
    {IDC_LOAD_LIST, Notify::kClicked, &CTolvaneDlg::OnLoadList},
};

}  // namespace

void CTolvaneDlg::ConnectEventTable() {
  for (const EventEntry& entry : kEventTable) {
    QWidget* control = GetDlgItem(entry.id);
    if (!control) continue;
    auto dispatch = [this, entry] {
      if (NotificationsLocked()) return;
      if (entry.handler) (this->*entry.handler)();
      else (this->*entry.handlerWithField)(entry.field);
    };
    switch (entry.kind) {
      case Notify::kSelChange:
        connect(static_cast<QComboBox*>(control), &QComboBox::activated, this, dispatch);
        break;
      case Notify::kClicked:
        connect(static_cast<QPushButton*>(control), &QPushButton::clicked, this, dispatch);
        break;
      case Notify::kChange:
        connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, dispatch);
        break;
      case Notify::kItemChanged:
        connect(static_cast<CListCtrl*>(control), &CListCtrl::SelectionChanged, this, dispatch);
        break;
    }
  }
}
