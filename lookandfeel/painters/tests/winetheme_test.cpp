// Smoke tests of themed painting with the system's own visual styles (the
// test prefix has Wine's light theme active): every themed operation draws
// something, and not what the standard look draws.
#include <gtest/gtest.h>

#include "lookandfeel/containers/container.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/tests/painttesting.h"
#include "lookandfeel/painters/themedpainter.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;

namespace {

// Paints with the real visual styles and compares the result with the standard look, first by
// calling painter classes on bare surfaces and then by rendering live controls in a form. The
// tests share a fixture that skips them where no theme is active. SameSurfacePixels stops at the
// first difference and walks the size of the first surface, so the second must be at least as
// large.
bool SameSurfacePixels(TPaintSurface& a, TPaintSurface& b) {
  for (int y = 0; y < a.Bitmap->Height(); ++y)
    for (int x = 0; x < a.Bitmap->Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

class WineThemeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without active styles reports
    // a skip and not a failure.
    if (!dxThemesAvailable()) GTEST_SKIP() << "the system's visual styles are not active here";
  }
};

} // namespace

TEST_F(WineThemeTest, ThemedOperationsDrawTheirOwnLook) {
  // The operations are called on the class objects that StaticClass returns, so no painter
  // instance has to be made.
  auto themed = &TcxWinXPLookAndFeelPainter::StaticClass();
  auto standard = &TcxStandardLookAndFeelPainter::StaticClass();
  using TOp = std::function<void(TcxCustomLookAndFeelPainterClass, TcxCanvas*)>;
  // Each entry is a generic lambda that runs once for each painter with the same arguments, so a
  // difference in the pictures can only come from the painter. The rectangles must stay inside the
  // 64 by 26 surfaces made below.
  std::vector<std::pair<const char*, TOp>> ops = {
      {"push button", [](auto p, auto c) { p->DrawPushButton(c, Rect(2, 2, 60, 24), cxbsNormal); }},
      {"check box", [](auto p, auto c) { p->DrawCheckBox(c, Rect(2, 2, 15, 15), true, cxbsNormal); }},
      {"radio button", [](auto p, auto c) { p->DrawRadioButton(c, 2, 2, cxbsNormal, true, false, clDefault); }},
      {"header", [](auto p, auto c) {
         p->DrawHeader(c, Rect(0, 0, 60, 20), Rect(3, 2, 57, 18), {}, cxBordersAll, cxbsNormal, taLeftJustify,
                       vaCenter, false, false, "Name", nullptr, clBtnText, clBtnFace);
       }},
      {"scroll arrow", [](auto p, auto c) { p->DrawScrollBarPart(c, false, Rect(0, 0, 17, 17), sbpLineUp, cxbsNormal); }},
      {"scroll thumb", [](auto p, auto c) { p->DrawScrollBarPart(c, true, Rect(0, 0, 60, 17), sbpThumbnail, cxbsNormal); }},
      {"drop-down", [](auto p, auto c) { p->DrawDropDownButton(c, Rect(0, 0, 17, 20), cxbsNormal, false); }},
      {"expand glyph", [](auto p, auto c) { p->DrawExpandGlyph(c, Rect(2, 2, 11, 11), clDefault, false); }},
  };
  for (auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    // Fuchsia serves as the untouched background: a pixel of another colour counts as drawn.
    TPaintSurface a(64, 26, clFuchsia), b(64, 26, clFuchsia);
    op(themed, a.Canvas.get());
    op(standard, b.Canvas.get());
    // The comparison below would also pass if the themed painter drew nothing and the standard one
    // drew something, so the ink is checked separately.
    EXPECT_FALSE(IsRectEmpty(a.InkBounds(clFuchsia)));
    EXPECT_FALSE(SameSurfacePixels(a, b));
    a.Save(std::string("winetheme_") + name);
  }
}

TEST_F(WineThemeTest, NativeControlsPaintThroughTheTheme) {
  auto form = MakeForm<TForm>();
  form->SetBounds(40, 40, 300, 200);
  // The form is passed as the owner of both controls, so the test does not delete them.
  auto* bar = new TcxScrollBar(form.get());
  bar->SetParent(form.get());
  bar->SetBounds(10, 10, 200, 17);
  bar->SetScrollParams(0, 100, 30, 20);
  auto* container = new TcxContainer(form.get());
  container->SetParent(form.get());
  container->SetBounds(10, 50, 120, 30);
  form->Show();
  PumpMessages();
  // Rendered before the native style is set, since both pictures come from the same control.
  auto plainBar = RenderControl(bar);
  bar->LookAndFeel()->SetNativeStyle(true);
  EXPECT_TRUE(bar->LookAndFeel()->GetPainter()->IsNativePainter());
  auto themedBar = RenderControl(bar);
  int differing = 0;
  // Row 8 is the middle of the 17 pixel high bar, so the scan crosses its arrows, thumb and track.
  // One differing pixel is enough, which leaves the test free of the exact look of the theme.
  for (int x = 0; x < 200; ++x)
    if (plainBar->Canvas()->Pixels(x, 8) != themedBar->Canvas()->Pixels(x, 8)) ++differing;
  EXPECT_GT(differing, 0);
  container->Style()->LookAndFeel()->SetNativeStyle(true);
  // The view info is read only after this refresh, which follows the change of style.
  container->RefreshAtCursor();
  EXPECT_TRUE(container->ViewInfo()->NativeStyle);
  auto picture = RenderControl(container);
  // Column 60 and row 15 are the centre of the 120 by 30 container, away from its border. Rgb is
  // applied to both sides because a TColor may name a system colour instead of holding its
  // components.
  EXPECT_EQ(Rgb(picture->Canvas()->Pixels(60, 15)), Rgb(container->Color()));
}
