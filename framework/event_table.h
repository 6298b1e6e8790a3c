#pragma once
// The event table of a dialog: a constant array that maps (control ID,
// notification) to a member function of the dialog, and the dispatch the
// dialog's OnEvent runs. All of a dialog's bindings sit in one table.
//
//   const EventEntry<CMyDlg> kEvents[] = {
//       OnClicked(IDC_GO, &CMyDlg::OnGo),
//       OnChange(IDC_FIELD1, &CMyDlg::OnChangeField, 1),
//   };
//   bool CMyDlg::OnEvent(int id, int code) { return DispatchEvent(*this, kEvents, id, code); }

#include <cstddef>

#include "framework/types.h"

template <class Dialog>
struct EventEntry {
  int id;
  int code;
  void (Dialog::*handler)();
  void (Dialog::*handlerWithArg)(int);  // used when handler is null
  int arg;
};

template <class Dialog>
constexpr EventEntry<Dialog> OnClicked(int id, void (Dialog::*fn)()) {
  return {id, BN_CLICKED, fn, nullptr, 0};
}
template <class Dialog>
constexpr EventEntry<Dialog> OnSelChange(int id, void (Dialog::*fn)()) {
  return {id, CBN_SELCHANGE, fn, nullptr, 0};
}
template <class Dialog>
constexpr EventEntry<Dialog> OnChange(int id, void (Dialog::*fn)(int), int arg) {
  return {id, EN_CHANGE, nullptr, fn, arg};
}
template <class Dialog>
constexpr EventEntry<Dialog> OnItemChanged(int id, void (Dialog::*fn)()) {
  return {id, LVN_ITEMCHANGED, fn, nullptr, 0};
}

// Runs the entry for (id, code); false when the table has none.
template <class Dialog, std::size_t N>
bool DispatchEvent(Dialog& dlg, const EventEntry<Dialog> (&table)[N], int id, int code) {
  for (const EventEntry<Dialog>& entry : table) {
    if (entry.id != id || entry.code != code) continue;
    if (entry.handler) (dlg.*entry.handler)();
    else (dlg.*entry.handlerWithArg)(entry.arg);
    return true;
  }
  return false;
}
