#pragma once
// Pieces shared by the two Linux ARP engines: the local interfaces (own
// addresses and MACs), the kernel's route for a target, and the window of
// per-target results that the sweep's caller waits on while an I/O thread
// fills it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/arp.h"
#include "platform/linux/netlink_query.h"

namespace platform::linux_arp {

// Monotonic time in nanoseconds.
int64_t NowNs();

// The raw ARP socket opened by OpenArpSocket, or -1.
int RawArpSocket();

struct Interface {
  MacAddress mac{};
  bool arpCapable = false;           // Ethernet-like, 6-byte address, ARP not disabled
  std::vector<uint32_t> addresses;   // host byte order
};

// Snapshot of the local interfaces, taken when a sweep starts.
class LocalInterfaces {
 public:
  void Load();
  const Interface* ByIndex(int ifindex) const;
  // The interface MAC when `address` (host order) is one of ours.
  bool OwnAddress(uint32_t address, MacAddress& mac) const;

 private:
  std::unordered_map<int, Interface> m_byIndex;
  std::unordered_map<uint32_t, MacAddress> m_own;
};

// The kernel's route lookup (RTM_GETROUTE) over one netlink socket.
class RouteLookup {
 public:
  // The outgoing interface for `target` (host order) and the source address
  // the kernel would use; false when there is no route.
  bool Lookup(uint32_t target, const LocalInterfaces& interfaces, int& ifindex, uint32_t& source);

 private:
  NetlinkQuery m_netlink;
};

enum class SlotState : uint8_t { kWaiting, kPending, kAnswered, kSilent };

struct Slot {
  uint32_t index = 0;     // offset of the target from the sweep's first address
  uint32_t source = 0;    // our address the request went out with (host order)
  int32_t ifindex = 0;
  SlotState state = SlotState::kWaiting;
  uint8_t attempts = 0;
  MacAddress mac{};
};

// The results window and the caller's side of a sweep. An engine derives from
// it and runs its I/O in Run() on a thread of its own; the slot of offset i is
// slots[i % size] and is reused only after the caller has taken offset i.
class WindowedSweep : public ArpSweep {
 public:
  WindowedSweep(uint32_t first, uint32_t count, uint32_t window);
  ~WindowedSweep() override;

  Result Resolve(uint32_t target, MacAddress& mac, std::stop_token stop) final;

 protected:
  // Runs on the I/O thread until StopRequested(); takes m_mutex to touch slots.
  virtual void Run() = 0;
  // Starts the I/O thread; the derived constructor calls it last.
  void Start();
  // Stops and joins the I/O thread; the derived destructor calls it first.
  void Stop();
  bool StopRequested() const { return m_stopIo.load(std::memory_order_relaxed); }

  Slot& SlotOf(uint32_t index) { return m_slots[index % m_window]; }
  // Marks a target final and wakes the caller. REQUIRES: m_mutex held.
  void Finish(Slot& slot, SlotState state);
  // First offset the caller has not taken yet. REQUIRES: m_mutex held.
  uint32_t Taken() const { return m_taken; }

  const uint32_t m_first;
  const uint32_t m_count;
  const uint32_t m_window;
  std::mutex m_mutex;

 private:
  std::condition_variable m_finished;
  std::vector<Slot> m_slots;
  uint32_t m_taken = 0;
  std::atomic<bool> m_stopIo{false};
  std::thread m_io;
};

std::unique_ptr<ArpSweep> CreateRawSweep(int fd, uint32_t first, uint32_t count);
std::unique_ptr<ArpSweep> CreateNeighbourSweep(uint32_t first, uint32_t count);

}  // namespace platform::linux_arp
