// The seam for input state a control reads outside the message it handles:
// the asynchronous key state and the keyboard layout's keys for characters.
// The default asks the system; tests hold keys down in the fake, and give it
// the keys of a layout the machine may not have, without touching the
// machine's keyboard.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "platform/rtl/services.h"

class TInputService {
public:
  virtual ~TInputService() = default;
  // As GetAsyncKeyState: bit 15 set while the key (or mouse button, by its
  // VK_ code) is down at the moment of the call.
  virtual int16_t GetAsyncKeyState(int key) = 0;
  // As VkKeyScanW on the thread's keyboard layout: the virtual key that
  // types the character in the low byte, the Shift (1), Ctrl (2) and Alt (4)
  // it needs in the high byte; -1 when no key of the layout types it.
  virtual int16_t KeyOfCharacter(wchar_t ch);
};

template <> TInputService& Service<TInputService>();
template <> TInputService* SetService<TInputService>(TInputService*);

// Whether the key is down now, through the current input service.
bool AsyncKeyDown(int key);

// Keys a test holds down, for the lifetime of the object; characters given
// a key with MapCharacter are typed by it, the others as the system's
// layout types them.
class TFakeInput : public TInputService {
public:
  TFakeInput() : FGuard(*this) {}
  int16_t GetAsyncKeyState(int key) override;
  int16_t KeyOfCharacter(wchar_t ch) override;
  void Hold(int key) { FHeld.insert(key); }
  void Release(int key) { FHeld.erase(key); }
  // `scan` as KeyOfCharacter answers it.
  void MapCharacter(wchar_t ch, int16_t scan) { FLayout[ch] = scan; }

private:
  std::set<int> FHeld;
  std::map<wchar_t, int16_t> FLayout;
  TServiceOverride<TInputService> FGuard;
};
