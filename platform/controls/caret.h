// The system caret of a window, over a replaceable caret service: the
// default calls the Win32 caret functions; tests use the recording one,
// which never touches the machine-wide blink time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/gdihandles.h"
#include "platform/rtl/services.h"

// What a caret needs of the system. Blink times are milliseconds; the
// blink time is a setting of the whole session, so only the default
// service ever changes the real one.
class TCaretService {
public:
  virtual ~TCaretService() = default;
  virtual bool Create(HWND window, int width, int height) = 0;
  virtual bool Destroy() = 0;
  virtual bool Show(HWND window) = 0;
  virtual bool Hide(HWND window) = 0;
  virtual bool SetPos(int x, int y) = 0;
  virtual uint32_t GetBlinkTime() = 0;
  virtual bool SetBlinkTime(uint32_t msecs) = 0;
};

template <> TCaretService& Service<TCaretService>();
template <> TCaretService* SetService<TCaretService>(TCaretService*);

// Keeps the caret calls in order ("create 2x14", "pos 10,3", "show",
// "hide", "destroy", "blink 500") and a blink time of its own.
class TRecordingCaret : public TCaretService {
public:
  TRecordingCaret() : FGuard(*this) {}
  bool Create(HWND window, int width, int height) override;
  bool Destroy() override;
  bool Show(HWND window) override;
  bool Hide(HWND window) override;
  bool SetPos(int x, int y) override;
  uint32_t GetBlinkTime() override { return BlinkTime; }
  bool SetBlinkTime(uint32_t msecs) override;

  std::vector<std::string> Calls;
  uint32_t BlinkTime = 530;
  bool Exists = false;
  bool Visible = false;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;

private:
  TServiceOverride<TCaretService> FGuard;
};

// One window's caret: remembers whether it exists and is shown, so that
// callers can create, move, show and hide it without counting the
// system's nested hide calls themselves.
class TCaret {
public:
  explicit TCaret(HWND window = nullptr) : FWindow(window) {}
  ~TCaret();
  TCaret(const TCaret&) = delete;
  TCaret& operator=(const TCaret&) = delete;

  void SetWindow(HWND window) { FWindow = window; }
  // Replaces any caret this object made; hidden until Show.
  void Create(int width, int height);
  void Destroy();
  void Show();
  void Hide();
  void MoveTo(int x, int y);
  bool Exists() const { return FExists; }
  bool Visible() const { return FVisible; }

private:
  HWND FWindow;
  bool FExists = false;
  bool FVisible = false;
};
