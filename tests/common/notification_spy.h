#pragma once
// Test support: sees the notifications a dialog's controls raise, through
// the dialog's notification filter, on either backend. A watched
// notification runs its callback and is counted; a cut one never reaches
// the dialog's handlers (a test of the key that presses Wake sends nothing).

#include <functional>
#include <map>
#include <utility>

#include "framework/dialog.h"

namespace testing_support {

class NotificationSpy {
 public:
  explicit NotificationSpy(CDialog* dlg) : m_dlg(dlg) {
    m_dlg->SetNotificationFilter([this](int id, int code) { return Seen(id, code); });
  }
  ~NotificationSpy() { m_dlg->SetNotificationFilter(nullptr); }
  NotificationSpy(const NotificationSpy&) = delete;
  NotificationSpy& operator=(const NotificationSpy&) = delete;

  // fn runs at each notification `code` of control `id`, before the dialog sees it.
  void Watch(int id, int code, std::function<void()> fn) { m_watches[{id, code}].fn = std::move(fn); }
  // The notification is counted and goes no further.
  void Cut(int id, int code) { m_watches[{id, code}].cut = true; }
  // How many times the notification was raised since Watch, Cut or Count asked for it.
  int Count(int id, int code) { return m_watches[{id, code}].count; }

 private:
  struct Watched {
    std::function<void()> fn;
    bool cut = false;
    int count = 0;
  };
  bool Seen(int id, int code) {
    const auto found = m_watches.find({id, code});
    if (found == m_watches.end()) return false;
    ++found->second.count;
    if (found->second.fn) found->second.fn();
    return found->second.cut;
  }

  CDialog* m_dlg;
  std::map<std::pair<int, int>, Watched> m_watches;
};

}  // namespace testing_support
