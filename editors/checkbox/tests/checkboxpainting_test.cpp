// Check box layout and drawing: where the check and the caption go, the
// check in the standard, flat, ultra-flat and themed looks, glyph images,
// and the themed and classic states.
#include "editors/checkbox/checkboxpainting.h"

#include <gtest/gtest.h>

#include <memory>

#include "editors/checkbox/checkbox.h"
#include "editors/checkbox/checkboxviewinfo.h"
#include "editors/painting/editorparts.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// TColor is 0xBBGGRR, so this is red 0xC8, green 0xDC and blue 0xF0.
constexpr TColor kParent = 0xF0DCC8;  // the form's colour, which the box takes

// A check box on a form, calculated and painted into a memory bitmap of
// its size.
class CheckBoxLookTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetColor(kParent);
    Box = new TcxCheckBox(Form.get());
    Box->SetParent(Form.get());
    // AutoSize goes off before the bounds are set; otherwise the box would fit its own height, and
    // the rectangles below, worked out for 21 pixels, would not hold.
    Box->SetAutoSize(false);
    Box->SetBounds(0, 0, 121, 21);
    Box->Properties()->SetCaption("Caption");
  }
  // Sets the look and the state on the box, then works without its window: a view data made by the
  // box calculates a new View, and View paints into a new bitmap. Mouse, shift and button are
  // arguments and are not read from the real mouse. The default point (-1, -1) lies outside the
  // box, so nothing is hot.
  void Paint(TcxLookAndFeelKind kind, bool native, TcxCheckBoxState state, TPoint mouse = {-1, -1},
             TShiftState shift = {}, int button = 0) {
    Box->Style()->LookAndFeel()->SetKind(kind);
    Box->Style()->LookAndFeel()->SetNativeStyle(native);
    Box->SetState(state);
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetSize(Box->Width(), Box->Height());
    Canvas = std::make_unique<TcxCanvas>(Bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Box->CreateViewData());
    View = std::make_unique<TcxCustomCheckBoxViewInfo>();
    // Set before Calculate, which is given no edit value from which it could take the state.
    View->State = state;
    viewData->Calculate(Canvas.get(), {0, 0, Box->Width(), Box->Height()}, false, View.get(), shift, button, mouse);
    View->Paint(Canvas.get());
  }
  TColor At(int x, int y) { return Bitmap->Canvas()->Pixels(x, y); }
  int Count(const TRect& r, TColor color) { return CountColor(*Bitmap, r, color); }
  // Works on its own copy of the rectangle. Shrunk by 2, a classic check loses its two frame
  // pixels on each side and leaves the inside.
  static TRect Deflated(TRect r, int by) {
    InflateRect(r, -by, -by);
    return r;
  }
  TFormPtr<TForm> Form;
  TcxCheckBox* Box = nullptr;
  std::unique_ptr<TBitmap> Bitmap;
  // Draws on Bitmap's canvas, so it is declared after Bitmap and destroyed before it.
  std::unique_ptr<TcxCanvas> Canvas;
  std::unique_ptr<TcxCustomCheckBoxViewInfo> View;
};

TEST_F(CheckBoxLookTest, CheckAndCaptionPlacesByAlignment) {
  // One image of the system's check box bitmap (13 by 13 on Windows, one
  // pixel wider under Wine).
  const TSize check = cxGetSystemCheckBoxSize();
  struct Case {
    const char* name;
    TAlignment alignment;
    TRect check;
    TRect text;
  };
  // Client rectangle (2, 2, 119, 19); the check area 2 pixels inside it:
  // (4, 4, 117, 17), 13 high, so the check's top is 4.
  const int centre = 4 + (113 - check.cx) / 2;
  // With a 13-pixel check, the left case puts the check at 4 to 17 and starts the text at 17 + 3 =
  // 20. On the right the check starts at 117 - 13 = 104 and the text ends at 101. Centred, the
  // check starts at 4 + 100 / 2 = 54 and the caption gets no rectangle.
  const Case cases[] = {
      {"left", taLeftJustify, {4, 4, 4 + check.cx, 4 + check.cy}, {4 + check.cx + 3, 4, 117, 17}},
      {"right", taRightJustify, {117 - check.cx, 4, 117, 4 + check.cy}, {4, 4, 117 - check.cx - 3, 17}},
      {"centre", taCenter, {centre, 4, centre + check.cx, 4 + check.cy}, {}},
  };
  // The tops and bottoms above hold for a check that just fills the 13 pixels of the area, so with
  // another height the cases would mean nothing.
  ASSERT_EQ(check.cy, 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box->Properties()->SetHorzAlignment(c.alignment);
    Paint(lfStandard, false, cbsUnchecked);
    EXPECT_EQ(View->CheckBoxRect, c.check);
    EXPECT_EQ(View->TextRect, c.text);
    EXPECT_EQ(View->TextFlags, c.alignment == taCenter ? 612u : 609u);
  }
}

TEST_F(CheckBoxLookTest, ClassicLooksFrameTheCheck) {
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    TPoint mouse;
    // The corner pixel at the check's top left and the one a step inside it, then the same two at
    // the bottom right. Together they tell the frames apart.
    TColor outer, second, lastOuter, lastSecond;
  };
  // Standard and flat differ only in the second pixel at the top left, dark against button face.
  // Ultra-flat has a single line one pixel in, with the parent's colour outside it, and just the
  // colour of that line changes under the mouse.
  const Case cases[] = {
      {"standard", lfStandard, {-1, -1}, clBtnShadow, cl3DDkShadow, clBtnHighlight, clBtnFace},
      {"flat", lfFlat, {-1, -1}, clBtnShadow, clBtnFace, clBtnHighlight, clBtnFace},
      {"ultra-flat", lfUltraFlat, {-1, -1}, kParent, clBtnShadow, kParent, clBtnShadow},
      {"ultra-flat under the mouse", lfUltraFlat, {60, 10}, kParent, clHighlight, kParent, clHighlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TcxCheckBoxState state : {cbsUnchecked, cbsChecked}) {
      Paint(c.kind, false, state, c.mouse);
      const TRect& r = View->CheckBoxRect;
      TSize check = cxGetSystemCheckBoxSize();
      ASSERT_EQ(r, (TRect{4, 4, 4 + check.cx, 4 + check.cy}));
      // A bitmap's pixels are plain RGB, so system colours such as clBtnShadow have to be resolved
      // before they are compared.
      EXPECT_EQ(At(r.Left, r.Top), ColorToRGB(c.outer));
      EXPECT_EQ(At(r.Left + 1, r.Top + 1), ColorToRGB(c.second));
      EXPECT_EQ(At(r.Right - 1, r.Bottom - 1), ColorToRGB(c.lastOuter));
      EXPECT_EQ(At(r.Right - 2, r.Bottom - 2), ColorToRGB(c.lastSecond));
      // Inside: the window colour, with the mark only when checked.
      TRect inside = Deflated(r, 2);
      // Only the presence of a colour is tested, not a number of pixels, because the shape of the
      // mark is the system's.
      EXPECT_GT(Count(inside, ColorToRGB(clWindow)), 0);
      EXPECT_EQ(Count(inside, ColorToRGB(clWindowText)) > 0, state == cbsChecked);
      // The background around the check is the parent's colour; the
      // caption is drawn beside it.
      EXPECT_EQ(At(2, 2), ColorToRGB(kParent));
      EXPECT_GT(Count(View->TextRect, ColorToRGB(clWindowText)), 0);
    }
  }
}

TEST_F(CheckBoxLookTest, PressedAndDisabledChecksLookSo) {
  // The point (60, 10) is on the caption and not on the check, so this also shows that a press
  // anywhere on the box presses the check.
  Paint(lfStandard, false, cbsChecked, {60, 10}, {ssLeft}, 1);
  EXPECT_EQ(View->CheckBoxButtonState, cxCheckPressed);
  TRect inside = Deflated(View->CheckBoxRect, 2);
  EXPECT_GT(Count(inside, ColorToRGB(clBtnFace)), 0);
  EXPECT_EQ(Count(inside, ColorToRGB(clWindow)), 0);
  // The disabled look comes from the control itself, whatever the mouse arguments say. The check
  // is still checked, but its mark is no longer drawn in the window text colour.
  Box->SetEnabled(false);
  Paint(lfStandard, false, cbsChecked);
  EXPECT_EQ(View->CheckBoxButtonState, cxCheckDisabled);
  EXPECT_EQ(View->BackgroundColor, clBtnFace);
  EXPECT_EQ(Count(Deflated(View->CheckBoxRect, 2), ColorToRGB(clWindowText)), 0);
}

TEST_F(CheckBoxLookTest, ThemedCheckIsTheThemesButtonPart) {
  TFakeThemeLibrary library;
  // Chosen unlike the system's 13 pixels high, so that the check's rectangle shows whose size was
  // taken.
  library.PartSize = {15, 15};
  struct Case {
    const char* name;
    TcxCheckBoxState state;
    TPoint mouse;
    int nativeState;
  };
  const Case cases[] = {
      {"unchecked", cbsUnchecked, {-1, -1}, 1},
      {"checked and hot", cbsChecked, {60, 10}, 6},
      {"grayed", cbsGrayed, {-1, -1}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library.Calls.clear();
    // The client rectangle (2, 2, 119, 19) is 17 high, so a check of 15 starts at 2 + (17 - 15) /
    // 2 = 3 and ends at 18.
    Paint(lfStandard, true, c.state, c.mouse);
    // The theme's size, and no extra room inside the client rectangle.
    EXPECT_EQ(View->CheckBoxRect, (TRect{2, 3, 17, 18}));
    std::vector<TThemeCall> checks;
    // The painting may ask the theme for other parts too, so the calls are narrowed to the Button
    // class before exactly one is expected.
    for (const TThemeCall& call : library.CallsOf("DrawThemeBackground"))
      if (call.ClassName == L"Button") checks.push_back(call);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].Part, 3);
    EXPECT_EQ(checks[0].State, c.nativeState);
    EXPECT_EQ(checks[0].Rect, View->CheckBoxRect);
  }
}

TEST(CheckBoxRoutines, NativeAndClassicStates) {
  struct Case {
    const char* name;
    int state, buttonState, nullStyle;
    int native;
    unsigned flags;
  };
  // The native states run in fours, normal, hot, pressed and disabled, for unchecked, checked and
  // grayed in turn: 4 * state + buttonState + 1. Checked and pressed gives 4 + 2 + 1 = 7, disabled
  // grayed 8 + 3 + 1 = 12. The null style can move a grayed check to the unchecked group:
  // nssInactive gives that group's disabled state, 4, even when hot.
  const Case cases[] = {
      {"unchecked", cbsUnchecked, cxCheckNormal, nssGrayedChecked, 1, DFCS_BUTTONCHECK},
      {"checked pressed", cbsChecked, cxCheckPressed, nssGrayedChecked, 7, DFCS_CHECKED | DFCS_PUSHED},
      {"grayed checked", cbsGrayed, cxCheckHot, nssGrayedChecked, 10, DFCS_BUTTON3STATE | DFCS_CHECKED},
      {"grayed inactive", cbsGrayed, cxCheckHot, nssInactive, 4, DFCS_BUTTON3STATE | DFCS_INACTIVE},
      {"grayed as unchecked", cbsGrayed, cxCheckNormal, nssUnchecked, 1, DFCS_BUTTON3STATE},
      {"disabled unchecked", cbsUnchecked, cxCheckDisabled, nssGrayedChecked, 4,
       DFCS_BUTTON3STATE | DFCS_PUSHED | DFCS_INACTIVE},
      {"disabled grayed", cbsGrayed, cxCheckDisabled, nssGrayedChecked, 12,
       DFCS_BUTTON3STATE | DFCS_PUSHED | DFCS_CHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxGetNativeCheckState(true, c.state, c.buttonState, c.nullStyle), c.native);
    // Without visual styles the answer is 0, which is no theme state, since those start at 1.
    EXPECT_EQ(cxGetNativeCheckState(false, c.state, c.buttonState, c.nullStyle), 0);
    EXPECT_EQ(cxGetCheckFrameControlFlags(c.state, c.buttonState, c.nullStyle, false), c.flags);
    EXPECT_EQ(cxGetCheckFrameControlFlags(c.state, c.buttonState, c.nullStyle, true), c.flags | DFCS_FLAT);
  }
}

TEST_F(CheckBoxLookTest, GlyphImagesByStateAndCount) {
  // Image i of the glyph is filled with colour i; image 0 holds the
  // transparent colour.
  const TColor colours[] = {0x000010, 0x000020, 0x000030, 0x000040, 0x000050, 0x000060};
  struct Case {
    const char* name;
    int count;
    TcxCheckBoxState state;
    bool pressed;
    TColor expected;
  };
  // With three images there is one for each state, so a pressed checked box still shows image 1.
  // With six, the pressed check has an image of its own, number 4.
  const Case cases[] = {
      {"six images, pressed checked", 6, cbsChecked, true, colours[4]},
      {"three images, pressed checked", 3, cbsChecked, true, colours[1]},
      {"three images, grayed", 3, cbsGrayed, false, colours[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap glyph;
    glyph.SetSize(10 * c.count, 10);
    for (int i = 0; i < c.count; ++i) {
      glyph.Canvas()->Brush()->SetColor(colours[i]);
      // Image i covers x from 10 * i up to 10 * i + 10, so image 4 lies at 40 to 50.
      glyph.Canvas()->FillRect({10 * i, 0, 10 * i + 10, 10});
    }
    Box->Properties()->SetGlyph(&glyph);
    Box->Properties()->SetGlyphCount(c.count);
    if (c.pressed)
      Paint(lfStandard, false, c.state, {60, 10}, {ssLeft}, 1);
    else
      Paint(lfStandard, false, c.state);
    // The check is as wide as one image, not as the whole strip of 30 or 60 pixels.
    EXPECT_EQ(View->CheckBoxRect.Width(), 10);
    TPoint centre{View->CheckBoxRect.Left + 5, View->CheckBoxRect.Top + 5};
    EXPECT_EQ(At(centre.X, centre.Y), c.expected);
  }
}

} // namespace
