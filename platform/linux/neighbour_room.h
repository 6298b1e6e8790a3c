#pragma once
// How much of the machine's neighbour table the kernel engine may hold. The
// table's hard limit (gc_thresh3) is shared by every program in every
// namespace: past it the kernel can make no entry at all, and past
// gc_thresh2 it starts evicting others' idle entries. Each address the
// sweep sets off holds an entry until the kernel removes it again, so the
// sweep holds at most three quarters of the limit together with what
// everyone else holds, and waits for its own entries to go before it makes
// more. No system calls: the engine counts and tells it.

#include <cstdint>
#include <unordered_set>

namespace platform::linux_arp {

class NeighbourRoom {
 public:
  // A few entries of our own even when others fill the table: else the
  // sweep could never end.
  static constexpr uint32_t kFloor = 16;
  // Kept free below the share for entries others make between two counts.
  static constexpr uint32_t kSlack = 8;

  // `hardLimit`: gc_thresh3; `held`: the table's entries now, every namespace's.
  NeighbourRoom(uint32_t hardLimit, uint32_t held);

  // The table holds `held` entries now; ours among them are still ours.
  void Recount(uint32_t held);
  // Whether one more entry of ours fits.
  bool MayAdd() const;
  // How many of ours may be in the table at once beside the others' now.
  uint32_t Room() const;

  void Added(uint32_t address) { m_own.insert(address); }
  void Removed(uint32_t address) { m_own.erase(address); }
  const std::unordered_set<uint32_t>& Own() const { return m_own; }

 private:
  uint32_t m_limit;
  uint32_t m_others = 0;
  std::unordered_set<uint32_t> m_own;
};

}  // namespace platform::linux_arp
