// The seam for input state a control reads outside the message it handles:
// the asynchronous key state. The default asks the system; tests hold keys
// down in the fake without touching the machine's keyboard.
#pragma once

#include <cstdint>
#include <set>

#include "platform/rtl/services.h"

class TInputService {
public:
  virtual ~TInputService() = default;
  // As GetAsyncKeyState: bit 15 set while the key (or mouse button, by its
  // VK_ code) is down at the moment of the call.
  virtual int16_t GetAsyncKeyState(int key) = 0;
};

template <> TInputService& Service<TInputService>();
template <> TInputService* SetService<TInputService>(TInputService*);

// Whether the key is down now, through the current input service.
bool AsyncKeyDown(int key);

// Keys a test holds down, for the lifetime of the object.
class TFakeInput : public TInputService {
public:
  TFakeInput() : FGuard(*this) {}
  int16_t GetAsyncKeyState(int key) override;
  void Hold(int key) { FHeld.insert(key); }
  void Release(int key) { FHeld.erase(key); }

private:
  std::set<int> FHeld;
  TServiceOverride<TInputService> FGuard;
};
