// Shared solid brushes for editor painting: system colours map to the
// system's own colour brushes, other colours come from a small cache that
// evicts its least used brush; and the notice of system colour changes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/rtl/object.h"
#include "editors/namespace.h"

class TCanvas;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

// Calls OnChanged after each system colour change while it lives.
class TcxSystemPaletteChangedNotifier : public TObject {
  DECLARE_CLASS(TcxSystemPaletteChangedNotifier, TObject)
public:
  TcxSystemPaletteChangedNotifier();
  ~TcxSystemPaletteChangedNotifier() override;
  TcxSystemPaletteChangedNotifier(const TcxSystemPaletteChangedNotifier&) = delete;
  TcxSystemPaletteChangedNotifier& operator=(const TcxSystemPaletteChangedNotifier&) = delete;

  std::function<void()> OnChanged;
};

// The hidden window that hears system colour changes and tells every
// notifier, in registration order.
class TcxSystemPaletteChangedListener : public TObject {
  DECLARE_CLASS(TcxSystemPaletteChangedListener, TObject)
public:
  TcxSystemPaletteChangedListener();
  ~TcxSystemPaletteChangedListener() override;
  TcxSystemPaletteChangedListener(const TcxSystemPaletteChangedListener&) = delete;
  TcxSystemPaletteChangedListener& operator=(const TcxSystemPaletteChangedListener&) = delete;

  void AddNotifier(TcxSystemPaletteChangedNotifier* notifier);
  void RemoveNotifier(TcxSystemPaletteChangedNotifier* notifier);
  HWND Window() const { return FWindow; }
  int NotifierCount() const { return static_cast<int>(FNotifiers.size()); }

private:
  void WndProc(TMessage& message);
  HWND FWindow = nullptr;
  std::vector<TcxSystemPaletteChangedNotifier*> FNotifiers;
};

// At most MaxDepth brushes, sorted by colour; a full cache drops the brush
// used least (the lowest colour among ties). Brushes it hands out stay
// valid until they are evicted or the cache is cleared; callers never
// delete them.
class TcxSolidBrushCache : public TObject {
  DECLARE_CLASS(TcxSolidBrushCache, TObject)
public:
  explicit TcxSolidBrushCache(int maxDepth = 128);
  ~TcxSolidBrushCache() override;
  TcxSolidBrushCache(const TcxSolidBrushCache&) = delete;
  TcxSolidBrushCache& operator=(const TcxSolidBrushCache&) = delete;

  HBRUSH GetBrush(TColor color);
  // Deletes every cached brush.
  virtual void Clear();
  int Depth() const { return static_cast<int>(FColors.size()); }
  int MaxDepth() const { return FMaxDepth; }
  bool Contains(TColor color) const;

private:
  std::vector<TColor> FColors;
  std::vector<HBRUSH> FBrushes;
  std::vector<uint32_t> FUseCounts;
  int FMaxDepth;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FNotifier;
};

// The program's brush for a colour (the canvas is not used).
HBRUSH cxGetSolidBrush(TCanvas* canvas, TColor color);
HBRUSH cxGetSolidBrush(TcxCanvas* canvas, TColor color);
void cxResetSolidBrushCache();
// The global listener and cache (nullptr outside the start-up step).
TcxSystemPaletteChangedListener* cxSystemPaletteChangedListener();
TcxSolidBrushCache* cxSolidBrushCache();

// Start-up: the listener, the system colour brush table, the cache;
// shut-down in reverse.
void cxInitializeEditorUtilities();
void cxFinalizeEditorUtilities();

}  // namespace tarnel::editors
