// The solid brush cache and the system palette listener.
#include "editors/painting/solidbrushcache.h"

#include <algorithm>
#include <memory>

#include "editors/painting/editorparts.h"
#include "editors/painting/textoutput.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Hands out shared solid brushes and discards the cached ones when the system palette changes. A
// request goes through cxGetSolidBrush to the one cache held in TGlobals, which answers from the
// system brush table or from its own colour-sorted arrays, evicting when full. The listener's
// hidden window turns WM_SYSCOLORCHANGE into OnChanged calls, and the cache's own notifier answers
// by clearing it. cxInitializeEditorUtilities must run before the first request, and the listener
// must outlive the cache.
constexpr int cxSystemColorCount = 31;  // system colour indexes 0 to 30

// SystemBrushes belong to the system and must not be deleted; Listener and Cache are owned here
// and freed at shut-down.
struct TGlobals {
  TcxSystemPaletteChangedListener* Listener = nullptr;
  bool HasSystemBrushes = false;
  HBRUSH SystemBrushes[cxSystemColorCount] = {};
  TcxSolidBrushCache* Cache = nullptr;
};

// A function-local static is built on the first call, so it is ready even for code that runs
// during static initialisation.
TGlobals& Globals() {
  static TGlobals globals;
  return globals;
}

} // namespace

// --- Notifier and listener --------------------------------------------------------------------

IMPLEMENT_CLASS(TcxSystemPaletteChangedNotifier)

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier() {
  if (TcxSystemPaletteChangedListener* listener = Globals().Listener) listener->AddNotifier(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  // Globals().Listener is read again here because the listener may have gone since construction.
  if (TcxSystemPaletteChangedListener* listener = Globals().Listener) listener->RemoveNotifier(this);
}

IMPLEMENT_CLASS(TcxSystemPaletteChangedListener)

TcxSystemPaletteChangedListener::TcxSystemPaletteChangedListener() {
  FWindow = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

TcxSystemPaletteChangedListener::~TcxSystemPaletteChangedListener() {
  if (FWindow) DeallocateHWnd(FWindow);
}

void TcxSystemPaletteChangedListener::AddNotifier(TcxSystemPaletteChangedNotifier* notifier) {
  if (std::find(FNotifiers.begin(), FNotifiers.end(), notifier) == FNotifiers.end()) FNotifiers.push_back(notifier);
}

void TcxSystemPaletteChangedListener::RemoveNotifier(TcxSystemPaletteChangedNotifier* notifier) {
  FNotifiers.erase(std::remove(FNotifiers.begin(), FNotifiers.end(), notifier), FNotifiers.end());
}

void TcxSystemPaletteChangedListener::WndProc(TMessage& message) {
  if (message.Msg == WM_SYSCOLORCHANGE) {
    // A notifier may remove itself or others: tell those still listening.
    std::vector<TcxSystemPaletteChangedNotifier*> notifiers = FNotifiers;
    // The search compares pointers only, so a notifier destroyed by an earlier callback is skipped
    // without being read. One added during the loop is not in the copy and waits for the next
    // change.
    for (TcxSystemPaletteChangedNotifier* n : notifiers)
      if (std::find(FNotifiers.begin(), FNotifiers.end(), n) != FNotifiers.end() && n->OnChanged) n->OnChanged();
  }
  CallDefaultWindowProc(FWindow, message);
}

// --- The cache --------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxSolidBrushCache)

TcxSolidBrushCache::TcxSolidBrushCache(int maxDepth) : FMaxDepth(std::max(maxDepth, 1)) {
  // The notifier registers only if the listener already exists, so a cache built before it would
  // miss palette changes.
  FNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>();
  FNotifier->OnChanged = [this] { Clear(); };
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // Unregisters first, so that no palette change can reach a cache being destroyed.
  FNotifier.reset();
  Clear();
}

void TcxSolidBrushCache::Clear() {
  // The three vectors run in parallel, one index for a colour, its brush and its count, so they
  // are emptied together.
  for (HBRUSH brush : FBrushes) DeleteObject(brush);
  FColors.clear();
  FBrushes.clear();
  FUseCounts.clear();
}

bool TcxSolidBrushCache::Contains(TColor color) const {
  return std::binary_search(FColors.begin(), FColors.end(), color);
}

HBRUSH TcxSolidBrushCache::GetBrush(TColor color) {
  TGlobals& g = Globals();
  uint32_t code = static_cast<uint32_t>(color);
  uint32_t first = static_cast<uint32_t>(clScrollBar);  // the first system colour code
  // Code first + 5 takes SystemBrushes[5]. These brushes bypass the cache and are neither counted
  // nor evicted.
  if (g.HasSystemBrushes && code >= first && code <= first + cxSystemColorCount - 1)
    return g.SystemBrushes[code - first];
  auto it = std::lower_bound(FColors.begin(), FColors.end(), color);
  size_t i = static_cast<size_t>(it - FColors.begin());
  if (it != FColors.end() && *it == color) {
    ++FUseCounts[i];
    return FBrushes[i];
  }
  // The constructor keeps FMaxDepth at 1 or more, so a full cache has a victim to find.
  if (static_cast<int>(FColors.size()) >= FMaxDepth) {
    size_t victim = static_cast<size_t>(std::min_element(FUseCounts.begin(), FUseCounts.end()) - FUseCounts.begin());
    DeleteObject(FBrushes[victim]);
    FColors.erase(FColors.begin() + static_cast<std::ptrdiff_t>(victim));
    FBrushes.erase(FBrushes.begin() + static_cast<std::ptrdiff_t>(victim));
    FUseCounts.erase(FUseCounts.begin() + static_cast<std::ptrdiff_t>(victim));
    // Erasing below the insertion point shifts it down. With 10, 20, 30 and a new 25, i is 2;
    // evicting 10 leaves 20, 30 and i becomes 1, giving 20, 25, 30.
    if (victim < i) --i;
  }
  // The key stays the colour as requested, but its RGB value is fixed now; a system colour cached
  // here would go stale without Clear.
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
  FColors.insert(FColors.begin() + static_cast<std::ptrdiff_t>(i), color);
  FBrushes.insert(FBrushes.begin() + static_cast<std::ptrdiff_t>(i), brush);
  FUseCounts.insert(FUseCounts.begin() + static_cast<std::ptrdiff_t>(i), 0);
  return brush;
}

// --- Globals ----------------------------------------------------------------------------------

HBRUSH cxGetSolidBrush(TCanvas*, TColor color) {
  TcxSolidBrushCache* cache = Globals().Cache;
  if (!cache) throw EInvalidOperation("cxGetSolidBrush: the editor utilities are not started");
  return cache->GetBrush(color);
}

// The cast picks the TCanvas overload; a bare nullptr would fit both.
HBRUSH cxGetSolidBrush(TcxCanvas*, TColor color) { return cxGetSolidBrush(static_cast<TCanvas*>(nullptr), color); }

void cxResetSolidBrushCache() {
  if (TcxSolidBrushCache* cache = Globals().Cache) cache->Clear();
}

TcxSystemPaletteChangedListener* cxSystemPaletteChangedListener() { return Globals().Listener; }
TcxSolidBrushCache* cxSolidBrushCache() { return Globals().Cache; }

void cxInitializeEditorUtilities() {
  TGlobals& g = Globals();
  // The listener comes before the cache, whose constructor registers a notifier with it.
  g.Listener = new TcxSystemPaletteChangedListener;
  for (int i = 0; i < cxSystemColorCount; ++i) g.SystemBrushes[i] = GetSysColorBrush(i);
  g.HasSystemBrushes = true;
  g.Cache = new TcxSolidBrushCache(128);
  cxReadSystemCheckBoxSize();
  cxResetTextLocale();
}

void cxFinalizeEditorUtilities() {
  TGlobals& g = Globals();
  // The cache goes first, while the listener is still there for its notifier to unregister from.
  FreeAndNil(g.Cache);
  g.HasSystemBrushes = false;
  std::fill(std::begin(g.SystemBrushes), std::end(g.SystemBrushes), nullptr);
  FreeAndNil(g.Listener);
}

}  // namespace tarnel::editors
