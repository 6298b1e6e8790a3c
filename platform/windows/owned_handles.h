#pragma once
// The owners of Windows handles, sockets and find handles, for every file of
// the Windows layer that opens one (see platform/owned_handle.h). No texts.

#include <winsock2.h>
#include <windows.h>

#include "platform/owned_handle.h"

namespace platform::win {

// Files and the other kernel objects CreateFileW and its kind return.
struct HandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(Handle handle) { return CloseHandle(handle) != 0; }
};

struct SocketTraits {
  using Handle = SOCKET;
  static Handle Invalid() { return INVALID_SOCKET; }
  static bool Close(Handle socket) { return closesocket(socket) == 0; }
};

// A directory listing from FindFirstFileW.
struct FindTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(Handle search) { return FindClose(search) != 0; }
};

using OwnedKernelHandle = platform::OwnedHandle<HandleTraits>;
using OwnedSocket = platform::OwnedHandle<SocketTraits>;
using OwnedFind = platform::OwnedHandle<FindTraits>;

}  // namespace platform::win
