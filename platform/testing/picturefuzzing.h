// The fuzz target of a picture reader, shared by the libraries that read
// pictures from stored values: seeds of every graphic kind in the reader's
// own format, the picture formats' tokens, and the promise each input is
// held to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/graphic.h"
#include "platform/testing/fuzzing.h"

class TPicture;
class Variant;

// A library's pair of picture functions and the graphic classes its
// fuzz inputs read with.
struct TPictureReader {
  std::function<void(TPicture* picture, TGraphicClass graphicClass, const Variant& value)> Load;
  std::function<void(TPicture* picture, std::string& value)> Save;
  // The first byte of an input picks Classes[byte % size]; a null entry
  // stands for the reader's default (a bitmap, with or without a header).
  std::vector<TGraphicClass> Classes;
};

// Any bytes, read with the class the first byte picks, give a picture that
// saves and reads back to the same size, or a platform exception with the
// picture as it was; anything else is a fault.
TFuzzTarget PictureFuzzTarget(const std::string& name, const TPictureReader& reader);
