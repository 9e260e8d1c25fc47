// Resource strings and the replaceable lookup.
#include "platform/rtl/resstrings.h"

#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <mutex>

namespace {
std::mutex& LookupLock() {
  static std::mutex lock;
  return lock;
}
TResStringLookup& CurrentLookup() {
  static TResStringLookup lookup;
  return lookup;
}
} // namespace

std::string LoadResString(const TResStringRec& rec) {
  TResStringLookup lookup;
  {
    std::lock_guard<std::mutex> guard(LookupLock());
    lookup = CurrentLookup();
  }
  // The lookup runs outside the lock: it may itself load other strings.
  if (lookup) {
    if (std::optional<std::string> text = lookup(rec)) return std::move(*text);
  }
  return rec.DefaultText ? rec.DefaultText : "";
}

TResStringLookup SetResStringLookup(TResStringLookup lookup) {
  std::lock_guard<std::mutex> guard(LookupLock());
  std::swap(CurrentLookup(), lookup);
  return lookup;
}

void ResetResStringLookup() { SetResStringLookup(nullptr); }

std::string LoadStr(int id) {
  // LoadStringW with a zero buffer size answers a pointer to the resource's
  // own text, so an entry of any length is read whole.
  const wchar_t* text = nullptr;
  const int n = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                            reinterpret_cast<wchar_t*>(&text), 0);
  return n > 0 && text ? WideToUtf8(std::wstring_view(text, static_cast<size_t>(n))) : std::string();
}
