#pragma once
// One owner per Win32 handle: the closer runs when the owner goes out of scope,
// on every path, so no caller writes cleanup code of its own.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <cstdint>
#include <utility>

// Handles are pointers; InvalidValue is the one that means "none" for its kind
// (0 for most, -1 for file handles).
template <typename T, auto Closer, intptr_t InvalidValue = 0>
class TUniqueHandle {
public:
  TUniqueHandle() = default;
  explicit TUniqueHandle(T Handle) : Handle(Handle) {}
  ~TUniqueHandle() { Reset(); }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;
  TUniqueHandle(TUniqueHandle&& Other) noexcept : Handle(Other.Release()) {}
  TUniqueHandle& operator=(TUniqueHandle&& Other) noexcept {
    if (this != &Other) Reset(Other.Release());
    return *this;
  }

  static T Invalid() { return reinterpret_cast<T>(InvalidValue); }
  T Get() const { return Handle; }
  explicit operator bool() const { return Handle != Invalid(); }

  // Gives the handle up without closing it.
  T Release() { return std::exchange(Handle, Invalid()); }

  void Reset(T NewHandle = Invalid()) {
    T Old = std::exchange(Handle, NewHandle);
    if (Old != Invalid()) Closer(Old);
  }

  // For APIs that return the handle through an out parameter.
  T* Put() {
    Reset();
    return &Handle;
  }

private:
  T Handle = Invalid();
};

using TUniqueKey = TUniqueHandle<HKEY, &RegCloseKey>;
using TUniqueDrop = TUniqueHandle<HDROP, &DragFinish>;
using TUniqueMenu = TUniqueHandle<HMENU, &DestroyMenu>;
using TUniqueAccelerators = TUniqueHandle<HACCEL, &DestroyAcceleratorTable>;
using TUniqueIcon = TUniqueHandle<HICON, &DestroyIcon>;
using TUniqueImageList = TUniqueHandle<HIMAGELIST, &ImageList_Destroy>;
template <typename TGdiObject>
using TUniqueGdiObject = TUniqueHandle<TGdiObject, &DeleteObject>;
