// Reading and writing picture values, and the graphic class list.
#include "editors_ext/image/picturevalue.h"

#include <cstdint>
#include <memory>

#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Reads the value's bytes in place; writing writes nothing.
class TMemoryStreamReadOnly : public TCustomMemoryStream {
public:
  // The stream only points at the caller's bytes, which must outlive it. The const_cast is there
  // for SetPointer's parameter; Write leaves the bytes alone.
  TMemoryStreamReadOnly(const void* memory, int64_t size) { SetPointer(const_cast<void*>(memory), size); }
  int64_t Write(const void*, int64_t) override { return 0; }
};

// Returns 8 when the string starts with a matching header, else 0, so that the string is read from
// its first byte. A 100-byte string needs the bytes 01 00 00 01 and then a length of 92.
size_t HeaderSize(const std::string& s) {
  if (s.size() < 8) return 0;
  // Unsigned bytes, since a char of 0x80 or more could be sign-extended and spoil the sums below.
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const unsigned first = b[0] | b[1] << 8;
  const unsigned second = b[2] | b[3] << 8;
  const uint64_t length = uint64_t{b[4]} | uint64_t{b[5]} << 8 | uint64_t{b[6]} << 16 | uint64_t{b[7]} << 24;
  return first == 1 && second == 0x0100 && length == s.size() - 8 ? 8 : 0;
}

// A static pointer instead of a static vector, so cxResetGraphicClasses can free the list and a
// null pointer means it must be built.
std::unique_ptr<std::vector<TGraphicClass>>& ClassList() {
  static std::unique_ptr<std::vector<TGraphicClass>> list;
  return list;
}

} // namespace

bool cxIsPictureEmpty(TPicture* picture) {
  return !picture || !picture->Graphic() || picture->Graphic()->Empty();
}

void cxLoadPicture(TPicture* picture, TGraphicClass graphicClass, const Variant& value) {
  if (!VarIsStr(value)) {
    picture->Assign(nullptr);
    return;
  }
  const std::string bytes = VarToStr(value);
  const size_t start = HeaderSize(bytes);
  // True for an empty string and for a header that announces zero bytes.
  if (bytes.size() == start) {
    picture->Assign(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> graphic;
  if (graphicClass) {
    if (!graphicClass->InheritsFrom(&TGraphic::StaticClass()))
      throw EInvalidGraphic("picture value: " + graphicClass->ClassName() + " is no graphic class");
    // The check above makes this cast valid; the unique_ptr frees the instance if loading raises.
    graphic.reset(static_cast<TGraphic*>(graphicClass->NewInstance()));
  } else {
    graphic = std::make_unique<TBitmap>();
  }
  TMemoryStreamReadOnly stream(bytes.data() + start, static_cast<int64_t>(bytes.size() - start));
  try {
    graphic->LoadFromStream(stream);
  } catch (const Exception& e) {
    throw EInvalidGraphic("picture value of " + std::to_string(bytes.size()) + " bytes is no " +
                          graphic->ClassName() + " picture: " + e.Message());
  }
  // Reached only after a complete read, which is why a failed load leaves the picture as it was.
  picture->SetGraphic(graphic.get());
}

// Writes no header, so the value starts with the graphic's own bytes.
void cxSavePicture(TPicture* picture, std::string& value) {
  value.clear();
  if (cxIsPictureEmpty(picture)) return;
  TMemoryStream stream;
  picture->Graphic()->SaveToStream(stream);
  value.assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// The reference is good only until cxResetGraphicClasses, and registering a class may invalidate
// iterators into it.
const std::vector<TGraphicClass>& cxGetGraphicClasses() {
  auto& list = ClassList();
  if (!list)
    list = std::make_unique<std::vector<TGraphicClass>>(std::vector<TGraphicClass>{
        &TBitmap::StaticClass(), &TIcon::StaticClass(), &TMetafile::StaticClass(), &TJPEGImage::StaticClass()});
  return *list;
}

void cxRegisterGraphicClass(TGraphicClass graphicClass) {
  if (!graphicClass || !graphicClass->InheritsFrom(&TGraphic::StaticClass()))
    throw EInvalidGraphic("cannot register " + std::string(graphicClass ? graphicClass->ClassName() : "nil") +
                          " as a graphic class");
  // Called to build the list: ClassList may still hold null, and the built-in classes must come
  // first.
  cxGetGraphicClasses();
  auto& list = *ClassList();
  for (TGraphicClass c : list)
    if (c == graphicClass) return;
  list.push_back(graphicClass);
}

TGraphicClass cxGetGraphicClassByName(const std::string& name) {
  for (TGraphicClass c : cxGetGraphicClasses())
    if (SameText(c->ClassName(), name)) return c;
  return nullptr;
}

void cxResetGraphicClasses() { ClassList().reset(); }

}  // namespace tarnel::editors_ext
