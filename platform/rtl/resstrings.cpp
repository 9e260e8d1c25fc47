// Resource strings and the replaceable lookup.
#include "platform/rtl/resstrings.h"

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
