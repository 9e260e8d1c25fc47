// TRzLabel and the shared blink list.
#include "controls/panels/rzlabel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/drawing/glyphdrawing.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/timer.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Draws labels whose text can be raised, shadowed, turned or bent round an arc, fits them to that
// text and makes them blink. GrowByBorders and DrawLabelText both take the copies of the text from
// TextPasses, so the room made and the drawing agree; DrawArcText places its letters one at a time
// and repeats the style rules itself. The constructor enters the label in a shared list, whose
// timer asks with RZ_ISBLINKING and then sends RZ_BLINK; WndProc answers by switching
// FCurrentColor, the colour an enabled label's text is painted in.
IMPLEMENT_ENUM_INFO(TRotation, "roNone", "roFlat", "roCurve")
IMPLEMENT_ENUM_INFO(TCenterPoint, "cpUpperLeft", "cpUpperCenter", "cpUpperRight", "cpLeftCenter", "cpCenter",
                    "cpRightCenter", "cpLowerLeft", "cpLowerCenter", "cpLowerRight")
IMPLEMENT_ENUM_INFO(TRzCondenseCaption, "ccNone", "ccAtEnd", "ccWithinPath")

namespace {
constexpr double Pi = 3.14159265358979323846;
// Under the default floating-point rounding mode halves go to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int Rnd(double v) { return static_cast<int>(std::nearbyint(v)); }

// One list and one timer for every label of the program, from the first
// label to the last.
class TRzBlinkingControlsList {
public:
  TRzBlinkingControlsList() : FTimer(std::make_unique<TTimer>(nullptr)) {
    FTimer->SetInterval(FOffInterval);
    FTimer->SetOnTimer([this](TObject*) { Tick(); });
    FTimer->SetEnabled(true);
  }
  void Add(TControl* c) { FControls.push_back(c); }
  void Remove(TControl* c) { std::erase(FControls, c); }
  int Count() const { return static_cast<int>(FControls.size()); }
  // Flips the one phase all labels share, which keeps them in step, then sets how long the new
  // phase lasts. With 200 ms on and 800 ms off, a tick that turns the text on puts the next tick
  // 200 ms away.
  void Tick() {
    FOn = !FOn;
    FTimer->SetInterval(FOn ? FOnInterval : FOffInterval);
    std::vector<TControl*> controls = FControls;
    for (TControl* c : controls)
      if (c->Perform(RZ_ISBLINKING) == 1) c->Perform(RZ_BLINK, FOn ? 1 : 0);
  }
  uint16_t FOffInterval = 500;
  uint16_t FOnInterval = 500;

private:
  bool FOn = true;
  std::unique_ptr<TTimer> FTimer;
  std::vector<TControl*> FControls;
};

// Null while no label exists, so every use outside the constructor tests it first.
std::unique_ptr<TRzBlinkingControlsList> GBlinkList;
} // namespace

int BlinkingControlsCount() { return GBlinkList ? GBlinkList->Count() : 0; }
void BlinkTick() {
  if (GBlinkList) GBlinkList->Tick();
}

// The defaults repeat the member initialisers in the header and the 500 ms of the blink list.
// Change them together, since the default tells streaming which values need not be written.
IMPLEMENT_PUBLISHED_CLASS(TRzLabel) {
  using L = TRzLabel;
  p.Property("About", &L::About, &L::SetAbout).Stored(false);
  p.Property("Angle", &L::Angle, &L::SetAngle).Default(0);
  p.Property("BlinkColor", &L::BlinkColor, &L::SetBlinkColor).Default(clHighlight).Idents(ColorIdentifiers());
  p.Property("Blinking", &L::Blinking, &L::SetBlinking).Default(false);
  p.Property("BlinkIntervalOff", &L::BlinkIntervalOff, &L::SetBlinkIntervalOff).Default(500);
  p.Property("BlinkIntervalOn", &L::BlinkIntervalOn, &L::SetBlinkIntervalOn).Default(500);
  p.Property("BevelWidth", &L::BevelWidth, &L::SetBevelWidth).Default(1);
  p.Property("BorderInner", &L::BorderInner, &L::SetBorderInner).Default(fsxNone);
  p.Property("BorderOuter", &L::BorderOuter, &L::SetBorderOuter).Default(fsxNone);
  p.Property("BorderSides", &L::BorderSides, &L::SetBorderSides).Default(sdAllSides);
  p.Property("BorderColor", &L::BorderColor, &L::SetBorderColor).Default(clBtnFace).Idents(ColorIdentifiers());
  p.Property("BorderHighlight", &L::BorderHighlight, &L::SetBorderHighlight)
      .Default(clBtnHighlight)
      .Idents(ColorIdentifiers());
  p.Property("BorderShadow", &L::BorderShadow, &L::SetBorderShadow).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("BorderWidth", &L::BorderWidth, &L::SetBorderWidth).Default(0);
  p.Property("CenterPoint", &L::CenterPoint, &L::SetCenterPoint).Default(cpCenter);
  p.Property("CondenseCaption", &L::CondenseCaption, &L::SetCondenseCaption).Default(ccNone);
  p.Property("FlatColor", &L::FlatColor, &L::SetFlatColor).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("FlatColorAdjustment", &L::FlatColorAdjustment, &L::SetFlatColorAdjustment).Default(30);
  p.Property("FlyByColor", &L::FlyByColor, &L::SetFlyByColor).Default(clHighlight).Idents(ColorIdentifiers());
  p.Property("FlyByEnabled", &L::FlyByEnabled, &L::SetFlyByEnabled).Default(false);
  p.Property("FrameController", &L::FrameController, &L::SetFrameController);
  p.Property("HighlightColor", &L::HighlightColor, &L::SetHighlightColor)
      .Default(clBtnHighlight)
      .Idents(ColorIdentifiers());
  p.Property("LightTextStyle", &L::LightTextStyle, &L::SetLightTextStyle).Default(false);
  p.Property("Rotation", &L::Rotation, &L::SetRotation).Default(roNone);
  p.Property("ShadowColor", &L::ShadowColor, &L::SetShadowColor).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("ShadowDepth", &L::ShadowDepth, &L::SetShadowDepth).Default(2);
  p.Property("TextStyle", &L::TextStyle, &L::SetTextStyle).Default(tsNormal);
  p.Redeclare("Color").Default(clBtnFace);
}

TRzLabel::TRzLabel(TComponent* owner) : TLabel(owner) {
  FControlStyle += csOpaque;
  SetColor(clBtnFace);
  // WndProc drops any CM_PARENTCOLORCHANGED that arrives while this flag is set, so switching
  // ParentColor on does not replace the clBtnFace set above.
  FInitialisingColor = true;
  SetParentColor(true);
  FInitialisingColor = false;
  FFontColor = FCurrentColor = Font()->Color();
  if (!GBlinkList) GBlinkList = std::make_unique<TRzBlinkingControlsList>();
  GBlinkList->Add(this);
}

// Leaves the controller and the blink list, so that neither keeps a pointer to a dead label. The
// last label takes the list and its timer with it; a label created later starts again with
// intervals of 500 ms.
TRzLabel::~TRzLabel() {
  if (FFrameController) FFrameController->UnregisterControl(this);
  if (GBlinkList) {
    GBlinkList->Remove(this);
    if (GBlinkList->Count() == 0) GBlinkList.reset();
  }
}

uint16_t TRzLabel::BlinkIntervalOff() const { return GBlinkList ? GBlinkList->FOffInterval : 500; }
// Sets the length for all labels, not just this one. The running timer is not touched: Tick reads
// the value when it next enters the off phase.
void TRzLabel::SetBlinkIntervalOff(uint16_t value) {
  if (GBlinkList) GBlinkList->FOffInterval = value;
}
uint16_t TRzLabel::BlinkIntervalOn() const { return GBlinkList ? GBlinkList->FOnInterval : 500; }
void TRzLabel::SetBlinkIntervalOn(uint16_t value) {
  if (GBlinkList) GBlinkList->FOnInterval = value;
}

void TRzLabel::DefineProperties(TFiler& filer) {
  TLabel::DefineProperties(filer);
  filer.DefineProperty("FrameSides", &TRzOldPropReader::SkipOldSet, nullptr, false);
}

void TRzLabel::Notification(TComponent* component, TOperation operation) {
  TLabel::Notification(component, operation);
  // The controller is not owned. Forgetting it here keeps FramingChanged and the destructor from
  // calling into a component that is gone.
  if (operation == opRemove && component == FFrameController) FFrameController = nullptr;
}

void TRzLabel::SetFrameController(TRzFrameController* value) {
  TRzFrameController::Link(FFrameController, value, this);
}

// Overwrites the label's own border settings with the controller's. Without a controller, or with
// its frame hidden, they stay as they are.
void TRzLabel::FramingChanged() {
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  FBorderOuter = static_cast<TFrameStyleEx>(FFrameController->FrameStyle());
  FBorderSides = FFrameController->FrameSides();
  FFlatColor = FFrameController->FrameColor();
  FFlatColorAdjustment = 0;
  SetColor(FFrameController->Color());
  SetParentColor(FFrameController->ParentColor());
  // Both shades come from Color, so they are computed after SetColor and SetParentColor, which can
  // change it.
  FBorderHighlight = LightenColor(Color(), 100);
  FBorderShadow = DarkenColor(Color(), 50);
  AdjustBounds();
  Invalidate();
}

// GDI cannot turn raster fonts freely, so a font that is not TrueType gives way to Verdana. While
// loading, the font may not have been read yet; Loaded makes the same test afterwards.
void TRzLabel::FixFontForRotation() {
  if (ComponentState().Contains(csLoading)) return;
  if (!IsTrueTypeFont(Font())) Font()->SetName("Verdana");
}

void TRzLabel::SetAngle(int value) {
  if (value == FAngle) return;
  // Brings the angle into 0 to 359: 450 becomes 90, -90 becomes 360 - 90 = 270, and -360 gives
  // 360, which the next line turns into 0.
  value = value < 0 ? 360 + (value % 360) : value % 360;
  if (value == 360) value = 0;
  FAngle = value;
  if (value != 0) {
    FixFontForRotation();
    // Without a rotation mode the angle would not be painted. A later SetRotation(roFlat) then
    // finds nothing to change and leaves the angle alone.
    if (FRotation == roNone) FRotation = roFlat;
  }
  AdjustBounds();
  Invalidate();
}

// Going over to roFlat resets the angle to 0, so a caller that wants both sets the angle last.
// roCurve keeps the angle, which becomes the place of the first letter.
void TRzLabel::SetRotation(TRotation value) {
  if (value == FRotation) return;
  FRotation = value;
  if (value != roNone) FixFontForRotation();
  if (value == roNone) FAngle = 0;
  if (value == roFlat) {
    FAngle = 0;
    FCenterPoint = cpCenter;
  }
  AdjustBounds();
  Invalidate();
}

// Switching off restores the font colour at once, as the label may be in its on phase; switching
// on shows at a later tick.
void TRzLabel::SetBlinking(bool value) {
  FBlinking = value;
  if (!value) FCurrentColor = FFontColor;
  Repaint();
}

void TRzLabel::SetBlinkState(bool on) {
  FCurrentColor = on ? FBlinkColor : FFontColor;
  Refresh();
}

void TRzLabel::SetFlyByEnabled(bool value) {
  if (!value && FFlyByEnabled) Font()->SetColor(FSavedFontColor);
  FFlyByEnabled = value;
  Invalidate();
}

void TRzLabel::SetCondenseCaption(TRzCondenseCaption value) {
  FCondenseCaption = value;
  // A box that follows its caption would leave nothing to shorten. Going back to ccNone does not
  // switch auto size on again.
  if (value != ccNone) SetAutoSize(false);
  Invalidate();
}

// Makes up for the font check that FixFontForRotation skips while loading, and reads the colours
// last, when the streamed font is in place.
void TRzLabel::Loaded() {
  TLabel::Loaded();
  if (FRotation == roNone && FAngle != 0) FRotation = roFlat;
  if (FRotation != roNone && !IsTrueTypeFont(Font())) Font()->SetName("Verdana");
  FFontColor = FCurrentColor = Font()->Color();
}

// Pixels an edge style takes on each side it is drawn on. TRzCustomPanel has a table of its own,
// which gives 2 for fsxFlatBold and fsFlatRounded where this one gives 0.
int TRzLabel::Inset(TFrameStyleEx style) const {
  switch (style) {
    case fsxFlat: return 1;
    case fsxStatus:
    case fsxPopup: return FBevelWidth;
    case fsxNone:
    case fsxFlatBold:
    case fsFlatRounded: return 0;
    default: return 2;
  }
}

// The border width comes off all four sides, the edge styles only off those in FBorderSides. With
// a border width of 3, fsxFlat outside and fsxNone inside, 0 to 100 becomes 4 to 96.
void TRzLabel::ShrinkByBorders(TRect& rect, bool includeBorderWidth) {
  if (includeBorderWidth) InflateRect(rect, -FBorderWidth, -FBorderWidth);
  for (TFrameStyleEx style : {FBorderOuter, FBorderInner}) {
    int by = Inset(style);
    if (FBorderSides.Contains(sdLeft)) rect.Left += by;
    if (FBorderSides.Contains(sdTop)) rect.Top += by;
    if (FBorderSides.Contains(sdRight)) rect.Right -= by;
    if (FBorderSides.Contains(sdBottom)) rect.Bottom -= by;
  }
}

// Expects a rectangle at 0,0, because only Right and Bottom move and take the left and top amounts
// as well. With fsxFlat outside, a border width of 3 and all sides, a plain text 50 wide gives 50
// + 2 * (1 + 3) = 58.
void TRzLabel::GrowByBorders(TRect& rect) {
  for (int amount : {Inset(FBorderOuter), FBorderWidth, Inset(FBorderInner)}) {
    if (FBorderSides.Contains(sdLeft)) rect.Right += amount;
    if (FBorderSides.Contains(sdRight)) rect.Right += amount;
    if (FBorderSides.Contains(sdTop)) rect.Bottom += amount;
    if (FBorderSides.Contains(sdBottom)) rect.Bottom += amount;
  }
  // Room for the copies drawn beside the text: the drop shadow, the raised
  // or recessed copies, the disabled look. Rotated text places its own
  // copy against the shadow's and needs the room on one side only.
  if (FRotation != roCurve) {
    const TRect reach = TextPassesReach();
    const bool rotated = FRotation == roFlat && FAngle != 0;
    rect.Right += reach.Right + (rotated ? 0 : reach.Left);
    rect.Bottom += reach.Bottom + (rotated ? 0 : reach.Top);
  }
  if (FRotation == roFlat && FAngle != 0 && FAngle != 180) {
    double w = rect.Right, h = rect.Bottom;
    double theta = (FAngle % 90) * Pi / 180;
    // The remainder of 90 and 270 is 0, so the quarter turn is added back: the cosine is then 0
    // and the sine 1, and 80 by 20 becomes 20 by 80.
    if (FAngle == 90 || FAngle == 270) theta += Pi / 2;
    rect.Right = Rnd(w * std::cos(theta) + h * std::sin(theta));
    rect.Bottom = Rnd(w * std::sin(theta) + h * std::cos(theta));
  }
}

unsigned TRzLabel::DrawFlags() {
  unsigned flags = (Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT) |
                   DT_EXPANDTABS;
  if (UseRightToLeftReading()) flags |= DT_RIGHT | DT_RTLREADING;
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  if (FCondenseCaption == ccAtEnd) flags |= DT_END_ELLIPSIS;
  if (FCondenseCaption == ccWithinPath) flags |= DT_PATH_ELLIPSIS;
  return flags;
}

void TRzLabel::AdjustBounds() {
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !AutoSize()) return;
  // Measuring starts from the present inner width, because with word wrap that is where the lines
  // break.
  TRect r = ClientRect();
  ShrinkByBorders(r, true);
  OffsetRect(r, -r.Left, -r.Top);
  // Measured with the flags the text is drawn with: without the no-prefix
  // flag a caption shown with its '&' would measure narrower than it draws.
  std::string text = GetLabelText();
  // An empty caption is measured as a space, so the label keeps the height of one line.
  if (text.empty()) text.push_back(' ');
  HDC screen = GetDC(nullptr);
  {
    TCanvas canvas;
    canvas.SetHandle(screen);
    canvas.Font()->Assign(Font());
    canvas.DrawText(text, r, DrawFlags() | DT_CALCRECT);
    // The canvas gives up the handle before ReleaseDC, so it is not left holding a released device
    // context.
    canvas.SetHandle(nullptr);
  }
  ReleaseDC(nullptr, screen);
  r = TRect{0, 0, r.Width(), r.Height()};
  GrowByBorders(r);
  int left = Left();
  // Keeps the right edge in place: at left 10, going from a width of 100 to 80 moves the label to
  // 30, and the edge stays at 110.
  if (Alignment() == taRightJustify) left += Width() - r.Right;
  SetBounds(left, Top(), r.Right, r.Bottom);
}

void TRzLabel::Paint() {
  TCanvas* c = Canvas();
  TPanelBorderSettings s;
  s.BorderOuter = FBorderOuter;
  s.BorderInner = FBorderInner;
  s.BorderWidth = FBorderWidth;
  s.BorderSides = FBorderSides;
  s.BevelWidth = FBevelWidth;
  s.BorderColor = FBorderColor;
  s.BorderHighlight = FBorderHighlight;
  s.BorderShadow = FBorderShadow;
  s.FlatColor = FFlatColor;
  s.FlatColorAdjustment = FFlatColorAdjustment;
  s.Color = Color();
  s.ParentColor = Parent() ? Parent()->Color() : Color();
  s.Transparent = Transparent();
  TRect r = DrawPanelBorders(c, TRect{0, 0, Width(), Height()}, s);
  c->Brush()->SetColor(Color());
  if (!Transparent()) {
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  if (FRotation == roCurve) DrawArcText(c);
  else {
    TRect t = ClientRect();
    ShrinkByBorders(t, true);
    DrawLabelText(c, t);
  }
  c->Brush()->SetStyle(bsSolid);
}

// Lists the copies in painting order, the text itself last so that it lies on top. Raised puts the
// shadow colour at the lower right and the highlight at the upper left, recessed the other way
// round; LightTextStyle drops the copy in the shadow colour in both cases.
std::vector<std::pair<TColor, TPoint>> TRzLabel::TextPasses() const {
  std::vector<std::pair<TColor, TPoint>> passes;
  const int d = FShadowDepth / 2;
  const bool rotated = FRotation == roFlat && FAngle != 0;
  if (Enabled()) {
    if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
      bool raised = FTextStyle == tsRaised;
      TColor lr = raised ? FShadowColor : FHighlightColor, ul = raised ? FHighlightColor : FShadowColor;
      if (!(raised && FLightTextStyle)) passes.push_back({lr, {1, 1}});
      if (!(!raised && FLightTextStyle)) passes.push_back({ul, {-1, -1}});
    } else if (FTextStyle == tsShadow) {
      passes.push_back({FShadowColor, rotated ? TPoint{d, d} : TPoint{FShadowDepth, FShadowDepth}});
    }
    // Angled text shares the depth with its shadow, each moving half of it in opposite directions.
    // A depth of 4 gives offsets of 2 and -2, and so does 5, because the division is in integers.
    TPoint own = rotated && FTextStyle == tsShadow ? TPoint{-d, -d} : TPoint{0, 0};
    passes.push_back({FCurrentColor, own});
  } else {
    // A disabled label ignores the text style and FCurrentColor, so blinking does not show on it.
    passes.push_back({clBtnHighlight, {1, 1}});
    passes.push_back({clBtnShadow, {0, 0}});
  }
  return passes;
}

TRect TRzLabel::TextPassesReach() const {
  TRect reach{0, 0, 0, 0};
  for (const auto& [color, offset] : TextPasses()) {
    reach.Left = std::max(reach.Left, -offset.X);
    reach.Top = std::max(reach.Top, -offset.Y);
    reach.Right = std::max(reach.Right, offset.X);
    reach.Bottom = std::max(reach.Bottom, offset.Y);
  }
  return reach;
}

void TRzLabel::DrawLabelText(TCanvas* c, TRect t) {
  std::string text = GetLabelText();
  unsigned flags = DrawFlags();
  c->Font()->Assign(Font());
  const int d = FShadowDepth / 2;
  const std::vector<std::pair<TColor, TPoint>> passes = TextPasses();
  const bool rotated = FRotation == roFlat && FAngle != 0;
  if (!rotated) {
    // The copies drawn beside the text go with it wherever the alignment
    // and the layout place it: the text keeps clear of the edges by as much
    // as they reach past it.
    const TRect reach = TextPassesReach();
    t.Left += reach.Left;
    t.Top += reach.Top;
    t.Right -= reach.Right;
    if (Layout() != tlTop) {
      TRect measure = t;
      c->DrawText(text, measure, flags | DT_CALCRECT);
      int offset = Height() - FBorderWidth - measure.Bottom - reach.Bottom;
      OffsetRect(t, 0, Layout() == tlBottom ? offset : offset / 2);
    }
    for (auto& [color, off] : passes) {
      TRect r = t;
      OffsetRect(r, off.X, off.Y);
      c->Font()->SetColor(color);
      c->DrawText(text, r, flags);
    }
    return;
  }
  // Straight text at an angle: a reference point by the angle and the
  // alignment, the text aligned to it by its baseline.
  double a = (FAngle + 90) * Pi / 180;
  int s = FTextStyle == tsShadow ? d : 0;
  // A quarter of the line height, the distance of the baseline from the centre, so that the
  // letters lie on both sides of it. At 45 degrees a stands for 135, and q = 4 moves the point 3
  // right and 3 down, at right angles to the text.
  int q = c->TextHeight("Pp") / 4;
  int w = c->TextWidth(text) + s;
  int h = c->TextHeight("Pp") + s;
  (void)h;
  bool centred = Alignment() == taCenter, right = Alignment() == taRightJustify;
  int x = Width() / 2, y = Height() / 2;
  UINT align = TA_BASELINE;
  // At 90, 180 and 270 the alignment decides where in the box the text starts. Centred at 90
  // degrees, with t.Bottom = 100 and w = 60, y is 100 - 40 / 2 = 80 and the text runs up to 20.
  // Other angles ignore the alignment and centre the text.
  switch (FAngle) {
    case 90:
      x -= Rnd(q * std::cos(a));
      y = centred ? t.Bottom - (t.Bottom - w) / 2 : right ? t.Top + w + s : t.Bottom - s;
      break;
    case 180:
      x = centred ? t.Right - (t.Right - w) / 2 : right ? t.Left + w : t.Right - s;
      y -= h / 4;
      break;
    case 270:
      x -= Rnd(q * std::cos(a));
      y = centred ? (t.Bottom - w) / 2 : right ? t.Bottom - w - s : t.Top + s;
      break;
    default:
      align = TA_CENTER | TA_BASELINE;
      x -= Rnd(q * std::cos(a));
      y += Rnd(q * std::sin(a));
      break;
  }
  HFONT angled = CreateAngledFont(Font(), FAngle);
  HDC dc = c->Handle();
  HGDIOBJ old = SelectObject(dc, angled);
  UINT oldAlign = SetTextAlign(dc, align);
  std::wstring wide = Utf8ToWide(text);
  SetBkMode(dc, TRANSPARENT);
  for (auto& [color, off] : passes) {
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    RECT clip{t.Left, t.Top, t.Right, t.Bottom};
    ExtTextOutW(dc, x + off.X, y + off.Y, ETO_CLIPPED, &clip, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
  }
  SetTextAlign(dc, oldAlign);
  // A font must not be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(angled);
}

// Sets the letters one by one round the centre, clockwise from FAngle: 0 is straight above the
// centre, 90 to its left.
void TRzLabel::DrawArcText(TCanvas* c) {
  std::string text = GetLabelText();
  if (text.empty()) return;
  int b = FBorderWidth, w = Width(), h = Height();
  TPoint centre;
  int rx, ry;
  // In a label of 200 by 100 without a border, cpCenter gives the centre 100,50 with radii 100 and
  // 50, and cpLowerCenter gives 100,100 with radii 100 and 100.
  switch (FCenterPoint) {
    case cpUpperLeft: centre = {b, b}; rx = w - 2 * b; ry = h - 2 * b; break;
    case cpUpperCenter: centre = {w / 2, b}; rx = w / 2 - 2 * b; ry = h - 2 * b; break;
    case cpUpperRight: centre = {w, b}; rx = w - 2 * b; ry = h - 2 * b; break;
    case cpLeftCenter: centre = {b, h / 2}; rx = w - 2 * b; ry = h / 2 - 2 * b; break;
    case cpRightCenter: centre = {w - b, h / 2}; rx = w - 2 * b; ry = h / 2 - 2 * b; break;
    case cpLowerLeft: centre = {b, h - b}; rx = w - 2 * b; ry = h - 2 * b; break;
    case cpLowerCenter: centre = {w / 2, h - b}; rx = w / 2 - 2 * b; ry = h - 2 * b; break;
    case cpLowerRight: centre = {w - b, h - b}; rx = w - 2 * b; ry = h - 2 * b; break;
    default: centre = {w / 2, h / 2}; rx = w / 2 - 2 * b; ry = h / 2 - 2 * b; break;
  }
  // The letter step below divides by rx, so a label too narrow for a radius draws no text.
  if (rx <= 0) return;
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  LOGFONTW lf{};
  GetObjectW(Font()->Handle(), sizeof lf, &lf);
  UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  SetBkMode(dc, TRANSPARENT);
  double theta = FAngle * Pi / 180;
  int th = c->TextHeight("Yy");
  // The spacing as an angle, arc length over radius: a 'w' 10 wide and a radius of 60 give 12 / 60
  // = 0.2 radians, about 11.5 degrees. Narrow letters get the same step.
  double step = (c->TextWidth("w") + 2.0) / rx;
  std::wstring wide = Utf8ToWide(text);
  for (wchar_t ch : wide) {
    int x = centre.X - Rnd(std::sin(theta) * (rx - th));
    int y = centre.Y - Rnd(std::cos(theta) * (ry - th));
    // Windows takes these angles in tenths of a degree, so a theta of pi / 2 becomes 900.
    lf.lfEscapement = lf.lfOrientation = Rnd(theta * 1800 / Pi);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    auto out = [&](TColor color, int dx, int dy) {
      SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
      TextOutW(dc, x + dx, y + dy, &ch, 1);
    };
    // The same copies in the same order as in TextPasses, which is not called here: a change to a
    // text style has to be made in both.
    if (!Enabled()) {
      out(clBtnHighlight, 1, 1);
      out(clBtnShadow, 0, 0);
    } else {
      if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
        bool raised = FTextStyle == tsRaised;
        if (!(raised && FLightTextStyle)) out(raised ? FShadowColor : FHighlightColor, 1, 1);
        if (!(!raised && FLightTextStyle)) out(raised ? FHighlightColor : FShadowColor, -1, -1);
      } else if (FTextStyle == tsShadow) {
        out(FShadowColor, FShadowDepth, FShadowDepth);
      }
      out(FCurrentColor, 0, 0);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    theta -= step;
  }
  SetTextAlign(dc, oldAlign);
}

void TRzLabel::WndProc(TMessage& m) {
  switch (m.Msg) {
    case RZ_ISBLINKING:
      m.Result = FBlinking ? 1 : 0;
      return;
    case RZ_BLINK:
      if (FBlinking) SetBlinkState((m.WParam & 0xFF) != 0);
      return;
    case CM_PARENTCOLORCHANGED:
      if (FInitialisingColor) return;
      break;
    case CM_MOUSEENTER:
      if ((m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this))) &&
          FFlyByEnabled && !ComponentState().Contains(csDesigning)) {
        FSavedFontColor = Font()->Color();
        Font()->SetColor(FFlyByColor);
      }
      break;
    case CM_MOUSELEAVE:
      if ((m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this))) && FFlyByEnabled)
        Font()->SetColor(FSavedFontColor);
      break;
    default: break;
  }
  TLabel::WndProc(m);
  // Runs after TLabel has handled the change. FFontColor is what the label returns to after
  // blinking, so the fly-by colour is kept out of it, as is a colour set while the label blinks.
  if (m.Msg == CM_FONTCHANGED && !ComponentState().Contains(csLoading)) {
    if (!FBlinking && !(FFlyByEnabled && Font()->Color() == FFlyByColor)) FFontColor = FCurrentColor = Font()->Color();
    // Here a font that cannot be turned wins over the angle, while in SetAngle and SetRotation the
    // angle wins and the font is replaced.
    if (FAngle != 0 && !IsTrueTypeFont(Font())) FAngle = 0;
  } else if (m.Msg == CM_TEXTCHANGED) {
    Repaint();
  }
}

}  // namespace tarnel::controls
