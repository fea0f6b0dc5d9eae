#include "platform/win32/clipboard.h"

#include <cstring>

#include "platform/win32/text.h"

namespace w32 {

namespace {

bool Open(HWND owner) {
  // Another program may hold it for a moment; a second is plenty.
  const ULONGLONG deadline = GetTickCount64() + 1000;
  while (!OpenClipboard(owner)) {
    if (GetTickCount64() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

}  // namespace

bool PutOnClipboard(HWND owner, const std::string& text) {
  const std::wstring lines = WindowsLines(text);
  const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), lines.c_str(), bytes);
  GlobalUnlock(memory);
  if (!Open(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!put) GlobalFree(memory);
  return put;
}

}  // namespace w32
