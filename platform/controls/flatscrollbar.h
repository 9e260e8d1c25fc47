// Flat scroll bars: the common controls' InitializeFlatSB and FlatSB_*
// entries, bound at run time. Where they are missing, or the window was not
// given flat bars, the calls go to the window's ordinary scroll bars, so a
// caller never needs to know which it has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/gdihandles.h"
#include "platform/rtl/services.h"

struct tagSCROLLINFO;

class TFlatScrollBarService {
public:
  virtual ~TFlatScrollBarService() = default;
  // Whether flat scroll bars can be had at all.
  virtual bool Available() = 0;
  // Gives the window flat scroll bars; false when it keeps the ordinary
  // ones: the entries are missing, the system refused, or the system's
  // locale is a Middle-East one (flat bars are not mirrored there).
  virtual bool Initialize(HWND window) = 0;
  virtual void Uninitialize(HWND window) = 0;
  // A WSB_PROP_* value of the window's flat bars; false without them.
  virtual bool SetScrollProp(HWND window, int index, intptr_t value, bool redraw) = 0;
  // SB_HORZ, SB_VERT or SB_BOTH, as GetScrollInfo and its kin take them.
  virtual bool GetScrollInfo(HWND window, int bar, tagSCROLLINFO& info) = 0;
  // The new position of the thumb.
  virtual int SetScrollInfo(HWND window, int bar, const tagSCROLLINFO& info, bool redraw) = 0;
  virtual bool ShowScrollBar(HWND window, int bar, bool show) = 0;
};

template <> TFlatScrollBarService& Service<TFlatScrollBarService>();
template <> TFlatScrollBarService* SetService<TFlatScrollBarService>(TFlatScrollBarService*);

// The entries of a library (the common controls by default), bound on
// first use and kept while the program runs.
class TSystemFlatScrollBars : public TFlatScrollBarService {
public:
  explicit TSystemFlatScrollBars(std::wstring library = L"comctl32.dll") : FLibrary(std::move(library)) {}
  bool Available() override;
  bool Initialize(HWND window) override;
  void Uninitialize(HWND window) override;
  bool SetScrollProp(HWND window, int index, intptr_t value, bool redraw) override;
  bool GetScrollInfo(HWND window, int bar, tagSCROLLINFO& info) override;
  int SetScrollInfo(HWND window, int bar, const tagSCROLLINFO& info, bool redraw) override;
  bool ShowScrollBar(HWND window, int bar, bool show) override;

private:
  struct TEntries {
    int(__stdcall* Initialize)(HWND) = nullptr;
    long(__stdcall* Uninitialize)(HWND) = nullptr;
    int(__stdcall* SetScrollProp)(HWND, unsigned, intptr_t, int) = nullptr;
    int(__stdcall* GetScrollInfo)(HWND, int, tagSCROLLINFO*) = nullptr;
    int(__stdcall* SetScrollInfo)(HWND, int, tagSCROLLINFO*, int) = nullptr;
    int(__stdcall* ShowScrollBar)(HWND, int, int) = nullptr;
  };
  const TEntries& Entries();
  std::wstring FLibrary;
  bool FBound = false;
  TEntries FEntries;
};

// Keeps the calls that change flat bars in order ("init", "prop 1 2",
// "show 1 0", "uninit"), answers Initialize with InitializeAnswer, and
// keeps scroll ranges and positions in the window's ordinary bars, for the
// lifetime of the object.
class TRecordingFlatScrollBars : public TFlatScrollBarService {
public:
  TRecordingFlatScrollBars() : FGuard(*this) {}
  bool Available() override { return true; }
  bool Initialize(HWND window) override;
  void Uninitialize(HWND window) override;
  bool SetScrollProp(HWND window, int index, intptr_t value, bool redraw) override;
  bool GetScrollInfo(HWND window, int bar, tagSCROLLINFO& info) override;
  int SetScrollInfo(HWND window, int bar, const tagSCROLLINFO& info, bool redraw) override;
  bool ShowScrollBar(HWND window, int bar, bool show) override;

  std::vector<std::string> Calls;
  bool InitializeAnswer = true;

private:
  TServiceOverride<TFlatScrollBarService> FGuard;
};
