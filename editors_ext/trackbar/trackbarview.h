// What a track bar looks like: the channel, track, thumb and selection
// computed from its settings and position, and its painting on an
// off-screen bitmap.
#pragma once

#include <cstdint>
#include <string>

#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/trackbar/trackbar.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Thumb states as the themed parts take them.
enum : int { cxtbThumbNormal = 1, cxtbThumbHot = 2, cxtbThumbPressed = 3, cxtbThumbDisabled = 5 };

class TcxCustomTrackBarViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomTrackBarViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomTrackBarViewInfo();
  ~TcxCustomTrackBarViewInfo() override;
  void Assign(TcxContainerViewInfo* source) override;
  void Offset(int dx, int dy) override;
  void InternalPaint(TcxCanvas* canvas) override;
  void Paint(TcxCanvas* canvas) override { InternalPaint(canvas); }
  void DrawText(TcxCanvas*) override {}

  // Each draws on the bar's own bitmap, whose origin is the area's.
  virtual void DrawTrack(TcxCanvas* canvas);
  virtual void DrawSelection(TcxCanvas* canvas);
  virtual void DrawTicks(TcxCanvas* canvas);
  virtual void DrawThumb(TcxCanvas* canvas);
  virtual void DrawTrackBar(TcxCanvas* canvas);

  TcxLookAndFeelKind LookAndFeelKind = lfStandard;
  int32_t Min = 0, Max = 10, Frequency = 1, Position = 0;
  TcxTrackBarOrientation Orientation = tboHorizontal;
  TcxTrackBarTextOrientation TextOrientation = tbtoHorizontal;
  int32_t PageSize = 1;
  TColor TrackColor = clWindow;
  int TrackSize = 5;
  int32_t SelectionStart = 0, SelectionEnd = 0;
  TColor SelectionColor = clHighlight;
  bool ShowTicks = true, ShowTrack = true;
  TColor TickColor = clWindowText;
  TcxTrackBarTickType TickType = tbttTicks;
  TcxTrackBarTickMarks TickMarks = cxtmBottomRight;
  int TickSize = 3;
  TcxTrackBarThumbType ThumbType = cxttRegular;
  TColor ThumbColor = clBtnFace, ThumbHighlightColor = clSilver;
  int ThumbWidth = 7, ThumbHeight = 12;
  int BarBorderWidth = 0;
  bool AutoSize = true;
  TcxDrawThumbEvent OnDrawThumb;
  TObject* EventSender = nullptr;  // the properties, for OnDrawThumb
  int ThumbState = cxtbThumbNormal;
  TRect AreaRect;       // the bounds moved to the origin
  TRect ChannelRect;    // where the thumb runs
  TRect TrackRect;
  TRect ThumbRect;
  TRect SelectionRect;
  TRect FocusRect;
  int ThumbLength = 0;     // along the axis
  int ThumbThickness = 0;  // across it
  double PixelsPerValue = 0;
  bool ArrowThumb = false;
  bool SelectionVisible = false;
  // Where the bar's bitmap goes: the client rectangle, in the editor's
  // coordinates (every rectangle above is relative to it).
  TRect BarBounds;
  // The stand-alone bar whose parent shows through when transparent.
  TcxCustomEdit* Edit = nullptr;
};

class TcxCustomTrackBarViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomTrackBarViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxCustomTrackBarProperties* TrackBarProperties() const {
    return static_cast<TcxCustomTrackBarProperties*>(Properties);
  }

  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;

  virtual void CalculateTrackBarViewInfo(TcxCanvas* canvas, TcxCustomTrackBarViewInfo* viewInfo);
  virtual uint32_t GetDrawTextFlags() const { return 0; }
  // The room ticks or numbers take on the top/left (or bottom/right) side.
  virtual int GetTickExtent(TcxCanvas* canvas, TcxCustomTrackBarViewInfo* viewInfo, bool topLeft);
  virtual void CalculateViewInfoProperties(TcxCustomTrackBarViewInfo* viewInfo);
  virtual void CalculateAreaRect(TcxCustomTrackBarViewInfo* viewInfo);
  virtual void CalculateChannelRect(TcxCanvas* canvas, TcxCustomTrackBarViewInfo* viewInfo);
  virtual void CalculateTrackRect(TcxCustomTrackBarViewInfo* viewInfo);
  virtual void CalculateThumbSize(TcxCustomTrackBarViewInfo* viewInfo);
  virtual void CalculateThumbRect(TcxCustomTrackBarViewInfo* viewInfo);
  virtual void CalculateSelectionRect(TcxCustomTrackBarViewInfo* viewInfo);

private:
  // The handler's thumb rectangle of a custom thumb; empty without one.
  TRect CustomThumbRect() const;
};

}  // namespace tarnel::editors_ext
