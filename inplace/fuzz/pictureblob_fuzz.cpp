// Fuzzes the reading of picture blobs: any bytes must give a picture that
// saves and reads back, or a clear exception with the picture unchanged.
// The first byte picks the graphic class the blob is read with: bitmap,
// metafile, icon or JPEG.
#include "inplace/graphic/pictureblob.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/testing/picturefuzzing.h"

using namespace tarnel::inplace;

int main(int argc, char** argv) {
  const TPictureReader reader{
      dxLoadPicture,
      dxSavePicture,
      {nullptr, &TMetafile::StaticClass(), &TIcon::StaticClass(), &TJPEGImage::StaticClass()}};
  return FuzzMain(argc, argv, PictureFuzzTarget("pictureblob", reader));
}
