// The input services: the system's and the fake.
#include "platform/controls/inputservice.h"

#include "platform/win32.h"

namespace {

// Answers questions about keys through a replaceable service. Service returns the object last
// given to SetService or, when that is null, a system one built on first use; SetService returns
// the previous pointer so that a caller can put it back. The fake answers from its own set of held
// keys and its character map, and leaves unmapped characters to the system's layout.
class TSystemInput : public TInputService {
public:
  int16_t GetAsyncKeyState(int key) override { return ::GetAsyncKeyState(key); }
};

TInputService* currentInput = nullptr;

TInputService& SystemInput() {
  static TSystemInput input;
  return input;
}

} // namespace

template <> TInputService& Service<TInputService>() { return currentInput ? *currentInput : SystemInput(); }

template <> TInputService* SetService<TInputService>(TInputService* replacement) {
  TInputService* previous = currentInput;
  currentInput = replacement;
  return previous;
}

// Bit 15 is the sign bit of an int16_t, so a key that is down reads as a negative number.
bool AsyncKeyDown(int key) { return Service<TInputService>().GetAsyncKeyState(key) < 0; }

int16_t TInputService::KeyOfCharacter(wchar_t ch) { return ::VkKeyScanExW(ch, ::GetKeyboardLayout(0)); }

int16_t TFakeInput::KeyOfCharacter(wchar_t ch) {
  auto it = FLayout.find(ch);
  return it != FLayout.end() ? it->second : TInputService::KeyOfCharacter(ch);
}

int16_t TFakeInput::GetAsyncKeyState(int key) {
  return FHeld.count(key) ? static_cast<int16_t>(0x8000) : int16_t{0};
}
