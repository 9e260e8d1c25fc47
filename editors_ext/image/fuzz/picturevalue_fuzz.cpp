// Fuzzes the reading of picture values: any bytes, read by any registered
// graphic class (or the bitmap default), give a picture that saves and
// reads back, or a clear exception with the picture as it was. The first
// byte picks the class: its index in the registered list, past the end the
// bitmap default.
#include <vector>

#include "editors_ext/image/picturevalue.h"
#include "platform/testing/picturefuzzing.h"

using namespace tarnel::editors_ext;

int main(int argc, char** argv) {
  std::vector<TGraphicClass> classes = cxGetGraphicClasses();
  classes.push_back(nullptr);
  return FuzzMain(argc, argv, PictureFuzzTarget("editors_ext_picturevalue", {cxLoadPicture, cxSavePicture, classes}));
}
