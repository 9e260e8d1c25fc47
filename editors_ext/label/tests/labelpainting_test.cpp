// Label painting on memory bitmaps: turned text, bitmap fonts that do not
// turn, alignment, word wrap, the depth effects, the styles, the picture
// fill and transparency that shows the parent's own painting.
#include "editors_ext/label/labelviewinfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/extbase/tests/parentbox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

namespace {

constexpr TColor kLabelParent = 0xF0DCC8;  // the form's colour, which the label takes
constexpr TColor kLabelPaper = 0x00FFFF;   // what the target bitmap holds before painting
constexpr TColor kInk = 0x000080;
constexpr TColor kShadow = 0x008000;

void Grow(TRect& r, const TRect& dot) {
  if (IsRectEmpty(r))
    r = dot;
  else
    UnionRect(r, r, dot);
}

// The box of pixels inside `area` that differ from `background`.
TRect InkIn(TBitmap& bitmap, const TRect& area, TColor background) {
  TRect ink{};
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (bitmap.Canvas()->Pixels(x, y) != background) Grow(ink, {x, y, x + 1, y + 1});
  return ink;
}

bool SamePicture(TBitmap& a, TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas()->Pixels(x, y) != b.Canvas()->Pixels(x, y)) return false;
  return true;
}

class LabelLookTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetColor(kLabelParent);
    Form->SetBounds(0, 0, 400, 300);
    Label = new TcxLabel(Form.get());
    Label->SetParent(Form.get());
    Label->SetAutoSize(false);
    Label->SetBounds(20, 30, 160, 60);
    Label->SetCaption("Label");
    Label->Style()->Font()->SetName("Tahoma");
    Label->Style()->Font()->SetSize(14);
    Label->Style()->Font()->SetColor(kInk);
  }
  // The label of `size` painted into a picture that shows only `part` of it.
  std::unique_ptr<TBitmap> PaintPart(const TSize& size, const TRect& part) {
    auto bitmap = MakeBitmap(part.Width(), part.Height(), kLabelPaper);
    TcxCanvas canvas(bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Label->CreateViewData());
    View = std::make_unique<TcxCustomLabelViewInfo>();
    viewData->Calculate(&canvas, {-part.Left, -part.Top, size.cx - part.Left, size.cy - part.Top}, false, View.get(),
                        {}, 0, {-1, -1});
    View->Paint(&canvas);
    return bitmap;
  }
  // Parts of the label (left, middle, right) painted alone have the pixels
  // the whole label has there.
  void ExpectPartsPaintAsTheWholeLabel() {
    auto whole = Paint();
    for (const TRect& part : {TRect{30, 10, 90, 40}, TRect{100, 20, 160, 60}, TRect{0, 0, 20, 60}}) {
      SCOPED_TRACE(testing::Message() << "part at " << part.Left << "," << part.Top);
      auto shown = PaintPart({160, 60}, part);
      auto expected = MakeBitmap(part.Width(), part.Height(), kLabelPaper);
      expected->Canvas()->CopyRect({0, 0, part.Width(), part.Height()}, whole->Canvas(), part);
      EXPECT_TRUE(SamePicture(*shown, *expected));
    }
  }
  std::unique_ptr<TBitmap> Paint(bool inplaceFocused = false) {
    auto bitmap = MakeBitmap(Label->Width(), Label->Height(), kLabelPaper);
    TcxCanvas canvas(bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Label->CreateViewData());
    View = std::make_unique<TcxCustomLabelViewInfo>();
    if (inplaceFocused) {
      viewData->IsInplace = true;
      viewData->Focused = true;
    }
    viewData->Calculate(&canvas, {0, 0, Label->Width(), Label->Height()}, false, View.get(), {}, 0, {-1, -1});
    if (inplaceFocused) {
      View->Text = "Label";
      View->Transparent = true;
    }
    View->Paint(&canvas);
    return bitmap;
  }
  TFormPtr<TForm> Form;
  TcxLabel* Label = nullptr;
  std::unique_ptr<TcxCustomLabelViewInfo> View;
};

TEST_F(LabelLookTest, PlainTextSitsCentredInTheBackground) {
  auto bitmap = Paint();
  // The label area lies inside the border room the container keeps.
  EXPECT_EQ(View->LabelRect, (TRect{2, 2, 158, 58}));
  EXPECT_EQ(CountColor(*bitmap, View->LabelRect, kLabelPaper), 0);
  TRect ink = InkIn(*bitmap, View->LabelRect, kLabelParent);
  ASSERT_FALSE(IsRectEmpty(ink));
  // Left aligned: the text starts at the left; vertically centred.
  EXPECT_LE(ink.Left, 5);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 30, 4);
  EXPECT_GT(CountColor(*bitmap, ink, kInk), 0);
}

TEST_F(LabelLookTest, HorizontalAlignment) {
  struct Case {
    const char* name;
    TAlignment alignment;
    int left, right;  // where the ink may start and end
  };
  const Case cases[] = {
      {"left", taLeftJustify, 0, 80},
      {"centre", taCenter, 40, 120},
      {"right", taRightJustify, 80, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label->Properties()->Alignment()->SetHorz(c.alignment);
    auto bitmap = Paint();
    TRect ink = InkIn(*bitmap, View->LabelRect, kLabelParent);
    EXPECT_GE(ink.Left, c.left);
    EXPECT_LE(ink.Right, c.right);
  }
}

// An auto-sized label holds every pixel its painting draws: painted with
// room to spare around its text, no ink lies past the auto size.
TEST_F(LabelLookTest, AnAutoSizedLabelHoldsEveryPixelItPaints) {
  struct Case {
    const char* name;
    std::function<void(TcxCustomLabelProperties*)> style;
  };
  const Case cases[] = {
      {"plain", [](TcxCustomLabelProperties*) {}},
      {"raised", [](TcxCustomLabelProperties* p) { p->SetLabelStyle(cxlsRaised); }},
      {"lowered", [](TcxCustomLabelProperties* p) { p->SetLabelStyle(cxlsLowered); }},
      {"outlined", [](TcxCustomLabelProperties* p) { p->SetLabelStyle(cxlsOutLine); }},
      {"outlined with a wide pen",
       [](TcxCustomLabelProperties* p) {
         p->SetLabelStyle(cxlsOutLine);
         p->SetPenWidth(5);
       }},
      {"depth down and right",
       [](TcxCustomLabelProperties* p) {
         p->SetDepth(4);
         p->SetLabelEffect(cxleExtrude);
       }},
      {"depth up and left",
       [](TcxCustomLabelProperties* p) {
         p->SetDepth(4);
         p->SetLabelEffect(cxleExtrude);
         p->SetOrientation(cxoLeftTop);
       }},
      {"raised, right-aligned",
       [](TcxCustomLabelProperties* p) {
         p->SetLabelStyle(cxlsRaised);
         p->Alignment()->SetHorz(taRightJustify);
       }},
      {"lowered, centred",
       [](TcxCustomLabelProperties* p) {
         p->SetLabelStyle(cxlsLowered);
         p->Alignment()->SetHorz(taCenter);
       }},
  };
  Form->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.style(Label->Properties());
    Label->SetCaption("Jumpy Wow");
    Label->SetAutoSize(true);
    Label->SetBounds(20, 30, 1, 1);
    const TSize fit{Label->Width(), Label->Height()};
    Paint();
    const TRect fitArea = View->LabelRect;
    // The text stays where it was when the label grows around it as its
    // alignment places it.
    const int room = 20;
    const TAlignment horz = Label->Properties()->Alignment()->Horz();
    const int left = horz == taRightJustify ? 2 * room : horz == taCenter ? room : 0;
    auto bitmap = MakeBitmap(fit.cx + 2 * room, fit.cy + 2 * room, kLabelPaper);
    TcxCanvas canvas(bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Label->CreateViewData());
    View = std::make_unique<TcxCustomLabelViewInfo>();
    viewData->Calculate(&canvas, {0, 0, fit.cx + 2 * room, fit.cy + 2 * room}, false, View.get(), {}, 0, {-1, -1});
    View->Paint(&canvas);
    TRect ink = InkIn(*bitmap, View->LabelRect, kLabelParent);
    OffsetRect(ink, -left, -room);
    EXPECT_GE(ink.Left, fitArea.Left);
    EXPECT_GE(ink.Top, fitArea.Top);
    EXPECT_LE(ink.Right, fitArea.Right);
    EXPECT_LE(ink.Bottom, fitArea.Bottom);
    Label->SetAutoSize(false);
    Label->Properties()->SetLabelStyle(cxlsNormal);
    Label->Properties()->SetDepth(0);
    Label->Properties()->SetPenWidth(1);
    Label->Properties()->SetOrientation(cxoRightBottom);
    Label->Properties()->SetLabelEffect(cxleNormal);
    Label->Properties()->Alignment()->SetHorz(taLeftJustify);
  }
}

TEST_F(LabelLookTest, TurnedTextByAngle) {
  struct Case {
    const char* name;
    int angle;
    bool upright;  // taller than wide
  };
  const Case cases[] = {{"0", 0, false}, {"90", 90, true}, {"270", 270, true}, {"180", 180, false}};
  Label->SetBounds(20, 30, 120, 120);
  Label->Properties()->Alignment()->SetHorz(taCenter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label->Properties()->SetAngle(c.angle);
    auto bitmap = Paint();
    TRect ink = InkIn(*bitmap, View->LabelRect, kLabelParent);
    SaveForLooking(*bitmap, std::string("label-angle-") + c.name);
    ASSERT_FALSE(IsRectEmpty(ink));
    EXPECT_EQ(ink.Height() > ink.Width(), c.upright);
    // The turned text stays around the middle.
    EXPECT_NEAR((ink.Left + ink.Right) / 2, 60, 12);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 60, 12);
  }
}

TEST_F(LabelLookTest, MinusNinetyDrawsAsTwoSeventy) {
  Label->SetBounds(20, 30, 120, 120);
  Label->Properties()->SetAngle(-90);
  auto minus = Paint();
  Label->Properties()->SetAngle(270);
  auto plus = Paint();
  EXPECT_TRUE(SamePicture(*minus, *plus));
}

TEST_F(LabelLookTest, BitmapFontIgnoresTheAngle) {
  // The first raster face the prefix offers.
  bool found = false;
  for (const char* face : {"System", "Fixedsys", "Small Fonts", "Courier", "MS Serif"}) {
    Label->Style()->Font()->SetName(face);
    Label->Style()->Font()->SetSize(10);
    if ((found = !cxIsTrueTypeFont(Label->Style()->Font()))) break;
  }
  if (!found) GTEST_SKIP() << "no bitmap font in this prefix";
  auto flat = Paint();
  Label->Properties()->SetAngle(90);
  auto turned = Paint();
  EXPECT_TRUE(SamePicture(*flat, *turned));
}

TEST_F(LabelLookTest, WordWrapBreaksIntoRows) {
  Label->SetCaption("one two three four five six");
  Label->SetBounds(20, 30, 70, 120);
  auto single = Paint();
  Label->Properties()->SetWordWrap(true);
  auto wrapped = Paint();
  TRect a = InkIn(*single, View->LabelRect, kLabelParent), b = InkIn(*wrapped, View->LabelRect, kLabelParent);
  EXPECT_GT(b.Height(), 2 * a.Height());
  EXPECT_LE(b.Right, 70);
}

TEST_F(LabelLookTest, DepthEffectsTrailTheText) {
  struct Case {
    const char* name;
    TcxLabelEffect effect;
    TcxLabelOrientation orientation;
    TPoint trail;  // how far the shadow's ink reaches past the text's
  };
  const Case cases[] = {
      {"extrude right bottom", cxleExtrude, cxoRightBottom, {3, 3}},
      {"extrude left", cxleExtrude, cxoLeft, {-3, 0}},
      {"cool top", cxleCool, cxoTop, {0, -3}},
      {"cool right top", cxleCool, cxoRightTop, {3, -3}},
  };
  Label->Properties()->Alignment()->SetHorz(taCenter);
  Label->Properties()->SetDepth(3);
  Label->Properties()->SetShadowedColor(kShadow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label->Properties()->SetLabelEffect(c.effect);
    Label->Properties()->SetOrientation(c.orientation);
    auto bitmap = Paint();
    SaveForLooking(*bitmap, std::string("label-depth-") + c.name);
    // Only ink and shadow pixels count; anti-aliased edges are neither.
    TRect text{}, shadow{};
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x) {
        TColor p = bitmap->Canvas()->Pixels(x, y);
        TRect dot{x, y, x + 1, y + 1};
        if (p == kInk) Grow(text, dot);
        if (p == kShadow) Grow(shadow, dot);
      }
    ASSERT_FALSE(IsRectEmpty(text));
    ASSERT_FALSE(IsRectEmpty(shadow));
    if (c.trail.X > 0) {
      EXPECT_EQ(shadow.Right - text.Right, c.trail.X);
    }
    if (c.trail.X < 0) {
      EXPECT_EQ(shadow.Left - text.Left, c.trail.X);
    }
    if (c.trail.Y > 0) {
      EXPECT_EQ(shadow.Bottom - text.Bottom, c.trail.Y);
    }
    if (c.trail.Y < 0) {
      EXPECT_EQ(shadow.Top - text.Top, c.trail.Y);
    }
  }
}

// A label larger than what shows paints that part alone, the same pixels
// as the whole label has there; a trail so deep that no picture of the
// whole label could be made still paints what shows.
TEST_F(LabelLookTest, ALabelPaintsThePartThatShows) {
  Label->Properties()->SetDepth(30);
  Label->Properties()->SetShadowedColor(kShadow);
  for (TcxLabelEffect effect : {cxleExtrude, cxleFun}) {
    SCOPED_TRACE(effect == cxleExtrude ? "extrude" : "fun");
    Label->Properties()->SetLabelEffect(effect);
    ExpectPartsPaintAsTheWholeLabel();
  }
  Label->Properties()->SetLabelEffect(cxleExtrude);
  Label->Properties()->SetDepth(65535);
  // The text sits at the left edge, halfway down what the trail leaves
  // (y near 2224); its trail runs down and right across the part.
  auto deep = PaintPart({70000, 70000}, {200, 2424, 400, 2524});
  EXPECT_GT(CountColor(*deep, {0, 0, 200, 100}, kShadow), 0);
}

// A transparent label paints only what shows as well: its parent paints
// behind that part alone, the pixels there are the whole label's, and a
// trail too deep for a picture of the whole label still paints over the
// parent's picture.
TEST_F(LabelLookTest, ATransparentLabelPaintsThePartThatShows) {
  AddParentBox(Form.get(), {0, 0, 100, 200}, clRed);
  // A windowless probe over the whole form, in front of the box, that
  // paints nothing and keeps the area it was asked to paint.
  TRect asked{};
  auto* probe = new TPaintBox(Form.get());
  probe->SetParent(Form.get());
  probe->SetBounds(0, 0, 400, 300);
  probe->OnPaint = [probe, &asked](TObject*) {
    RECT box{};
    GetClipBox(probe->Canvas()->Handle(), &box);
    asked = {box.left, box.top, box.right, box.bottom};
  };
  Label->Style()->SetColor(clWhite);
  Label->Properties()->SetTransparent(true);
  Label->Properties()->SetDepth(30);
  Label->Properties()->SetShadowedColor(kShadow);
  auto clipped = [&](const TRect& part) {
    auto bitmap = MakeBitmap(Label->Width(), Label->Height(), kLabelPaper);
    TcxCanvas canvas(bitmap->Canvas());
    IntersectClipRect(bitmap->Canvas()->Handle(), part.Left, part.Top, part.Right, part.Bottom);
    std::unique_ptr<TcxCustomEditViewData> viewData(Label->CreateViewData());
    View = std::make_unique<TcxCustomLabelViewInfo>();
    viewData->Calculate(&canvas, {0, 0, Label->Width(), Label->Height()}, false, View.get(), {}, 0, {-1, -1});
    View->Paint(&canvas);
    return bitmap;
  };
  for (TcxLabelEffect effect : {cxleExtrude, cxleFun}) {
    SCOPED_TRACE(effect == cxleExtrude ? "extrude" : "fun");
    Label->Properties()->SetLabelEffect(effect);
    auto whole = Paint();
    ASSERT_GT(CountColor(*whole, View->LabelRect, clRed), 0);
    ASSERT_GT(CountColor(*whole, View->LabelRect, kShadow), 0);
    for (const TRect& part : {TRect{30, 10, 90, 40}, TRect{100, 20, 160, 60}, TRect{0, 0, 20, 60}}) {
      SCOPED_TRACE(testing::Message() << "part at " << part.Left << "," << part.Top);
      asked = {};
      auto shown = clipped(part);
      auto expected = MakeBitmap(Label->Width(), Label->Height(), kLabelPaper);
      expected->Canvas()->CopyRect(part, whole->Canvas(), part);
      EXPECT_TRUE(SamePicture(*shown, *expected));
      // The parent was asked for the part of the label area that shows,
      // where the label sits on it.
      TRect shows{};
      IntersectRect(shows, part, View->LabelRect);
      OffsetRect(shows, Label->Left(), Label->Top());
      EXPECT_EQ(asked, shows);
    }
  }
  Label->Properties()->SetLabelEffect(cxleExtrude);
  Label->Properties()->SetDepth(65535);
  auto deep = PaintPart({70000, 70000}, {200, 2424, 400, 2524});
  EXPECT_GT(CountColor(*deep, {0, 0, 200, 100}, kShadow), 0);
  EXPECT_GT(CountColor(*deep, {0, 0, 200, 100}, clRed) + CountColor(*deep, {0, 0, 200, 100}, kLabelParent), 0);
  EXPECT_EQ(CountColor(*deep, {0, 0, 200, 100}, clWhite), 0);
}

TEST_F(LabelLookTest, FunEffectFadesTowardsTheBackground) {
  Label->Properties()->SetDepth(4);
  Label->Properties()->SetLabelEffect(cxleFun);
  Label->Properties()->SetShadowedColor(clBlack);
  Label->Style()->SetColor(clWhite);
  auto bitmap = Paint();
  // The nearest copy is black, the farthest three quarters of the way to white.
  EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, clBlack), 0);
  EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, 0xBFBFBF), 0);
}

TEST_F(LabelLookTest, StylesUseTheirColours) {
  struct Case {
    const char* name;
    TcxLabelStyle style;
    TColor present, absent;
  };
  const Case cases[] = {
      {"raised", cxlsRaised, ColorToRGB(clBtnHighlight), clNone},
      {"lowered", cxlsLowered, ColorToRGB(clBtnShadow), kInk},
      {"outline", cxlsOutLine, kInk, clNone},
  };
  Label->Style()->SetColor(clYellow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label->Properties()->SetLabelStyle(c.style);
    auto bitmap = Paint();
    EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, c.present), 0);
    if (c.absent != clNone) {
      EXPECT_EQ(CountColor(*bitmap, {0, 0, 160, 60}, c.absent), 0);
    }
  }
}

// An outline pen of any width paints: one far wider than the picture
// paints as one just wide enough to cover it.
TEST_F(LabelLookTest, AnOutlinePenWiderThanThePicturePaintsAsOneThatCoversIt) {
  Label->Properties()->SetLabelStyle(cxlsOutLine);
  Label->Properties()->SetPenWidth(2 * (160 + 60));
  auto covering = Paint();
  Label->Properties()->SetPenWidth(1000000);
  auto huge = Paint();
  EXPECT_TRUE(SamePicture(*covering, *huge));
  EXPECT_GT(CountColor(*huge, {0, 0, 160, 60}, kInk), 0);
}

// An outline pen paints in a part of the label what it paints there in
// the whole label, whether it reaches all of the part, some or none; on a
// label far larger than the part, a pen that reaches all of it fills it
// and one that reaches none leaves it alone.
TEST_F(LabelLookTest, AnOutlinePenPaintsThePartAsTheWholeLabel) {
  Label->Properties()->SetLabelStyle(cxlsOutLine);
  for (int pen : {1, 9, 41, 120, 440}) {
    SCOPED_TRACE(testing::Message() << "pen " << pen);
    Label->Properties()->SetPenWidth(pen);
    ExpectPartsPaintAsTheWholeLabel();
  }
  // The text sits at the left edge, halfway down (y near 35000).
  Label->Properties()->SetPenWidth(1000000);
  auto covered = PaintPart({70000, 70000}, {0, 0, 200, 100});
  // The label area starts inside the border room.
  TRect inside{};
  IntersectRect(inside, View->LabelRect, {0, 0, 200, 100});
  ASSERT_FALSE(IsRectEmpty(inside));
  EXPECT_EQ(CountColor(*covered, inside, kInk), inside.Width() * inside.Height());
  Label->Properties()->SetPenWidth(2000);
  auto clear = PaintPart({70000, 70000}, {0, 0, 200, 100});
  EXPECT_EQ(CountColor(*clear, {0, 0, 200, 100}, kInk), 0);
  EXPECT_EQ(CountColor(*clear, inside, kLabelParent), inside.Width() * inside.Height());
}

TEST_F(LabelLookTest, PictureFillsTheLetters) {
  Label->SetCaption("WWWW");
  Label->Style()->Font()->SetSize(24);
  Label->Style()->Font()->SetStyle({fsBold});
  auto glyph = MakeBitmap(4, 4, clLime);
  Label->Properties()->SetGlyph(glyph.get());
  auto bitmap = Paint();
  EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, clLime), 50);
  EXPECT_EQ(CountColor(*bitmap, {0, 0, 160, 60}, kInk), 0);
}

TEST_F(LabelLookTest, TransparentLabelShowsWhatTheParentPaints) {
  // A windowless box of the form's behind the label's left half.
  AddParentBox(Form.get(), {0, 0, 100, 200}, clRed);
  Label->Style()->SetColor(clWhite);
  Label->Properties()->SetTransparent(true);
  Label->SetCaption("");
  auto bitmap = Paint();
  // The label at x 20..180 over the box at x 0..100.
  EXPECT_TRUE(AreaHasColor(*bitmap, {2, 2, 80, 58}, clRed));
  EXPECT_TRUE(AreaHasColor(*bitmap, {80, 2, 158, 58}, kLabelParent));
  EXPECT_EQ(CountColor(*bitmap, {0, 0, 160, 60}, clWhite), 0);

  // With text, the text still lands on the parent's picture.
  Label->SetCaption("Label");
  bitmap = Paint();
  EXPECT_EQ(CountColor(*bitmap, {0, 0, 160, 60}, clWhite), 0);
  EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, kInk), 0);
  EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, kLabelParent), 0);
}

TEST_F(LabelLookTest, FocusedInplaceLabelPaintsItsBackground) {
  Label->Style()->SetColor(clWhite);
  auto bitmap = Paint(true);
  EXPECT_EQ(CountColor(*bitmap, {0, 0, 160, 60}, kLabelPaper), 0);
  EXPECT_GT(CountColor(*bitmap, {0, 0, 160, 60}, clWhite), 0);
}

} // namespace
