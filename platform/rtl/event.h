// Event properties: a std::function that also remembers the name of the
// published method a form resource bound it to, so it can be written back.
#pragma once

#include <functional>
#include <string>
#include <utility>

class TObject;

// What every event property shares: whether it is assigned and the name of
// the published method it was bound to when read from a form resource (so
// that writing the form names the method again).
class TEventBase {
public:
  // The published method this event was bound to by name; empty when code
  // assigned it directly.
  const std::string& MethodName() const { return FMethodName; }
  virtual bool IsAssigned() const = 0;

protected:
  ~TEventBase() = default;
  std::string FMethodName;
};

template <class Sig> class TEventHandler;

template <class R, class... A>
class TEventHandler<R(A...)> : public std::function<R(A...)>, public TEventBase {
  using Base = std::function<R(A...)>;

public:
  TEventHandler() = default;
  TEventHandler(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEventHandler>)
  TEventHandler(F&& f) : Base(std::forward<F>(f)) {}
  TEventHandler(const TEventHandler&) = default;
  TEventHandler(TEventHandler&&) = default;
  TEventHandler& operator=(const TEventHandler&) = default;
  TEventHandler& operator=(TEventHandler&&) = default;

  // Assigning code forgets a method name bound earlier.
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEventHandler>)
  TEventHandler& operator=(F&& f) {
    Base::operator=(std::forward<F>(f));
    FMethodName.clear();
    return *this;
  }
  TEventHandler& operator=(std::nullptr_t) {
    Base::operator=(nullptr);
    FMethodName.clear();
    return *this;
  }

  void Bind(Base f, std::string methodName) {
    Base::operator=(std::move(f));
    FMethodName = std::move(methodName);
  }
  bool IsAssigned() const override { return static_cast<bool>(*this); }
};

// The most common event: something happened to Sender.
using TNotifyEvent = TEventHandler<void(TObject* Sender)>;
