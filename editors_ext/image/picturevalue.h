// Picture values: an image or blob editor holds its picture as the bytes
// its graphic saves, in a string; and the process-wide list of graphic
// classes such values are read with.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/graphic.h"
#include "platform/rtl/variant.h"
#include "editors_ext/namespace.h"

class TPicture;

namespace tarnel::editors_ext {

// A value that is not a string, or an empty string, clears the picture.
// A string of more than 7 bytes may start with a header (16-bit 1, 16-bit
// 0x0100, 32-bit length of the rest); when its length matches, reading
// starts after it. The bytes are read by a new graphic of `graphicClass`
// (a bitmap when nullptr), which becomes the picture's graphic only when
// read whole: bytes that do not read raise EInvalidGraphic, naming the
// class, and leave the picture as it was.
void cxLoadPicture(TPicture* picture, TGraphicClass graphicClass, const Variant& value);
// The bytes the picture's graphic saves; empty for no picture.
void cxSavePicture(TPicture* picture, std::string& value);
// True without a graphic or with an empty one.
bool cxIsPictureEmpty(TPicture* picture);

// The graphic classes, made on first use: TBitmap, TIcon, TMetafile,
// TJPEGImage, then those registered, each once.
const std::vector<TGraphicClass>& cxGetGraphicClasses();
// Adds a graphic class (once); raises EInvalidGraphic for a class that is
// no graphic.
void cxRegisterGraphicClass(TGraphicClass graphicClass);
// The first class whose name equals `name` in any case; nullptr when none.
TGraphicClass cxGetGraphicClassByName(const std::string& name);
// Frees the list; the next use makes it anew (shut-down, tests).
void cxResetGraphicClasses();

}  // namespace tarnel::editors_ext
