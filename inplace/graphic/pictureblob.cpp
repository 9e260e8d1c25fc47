// Reading and writing picture blobs.
#include "inplace/graphic/pictureblob.h"

#include <cstring>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

TMemoryStreamReadOnly::TMemoryStreamReadOnly(const void* memory, int64_t size) {
  SetPointer(const_cast<void*>(memory), size);
}

bool dxIsPictureEmpty(TPicture* picture) {
  return !picture || !picture->Graphic() || picture->Graphic()->Empty();
}

namespace {
// Whether the bytes start with the optional header whose length field
// matches the bytes that follow it.
bool HasBlobHeader(const std::string& s) {
  if (s.size() < 8) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const uint16_t first = static_cast<uint16_t>(b[0] | b[1] << 8);
  const uint16_t second = static_cast<uint16_t>(b[2] | b[3] << 8);
  const uint32_t length = static_cast<uint32_t>(b[4] | b[5] << 8 | b[6] << 16) | static_cast<uint32_t>(b[7]) << 24;
  return first == 1 && second == 0x0100 && length == s.size() - 8;
}
} // namespace

void dxLoadPicture(TPicture* picture, TGraphicClass graphicClass, const Variant& value) {
  if (!VarIsStr(value)) {
    picture->Assign(nullptr);
    return;
  }
  const std::string bytes = VarToStr(value);
  const size_t start = HasBlobHeader(bytes) ? 8 : 0;
  // Fewer than 8 bytes hold no picture.
  if (bytes.size() < 8 || bytes.size() == start) {
    picture->Assign(nullptr);
    return;
  }
  TMemoryStreamReadOnly stream(bytes.data() + start, static_cast<int64_t>(bytes.size() - start));
  // The graphic is read apart and taken only whole, so that bytes that do
  // not read leave the picture as it was.
  std::unique_ptr<TGraphic> graphic;
  if (graphicClass) {
    graphic.reset(dynamic_cast<TGraphic*>(graphicClass->NewInstance()));
    if (!graphic) throw EInvalidGraphic("picture class " + graphicClass->ClassName() + " is no graphic");
  } else {
    graphic = std::make_unique<TBitmap>();
  }
  graphic->LoadFromStream(stream);
  picture->SetGraphic(graphic.get());
}

void dxSavePicture(TPicture* picture, std::string& s) {
  s.clear();
  if (dxIsPictureEmpty(picture)) return;
  TMemoryStream stream;
  picture->Graphic()->SaveToStream(stream);
  s.assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

}  // namespace tarnel::inplace
