// What an image editor looks like for one value: the picture's rectangle
// (scrolled, centred or stretched in proportion), its caption while there
// is no picture, and the painting of both.
#pragma once

#include <memory>
#include <string>

#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/image/image.h"
#include "editors_ext/namespace.h"

class TBitmap;
class TFont;
class TPicture;

namespace tarnel::editors_ext {

// The largest rectangle of `size`'s proportions at r's top-left: the full
// height when r is relatively wider, else the full width.
TRect cxFitRectProportional(const TRect& r, const TSize& size);

class TcxImageViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
public:
  TcxImageViewInfo();
  ~TcxImageViewInfo() override;
  void Paint(TcxCanvas* canvas) override;
  // Where the picture is drawn inside the client rectangle.
  TRect GetPictureRect() const;
  // The view's own picture (values painted in place), made on first use.
  TPicture* OwnPicture();
  // The picture drawn: the editor's, or the view's own.
  TPicture* ShownPicture() const { return Picture; }
  bool HasPicture() const;

  std::string Caption;
  bool Center = true;
  bool Stretch = false;
  bool ShowFocusFrame = false;
  TPoint TopLeft;  // the scroll offsets
  TPicture* Picture = nullptr;

private:
  std::unique_ptr<TPicture> FOwnPicture;
  std::unique_ptr<TBitmap> FCache;
};

class TcxImageViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxImageViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxCustomImageProperties* ImageProperties() const { return static_cast<TcxCustomImageProperties*>(Properties); }

  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  // Loads the value into the view's own picture; a value that does not
  // read leaves the view without a picture.
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;
};

}  // namespace tarnel::editors_ext
