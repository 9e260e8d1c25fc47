// The popup lists' fill and measure cache.
#include "inplace/lists/listfill.h"

#include "platform/graphics/font.h"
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

bool TdxListFillCache::Filled(int count, const TFont* font) const {
  return FFilled && count == FCount && FontKey(font) == FFillFont;
}

void TdxListFillCache::SetFilled(int count, const TFont* font) {
  FFilled = true;
  FCount = count;
  FFillFont = FontKey(font);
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
