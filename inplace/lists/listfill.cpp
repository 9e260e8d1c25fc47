// The popup lists' fill and measure cache.
#include "inplace/lists/listfill.h"

#include <atomic>

#include "platform/classes/stringlist.h"
#include "platform/graphics/font.h"
#include "platform/graphics/textadvances.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// What of a font changes the size of text drawn in it.
std::string FontKey(const TFont* font) {
  return font->Name() + "|" + std::to_string(font->Height()) + "|" +
         std::to_string(static_cast<int>(font->Style().Bits())) + "|" +
         std::to_string(static_cast<int>(font->Charset())) + "|" + std::to_string(static_cast<int>(font->Pitch()));
}
} // namespace

bool dxSameItems(TStrings* a, TStrings* b) {
  if (a == b) return true;
  if (!a || !b || a->Count() != b->Count()) return false;
  for (int i = 0; i < a->Count(); ++i)
    if (a->Objects(i) != b->Objects(i) || a->Strings(i) != b->Strings(i)) return false;
  return true;
}

void TdxItemsStamp::Renew() {
  // Constant-initialised: no start-up step is needed, and the count
  // starts above 0 with the first stamp.
  static std::atomic<uint64_t> last{0};
  FValue = ++last;
}

int TdxItemsLookup::IndexOf(TStrings* items, uint64_t stamp, const std::string& text) {
  if (!items) return -1;
  if (stamp == 0) return items->IndexOf(text);
  // A list compared with case told apart finds other positions, though
  // its items (and their stamp) stay.
  auto* list = dynamic_cast<TStringList*>(items);
  const bool caseSensitive = list && list->CaseSensitive();
  // The texts asked for are kept up to a bound, past which they start
  // again: a long scroll through many values does not grow it for ever.
  constexpr size_t kKept = 4096;
  if (items != FItems || stamp != FStamp || caseSensitive != FCaseSensitive || FPositions.size() >= kKept) {
    FPositions.clear();
    FItems = items;
    FStamp = stamp;
    FCaseSensitive = caseSensitive;
  }
  if (auto it = FPositions.find(text); it != FPositions.end()) return it->second;
  const int position = items->IndexOf(text);
  FPositions.emplace(text, position);
  return position;
}

int dxWidestText(TFont* font, int count, const std::function<std::string(int)>& text) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HFONT handle = font->Handle();
  HGDIOBJ old = SelectObject(dc, handle);
  TTextAdvances advances;
  advances.Reset(dc, handle);
  const bool table = TTextAdvances::Measurable(dc) && advances.Usable();
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    const std::wstring wide = Utf8ToWide(text(i));
    SIZE size{0, 0};
    if (!table || !advances.Extent(wide, size))
      GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return widest;
}

int TdxListFillCache::Widest(const TFont* font, const std::function<int()>& measure) {
  const std::string key = FontKey(font);
  if (FWidest < 0 || key != FWidestFont) {
    FWidest = measure();
    FWidestFont = key;
  }
  return FWidest;
}

}  // namespace tarnel::inplace
