#pragma once
// Ownership of one system handle, written once for every kind: a POSIX
// descriptor (platform/posix/owned_fd.h), a Windows handle or socket
// (platform/windows/owned_handles.h). The owner closes it when it goes, so
// no early return leaks it; Close() closes it sooner where the caller wants
// the system's verdict, Release() hands it on. No texts.
//
// A kind is named by a traits type:
//   struct Traits {
//     using Handle = ...;
//     static Handle Invalid();       // the value that owns nothing
//     static bool Close(Handle h);   // false when the system reports a failure
//   };

#include <utility>

namespace platform {

template <typename Traits>
class OwnedHandle {
 public:
  using Handle = typename Traits::Handle;

  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : m_handle(handle) {}
  ~OwnedHandle() {
    if (valid()) (void)Traits::Close(m_handle);
  }
  OwnedHandle(OwnedHandle&& other) noexcept : m_handle(other.Release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      if (valid()) (void)Traits::Close(m_handle);
      m_handle = other.Release();
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  Handle get() const { return m_handle; }
  bool valid() const { return m_handle != Traits::Invalid(); }

  // Gives the handle up without closing it.
  Handle Release() { return std::exchange(m_handle, Traits::Invalid()); }

  // Closes now. False when the system reports a failure (its error code,
  // errno or GetLastError, is left as the close set it); the handle is
  // given up either way. True when there was nothing to close.
  bool Close() { return !valid() || Traits::Close(Release()); }

 private:
  Handle m_handle = Traits::Invalid();
};

}  // namespace platform
