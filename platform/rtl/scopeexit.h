// Runs an action when a scope ends, however it ends: the one way our code
// restores state and releases what it holds around a call that may raise.
//
//   int saved = FDepth;
//   TScopeExit restore([&] { FDepth = saved; });
//
// The action runs from a destructor, possibly while an exception unwinds,
// so it must not raise: keep it to assignments and releasing calls.
#pragma once

#include <type_traits>
#include <utility>

template <class Action>
class [[nodiscard]] TScopeExit {
  static_assert(std::is_nothrow_move_constructible_v<Action>, "the action is moved into the guard");

public:
  explicit TScopeExit(Action action) noexcept : FAction(std::move(action)) {}
  ~TScopeExit() {
    if (FActive) FAction();
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

  // The scope ended well and the action is no longer wanted (a commit).
  void Release() noexcept { FActive = false; }

private:
  Action FAction;
  bool FActive = true;
};

// Runs `body`, then `ending` however `body` ends, for an ending that may
// raise (an EndUpdate that lays out again or tells listeners): it runs
// outside any destructor. When both raise, the body's error is the one
// that goes on.
template <class Body, class Ending>
void WithEnding(Body&& body, Ending&& ending) {
  try {
    body();
  } catch (...) {
    try {
      ending();
    } catch (...) {
    }
    throw;
  }
  ending();
}
