// The popup lists' fill and measure cache.
#include "inplace/lists/listfill.h"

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
