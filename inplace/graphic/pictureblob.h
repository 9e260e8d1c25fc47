// Picture blobs: a picture travels between an editor and its data as the
// bytes its graphic saves, held in a string; reading skips an optional
// 8-byte header (word 1, word 0x0100, the length of what follows).
#pragma once

#include <cstdint>
#include <string>

#include "platform/classes/streams.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/variant.h"
#include "inplace/namespace.h"

class TPicture;

namespace tarnel::inplace {

// A stream over memory its caller owns; writing writes nothing.
class TMemoryStreamReadOnly : public TCustomMemoryStream {
public:
  TMemoryStreamReadOnly(const void* memory, int64_t size);
  int64_t Write(const void* buffer, int64_t count) override { return 0; }
};

// True when the picture has no graphic or an empty one.
bool dxIsPictureEmpty(TPicture* picture);
// A value that is not a string, or holds no picture bytes, clears the
// picture. Otherwise the bytes are read by `graphicClass` (a bitmap when
// nullptr). Malformed bytes raise EInvalidGraphic and leave the picture as
// it was.
void dxLoadPicture(TPicture* picture, TGraphicClass graphicClass, const Variant& value);
// The graphic's saved bytes; empty for no picture or an empty one.
void dxSavePicture(TPicture* picture, std::string& s);

}  // namespace tarnel::inplace
