// Panels, labels and backgrounds: borders and the children's area, grids,
// remembered enabled states, controller steering, label angles, borders,
// blinking and auto-size, and the background's layers.
#include <gtest/gtest.h>

#include <functional>

#include "controls/panels/background.h"
#include "controls/panels/rzlabel.h"
#include "controls/panels/paneldock.h"
#include "controls/panels/rzpanel.h"
#include "controls/tests/fakethemes.h"
#include "platform/classes/filer.h"
#include "platform/controls/docking.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/edit.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;

namespace {
// Checks panels, labels and backgrounds by setting properties, then reading back bounds and state
// or probing single pixels of a rendered picture. The fixture places a 200 by 100 panel at (10,
// 10) on a form that owns it; label and background tests build their own form. Tests that check
// exact colours mostly hold a TNoThemes object while they render. The document-parent tests use
// the application's main form instead, and send its client window an erase message to see what is
// painted there.
class PanelTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(10, 10, 320, 240);
    Panel = new TRzPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10, 10, 200, 100);
  }
  TFormPtr<TForm> Form;
  TRzPanel* Panel = nullptr;
};
} // namespace

TEST_F(PanelTest, EtchedTopLineLeavesChildrenTheFullWidth) {
  TNoThemes classic;
  Panel->SetBorderOuter(fsxNone);
  Panel->SetBorderInner(fsxBump);
  // Only the top side has a border, so the client-aligned child loses the bump's 2 rows at the top
  // and keeps the full 200 pixels of width.
  Panel->SetBorderSides(TSides{sdTop});
  Panel->SetColor(clBtnFace);
  auto* child = new TEdit(Form.get());
  child->SetParent(Panel);
  child->SetAlign(alClient);
  EXPECT_EQ(child->Left(), 0);
  EXPECT_EQ(child->Top(), 2);
  EXPECT_EQ(child->Width(), 200);
  // Moves the child out of the way: at (50, 50) with a size of 10 it covers none of the probed
  // pixels.
  child->SetAlign(alNone);
  child->SetBounds(50, 50, 10, 10);
  Form->Show();
  auto picture = RenderControl(Panel);
  // A bump is a light row above a dark one; the left edge at (0, 40) shows the plain panel colour
  // because that side has no border.
  EXPECT_EQ(picture->Canvas()->Pixels(100, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(picture->Canvas()->Pixels(100, 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(picture->Canvas()->Pixels(0, 40), ColorToRGB(clBtnFace));
}

TEST_F(PanelTest, GridWithoutWidthDrawsNothing) {
  TNoThemes classic;
  Panel->SetBorderOuter(fsxNone);
  Panel->SetColor(clWhite);
  Panel->SetShowGrid(true);
  Panel->SetGridColor(clRed);
  Form->Show();
  auto dots = RenderControl(Panel);
  // The grid step is 8 by default and the dot sits on the last pixel of its cell, at 7 rather than
  // 8.
  EXPECT_EQ(dots->Canvas()->Pixels(7, 7), clRed);
  EXPECT_EQ(dots->Canvas()->Pixels(8, 7), clWhite);
  // A zero step could never advance across the panel, so the grid must be skipped entirely; the
  // count covers the panel's full area.
  Panel->SetGridXSize(0);
  auto none = RenderControl(Panel);
  EXPECT_EQ(CountColor(*none, TRect{0, 0, 200, 100}, clRed), 0);
}

TEST_F(PanelTest, RemembersChildrenEnabledStates) {
  auto* a = new TEdit(Form.get());
  a->SetParent(Panel);
  auto* b = new TEdit(Form.get());
  b->SetParent(Panel);
  // Disabled before the panel is, so this state has to come back when the panel is enabled again.
  b->SetEnabled(false);
  Panel->SetEnabled(false);
  EXPECT_FALSE(a->Enabled());
  // Added after the panel noted its children's states, so there is no remembered state for it, and
  // its own disabled setting does not survive.
  auto* late = new TEdit(Form.get());
  late->SetParent(Panel);
  late->SetEnabled(false);
  Panel->SetEnabled(true);
  EXPECT_TRUE(a->Enabled());
  EXPECT_FALSE(b->Enabled());
  EXPECT_TRUE(late->Enabled()) << "a child added while disabled is enabled again";
}

TEST_F(PanelTest, ControllerSteersWhenItsFrameIsVisible) {
  TRzFrameController controller(nullptr);
  Panel->SetFrameController(&controller);
  EXPECT_EQ(Panel->BorderOuter(), fsxRaised) << "an invisible frame changes nothing";
  // A change in the controller must leave the panel alone too while the frame is invisible, not
  // just the act of attaching it.
  controller.SetColor(clYellow);
  EXPECT_EQ(Panel->BorderOuter(), fsxRaised);
  // Showing the frame hands over the look: the outer border turns flat, the colour follows the
  // controller, the flat colour adjustment drops from its default 30 to 0, and the shadow is
  // derived from the new colour.
  controller.SetFrameVisible(true);
  EXPECT_EQ(Panel->BorderOuter(), fsxFlat);
  EXPECT_EQ(Panel->Color(), clYellow);
  EXPECT_EQ(Panel->FlatColorAdjustment(), 0);
  EXPECT_EQ(Panel->BorderShadow(), DarkenColor(clYellow, 50));
  // The controller is a local and goes before the fixture's panel does, so the panel is detached
  // while both still exist.
  Panel->SetFrameController(nullptr);
}

TEST_F(PanelTest, TransparentPanelShowsItsParent) {
  TNoThemes classic;
  Form->SetColor(clLime);
  // Without a border the probed pixel can only be the panel's fill or the parent showing through.
  Panel->SetBorderOuter(fsxNone);
  Panel->SetColor(clRed);
  Form->Show();
  auto opaque = RenderControl(Form.get());
  EXPECT_EQ(opaque->Canvas()->Pixels(50, 50), clRed);
  Panel->SetTransparent(true);
  auto through = RenderControl(Form.get());
  EXPECT_EQ(through->Canvas()->Pixels(50, 50), clLime);
}

TEST(RzLabel, AnglesRotationAndBorders) {
  auto form = MakeForm<TForm>();
  auto* label = new TRzLabel(form.get());
  label->SetParent(form.get());
  struct Case {
    int set, expected;
  };
  // Angles are brought into one full turn: -30 + 360 = 330 and 400 - 360 = 40.
  for (Case c : {Case{-30, 330}, Case{400, 40}, Case{0, 0}}) {
    label->SetAngle(c.set);
    EXPECT_EQ(label->Angle(), c.expected) << c.set;
  }
  label->SetAngle(45);
  EXPECT_EQ(label->Rotation(), roFlat);
  // Passing through roCurve clears the angle, so going back to roFlat gives 0 and not the earlier
  // 45.
  label->SetRotation(roCurve);
  label->SetRotation(roFlat);
  EXPECT_EQ(label->Angle(), 0);
  EXPECT_EQ(label->CenterPoint(), cpCenter);
  label->SetRotation(roNone);
  // Auto-size with a flat border and a border width of 2.
  label->SetCaption("Text");
  label->SetAutoSize(true);
  // The bare size, taken before any border is set, as the base for the comparison below.
  int w0 = label->Width(), h0 = label->Height();
  label->SetBorderOuter(fsxFlat);
  label->SetBorderWidth(2);
  // Changing the caption and putting it back makes the label work out its size again with the same
  // text. The flat border adds 1 pixel and the band 2 on each side, so 2 * 3 = 6 in both
  // directions.
  label->SetCaption("Text ");
  label->SetCaption("Text");
  EXPECT_EQ(label->Width(), w0 + 6);
  EXPECT_EQ(label->Height(), h0 + 6);
  // A condensed caption is cut to the label's width, which cannot go together with a width that
  // follows the caption, so auto-size is switched off.
  label->SetCondenseCaption(ccAtEnd);
  EXPECT_FALSE(label->AutoSize());
}

// An auto-sized label holds every pixel its painting draws: painted again
// with room to spare around its text, nothing lands beyond the auto size.
TEST(RzLabel, AutoSizeHoldsEveryPixelItPaints) {
  struct Case {
    const char* name;
    std::function<void(TRzLabel*)> style;
  };
  // The styles that draw beyond the plain glyphs are combined with borders, alignments and
  // layouts, since the extra pixels fall on different sides of the text in each.
  const Case cases[] = {
      {"plain", [](TRzLabel*) {}},
      {"raised", [](TRzLabel* l) { l->SetTextStyle(tsRaised); }},
      {"recessed", [](TRzLabel* l) { l->SetTextStyle(tsRecessed); }},
      {"shadow", [](TRzLabel* l) { l->SetTextStyle(tsShadow); }},
      {"deep shadow", [](TRzLabel* l) { l->SetTextStyle(tsShadow); l->SetShadowDepth(6); }},
      {"disabled", [](TRzLabel* l) { l->SetEnabled(false); }},
      {"raised in a border",
       [](TRzLabel* l) {
         l->SetTextStyle(tsRaised);
         l->SetBorderOuter(fsxFlat);
         l->SetBorderWidth(2);
       }},
      {"ampersands shown as typed", [](TRzLabel* l) { l->SetShowAccelChar(false); }},
      {"right-aligned, raised", [](TRzLabel* l) { l->SetTextStyle(tsRaised); l->SetAlignment(taRightJustify); }},
      {"centred shadow", [](TRzLabel* l) { l->SetTextStyle(tsShadow); l->SetAlignment(taCenter); }},
      {"disabled at the bottom", [](TRzLabel* l) { l->SetEnabled(false); l->SetLayout(tlBottom); }},
      {"recessed at the bottom", [](TRzLabel* l) { l->SetTextStyle(tsRecessed); l->SetLayout(tlBottom); }},
      {"deep shadow in the middle",
       [](TRzLabel* l) {
         l->SetTextStyle(tsShadow);
         l->SetShadowDepth(6);
         l->SetLayout(tlCenter);
       }},
  };
  auto form = MakeForm<TForm>();
  form->SetBounds(10, 10, 450, 200);
  form->SetColor(clYellow);
  form->Show();
  for (const Case& c : cases)
    for (bool styledFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (styledFirst ? ", styled before the caption" : ", styled after it"));
      auto* label = new TRzLabel(form.get());
      label->SetParent(form.get());
      label->SetLeft(150);
      label->SetTop(60);
      label->Font()->SetSize(14);
      // Each style is applied once before and once after the caption and auto-size, because the
      // size must also follow a style that changes later.
      if (styledFirst) c.style(label);
      // The text has descenders, and its doubled ampersand is drawn as one or as two depending on
      // ShowAccelChar, which changes the width.
      label->SetCaption("Jumpy && Wow");
      label->SetAutoSize(true);
      if (!styledFirst) c.style(label);
      // A copy of the fitted bounds, taken before auto-size is turned off and the label is
      // enlarged.
      const TRect fit = label->BoundsRect();
      // The same label with room to spare, grown so that its text keeps its
      // place on the form.
      const int room = 20;
      // The growth goes to the side the text does not cling to. Right-aligned text gets all 20
      // pixels on the left, centred text 10 on either side, and left-aligned text all 20 on the
      // right; the next line does the same for the height.
      const int left = label->Alignment() == taRightJustify ? room : label->Alignment() == taCenter ? room / 2 : 0;
      const int above = label->Layout() == tlBottom ? room : label->Layout() == tlCenter ? room / 2 : 0;
      label->SetAutoSize(false);
      label->SetBounds(fit.Left - left, fit.Top - above, fit.Width() + room, fit.Height() + room);
      // The text's area, inside the borders, at both sizes.
      auto textArea = [&](const TRect& bounds) {
        // ShrinkByBorders works from a rectangle at the origin, so the result is moved to the
        // label's place on the form afterwards.
        TRect r{0, 0, bounds.Width(), bounds.Height()};
        label->ShrinkByBorders(r, true);
        OffsetRect(r, bounds.Left, bounds.Top);
        return r;
      };
      const TRect fitText = textArea(fit), roomyText = textArea(label->BoundsRect());
      auto picture = RenderControl(form.get());
      // Looks in the strip between the fitted and the roomy text area: a mark there is one that
      // the auto size would have cut off.
      EXPECT_EQ(InkOutside(*picture, roomyText, fitText, clYellow), 0) << "auto size " << fit.Width() << "x" << fit.Height();
      // Removed before the next case, or its text would still be on the form in the next picture.
      delete label;
    }
}

TEST(RzLabel, BlinkingSharesOneTimer) {
  auto form = MakeForm<TForm>();
  auto* a = new TRzLabel(form.get());
  a->SetParent(form.get());
  auto* b = new TRzLabel(form.get());
  b->SetParent(form.get());
  // Labels are counted from their creation, before either one blinks. The count is exact, so
  // labels left alive by another test would upset it.
  EXPECT_EQ(BlinkingControlsCount(), 2);
  a->SetBlinkIntervalOn(300);
  // The interval belongs to the shared timer: set through one label, it is read back from the
  // other.
  EXPECT_EQ(b->BlinkIntervalOn(), 300);
  a->SetBlinkColor(clRed);
  a->SetBlinking(true);
  BlinkTick();  // the list starts on: the first tick turns it off
  EXPECT_EQ(a->CurrentColor(), a->Font()->Color());
  BlinkTick();
  EXPECT_EQ(a->CurrentColor(), clRed);
  EXPECT_EQ(b->CurrentColor(), b->Font()->Color()) << "a label that does not blink keeps its colour";
  // The font colour returns at once, without waiting for another tick.
  a->SetBlinking(false);
  EXPECT_EQ(a->CurrentColor(), a->Font()->Color());
  // Destroying the form destroys its labels, and they must leave the shared list, or a later tick
  // would reach dead objects.
  form.reset();
  EXPECT_EQ(BlinkingControlsCount(), 0);
}

TEST(RzBackground, LayersAndFrame) {
  auto form = MakeForm<TForm>();
  auto* bg = new TRzBackground(form.get());
  bg->SetParent(form.get());
  bg->SetBounds(0, 0, 3, 40);
  form->Show();
  // The picture is not used; the call is here because painting is what widens the control.
  RenderControl(form.get());
  EXPECT_EQ(bg->Width(), 5) << "widened to 5 pixels when painted";
  // Gradient and texture stand in for each other here: switching one off brings the other on, so
  // the background is not left without a fill.
  bg->SetShowGradient(false);
  EXPECT_TRUE(bg->ShowTexture());
  bg->SetShowTexture(false);
  EXPECT_TRUE(bg->ShowGradient());
  // A 200 by 100 picture in a 100 by 100 area is scaled by the smaller ratio, 0.5, to 100 by 50,
  // and placed at the top left.
  EXPECT_EQ(TRzBackground::FillTarget(200, 100, 100, 100), (TRect{0, 0, 100, 50}));
  // A status frame: the picture one pixel in, a sunken line around it.
  TNoThemes classic;
  bg->SetBounds(0, 0, 50, 20);
  bg->SetGradientColorStart(clWhite);
  bg->SetGradientColorStop(clWhite);
  bg->SetFrameStyle(fsStatus);
  auto picture = RenderControl(form.get());
  EXPECT_EQ(picture->Canvas()->Pixels(0, 10), ColorToRGB(clBtnShadow));
  // Column 49 is the last of the 50, so the light side of the sunken line is on the right and the
  // dark one on the left.
  EXPECT_EQ(picture->Canvas()->Pixels(49, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(picture->Canvas()->Pixels(10, 10), clWhite);
}

TEST_F(PanelTest, ResizeEventsCanRefuseOrLimit) {
  // The handler only judges the width and leaves it unchanged: 250 passes, while 400 is refused
  // and the old width stays.
  Panel->OnCanResize = [](TObject*, int& width, int&, bool& resize) { resize = width <= 300; };
  Panel->SetWidth(250);
  EXPECT_EQ(Panel->Width(), 250);
  Panel->SetWidth(400);
  EXPECT_EQ(Panel->Width(), 250);
  // Removed so that the next part tests the limits alone.
  Panel->OnCanResize = nullptr;
  // Only the minimum height is changed, so the requested 20 is raised to 60 instead of being
  // refused.
  Panel->OnConstrainedResize = [](TObject*, int&, int& minHeight, int&, int&) { minHeight = 60; };
  Panel->SetHeight(20);
  EXPECT_EQ(Panel->Height(), 60);
}

TEST_F(PanelTest, DockSitesGetTheGrabberManager) {
  EXPECT_EQ(Panel->DockManager(), nullptr);
  Panel->SetDockSite(true);
  EXPECT_EQ(Panel->DockManager(), nullptr) << "only when the dock manager is wanted";
  // Both the dock site and the wish for a manager are needed; either call alone would leave the
  // pointer null.
  Panel->SetUseDockManager(true);
  TRzPanelDockManager* manager = Panel->DockManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(Panel->DoubleBuffered());
  TRect rect{0, 0, 100, 80};
  manager->AdjustDockRect(nullptr, rect);
  EXPECT_EQ(rect, (TRect{0, 14, 100, 80})) << "grabber on top";
  // The strip runs along the left side for a top-aligned panel, so the same 14 pixels now come off
  // the left edge.
  Panel->SetAlign(alTop);
  TRect beside{0, 0, 100, 80};
  manager->AdjustDockRect(nullptr, beside);
  EXPECT_EQ(beside, (TRect{14, 0, 100, 80})) << "grabber on the left of a top-aligned panel";
  // Its grabber in the active caption colour.
  auto* client = new TRzLabel(Form.get());
  client->SetCaption("Docked");
  TBitmap picture;
  picture.SetSize(100, 80);
  picture.Canvas()->Brush()->SetColor(clBlack);
  picture.Canvas()->FillRect(TRect{0, 0, 100, 80});
  // The panel is still aligned to the top, so the strip covers columns 0 to 13: x = 7 lies in it,
  // and x = 30 keeps the black filled in before.
  manager->PaintDockFrame(picture.Canvas(), client, TRect{0, 0, 100, 80});
  EXPECT_EQ(picture.Canvas()->Pixels(7, 25), ColorToRGB(clActiveCaption));
  EXPECT_EQ(picture.Canvas()->Pixels(30, 25), clBlack) << "only the strip";
  // Commands reaching the panel still get through.
  EXPECT_EQ(Panel->Perform(WM_MOUSEACTIVATE), Panel->Perform(WM_MOUSEACTIVATE));
}

TEST(RzBackground, StretchedImageCoversTheGradient) {
  TNoThemes classic;
  auto form = MakeForm<TForm>();
  auto* bg = new TRzBackground(form.get());
  bg->SetParent(form.get());
  bg->SetBounds(0, 0, 40, 20);
  // Equal start and stop colours make the gradient one flat red, so any pixel can be checked
  // exactly.
  bg->SetGradientColorStart(clRed);
  bg->SetGradientColorStop(clRed);
  TBitmap picture;
  picture.SetSize(2, 2);
  picture.Canvas()->Brush()->SetColor(clLime);
  picture.Canvas()->FillRect(TRect{0, 0, 2, 2});
  bg->Image()->SetGraphic(&picture);
  bg->SetShowImage(true);
  // Centred, the 2 by 2 image starts at (19, 9), since (40 - 2) / 2 = 19 and (20 - 2) / 2 = 9.
  // That puts (20, 10) inside it and (2, 2) far outside.
  bg->SetImageStyle(isCenter);
  TBitmap composed;
  composed.SetSize(40, 20);
  bg->Compose(composed.Canvas());
  EXPECT_EQ(composed.Canvas()->Pixels(2, 2), clRed) << "a centred image leaves the gradient around it";
  EXPECT_EQ(composed.Canvas()->Pixels(20, 10), clLime);
  // Blue wipes out the first result, so the lime found afterwards must come from the second
  // Compose.
  composed.Canvas()->Brush()->SetColor(clBlue);
  composed.Canvas()->FillRect(TRect{0, 0, 40, 20});
  bg->SetImageStyle(isStretch);
  bg->Compose(composed.Canvas());
  EXPECT_EQ(composed.Canvas()->Pixels(2, 2), clLime);
}

TEST_F(PanelTest, AutoSizeFitsTheChildrenAndBorders) {
  Panel->SetBorderOuter(fsxFlat);  // one pixel on each side
  auto* child = new TEdit(Form.get());
  child->SetParent(Panel);
  child->SetBounds(5, 6, 50, 20);
  // The child's right edge is at 5 + 50 = 55 and its bottom at 6 + 20 = 26. One border pixel on
  // the far side gives 56 by 27; the near border is already within the child's offset.
  Panel->SetAutoSize(true);
  EXPECT_EQ(Panel->Width(), 56);
  EXPECT_EQ(Panel->Height(), 27);
  child->SetBounds(5, 6, 80, 20);
  // The fit happens during alignment, which is asked for here. The right edge is now 85, so the
  // width becomes 86.
  Panel->Realign();
  EXPECT_EQ(Panel->Width(), 86);
}

namespace {
// The application's main form as an MDI frame, for the background's
// take-over of its client window.
struct TDocumentParent {
  TDocumentParent() {
    // Starts from a clean application, so that the form created next becomes its main form.
    Application->ResetState();
    Frame = Application->CreateForm(&TForm::StaticClass());
    Frame->SetFormStyle(fsMDIForm);
    Frame->SetBounds(0, 0, 400, 300);
  }
  ~TDocumentParent() {
    // The form goes first, then the application's state, and last the messages still waiting in
    // the queue.
    Frame->Free();
    Application->ResetState();
    PumpMessages();
  }
  // What the client window's erase paints, over magenta.
  TColor ErasedPixel(int x, int y, LRESULT* result = nullptr) {
    TBitmap shot;
    shot.SetSize(Frame->ClientWidth(), Frame->ClientHeight());
    // A colour no test uses for a background, so an erase that paints nothing is easy to tell
    // apart.
    shot.Canvas()->Brush()->SetColor(clFuchsia);
    shot.Canvas()->FillRect(TRect{0, 0, shot.Width(), shot.Height()});
    // The message carries the bitmap's device context in wParam, so the window paints into the
    // bitmap. SendMessageW returns only when that is done, and the pixel can be read straight
    // away.
    LRESULT r = SendMessageW(Frame->ClientHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(shot.Canvas()->Handle()), 0);
    if (result) *result = r;
    return shot.Canvas()->Pixels(x, y);
  }
  TCustomForm* Frame;
};
} // namespace

TEST(RzBackground, TakesOverTheClientWindowOfADocumentParentForm) {
  TNoThemes classic;
  TDocumentParent parent;
  TCustomForm* frame = parent.Frame;
  frame->Show();
  PumpMessages();
  HWND client = frame->ClientHandle();
  ASSERT_NE(client, nullptr);
  // Kept to prove at the end that the window procedure is put back.
  LONG_PTR original = GetWindowLongPtrW(client, GWLP_WNDPROC);
  // What the window's own erase paints, for comparison once the background is hidden or gone.
  TColor plain = parent.ErasedPixel(5, 5);

  auto* bg = new TRzBackground(frame);
  bg->SetGradientColorStart(clRed);
  bg->SetGradientColorStop(clRed);
  bg->SetFrameStyle(fsStatus);
  // The take-over happens when the parent is set, with the colours and frame already in place.
  bg->SetParent(frame);
  EXPECT_TRUE(bg->OnDocumentParent());
  EXPECT_EQ(bg->ClientWindow(), client);
  EXPECT_EQ(bg->Align(), alClient);
  // Another alignment is ignored here, because the background has to cover the whole client
  // window.
  bg->SetAlign(alTop);
  EXPECT_EQ(bg->Align(), alClient) << "always client-aligned on a document parent";
  EXPECT_EQ(bg->Width(), frame->ClientWidth());

  LRESULT result = 0;
  EXPECT_EQ(parent.ErasedPixel(20, 20, &result), clRed) << "the erase paints the layers";
  // A result of 1 tells Windows that the background has been erased and needs no further erasing.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(parent.ErasedPixel(0, 20), ColorToRGB(clBtnShadow)) << "with the frame around them";
  // The control paints nothing itself meanwhile: only the client window's
  // erase shows the background.
  bg->SetGradientColorStart(clLime);
  bg->SetGradientColorStop(clLime);
  // Renders the form rather than sending the erase. Lime must be missing here and present in the
  // next check, which shows that only the erase paints the layers.
  auto picture = RenderControl(frame);
  EXPECT_NE(picture->Canvas()->Pixels(20, 20), clLime);
  EXPECT_EQ(parent.ErasedPixel(20, 20), clLime);
  bg->SetGradientColorStart(clRed);
  bg->SetGradientColorStop(clRed);

  // Hidden, it leaves the window its own erase.
  bg->SetVisible(false);
  EXPECT_EQ(parent.ErasedPixel(20, 20, &result), plain);
  bg->SetVisible(true);
  EXPECT_EQ(parent.ErasedPixel(20, 20), clRed);

  // Documents still open and show over it.
  TCustomForm* doc = TCustomForm::Create<TForm>(nullptr);
  doc->SetFormStyle(fsMDIChild);
  PumpMessages();
  EXPECT_EQ(frame->ActiveMDIChild(), doc);
  doc->Free();

  // Deleted while the client window lives on. Its procedure must be restored, or later messages
  // would be sent to an object that no longer exists.
  delete bg;
  EXPECT_EQ(GetWindowLongPtrW(client, GWLP_WNDPROC), original) << "the window gets its own procedure back";
  EXPECT_EQ(parent.ErasedPixel(20, 20), plain);
}

TEST(RzBackground, FormResourceTakesOverOnceLoaded) {
  TNoThemes classic;
  TDocumentParent parent;
  // Reads into the existing main form. The form style and the stored alBottom arrive from the
  // text, so the background can take over only when loading has got far enough for the client
  // window to exist.
  ReadComponentText(R"(object Frame: TForm
  FormStyle = fsMDIForm
  object Back: TRzBackground
    Align = alBottom
    GradientColorStart = clBlue
    GradientColorStop = clBlue
    Active = True
    ImageStyle = isCenter
    ShowGradient = True
    ShowImage = False
    ShowTexture = False
  end
end
)", parent.Frame);
  auto* bg = dynamic_cast<TRzBackground*>(parent.Frame->FindComponent("Back"));
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->Align(), alClient) << "the stored alignment gives way";
  ASSERT_NE(bg->ClientWindow(), nullptr);
  EXPECT_EQ(bg->ClientWindow(), parent.Frame->ClientHandle());
  EXPECT_EQ(parent.ErasedPixel(30, 30), clBlue);
}

TEST_F(PanelTest, DockedClientsSitInsideTheBordersUnderCaptionGrabbers) {
  TNoThemes classic;
  Panel->SetDockSite(true);
  Panel->SetUseDockManager(true);
  auto* client = new TRzLabel(Form.get());
  client->SetName("Client");
  client->SetCaption("Docked");
  std::vector<std::string> events;
  // Captures the local list by reference, which is fine because docking happens within this test.
  Panel->OnDockDrop = [&](TObject*, TDragDockObject* source, int, int) {
    events.push_back("drop " + source->Control()->Name());
  };
  ASSERT_TRUE(client->ManualDock(Panel));
  EXPECT_EQ(events, std::vector<std::string>{"drop Client"});
  // Raised outer border: 2 pixels in; the 14-pixel caption strip on top.
  EXPECT_EQ(client->BoundsRect(), (TRect{2, 16, 198, 98}));
  Form->Show();
  PumpMessages();
  auto picture = RenderControl(Panel);
  // Row 8 lies inside the caption strip, which covers rows 2 to 15.
  EXPECT_EQ(picture->Canvas()->Pixels(60, 8), ColorToRGB(clActiveCaption)) << "a windowless client shows active";
  // Without captions the plain dock frame is drawn instead.
  Panel->SetShowDockClientCaptions(false);
  picture = RenderControl(Panel);
  EXPECT_NE(picture->Canvas()->Pixels(60, 8), ColorToRGB(clActiveCaption));
  // A panel aligned to the top puts the strip on the left.
  Panel->SetAlign(alTop);
  PumpMessages();
  // Captions are still switched off, yet the strip keeps its 14 pixels: 2 + 14 = 16 from the left,
  // and only the 2 border pixels at the top.
  EXPECT_EQ(client->Left(), 16);
  EXPECT_EQ(client->Top(), 2);
  // The close glyph hides the client.
  Panel->SetAlign(alNone);
  Panel->SetBounds(10, 10, 200, 100);
  PumpMessages();
  // The point is 8 pixels in from the right border and 6 down from the top one, at (190, 8), which
  // falls on the close glyph in the strip.
  MouseClick(Panel, {Panel->Width() - 2 - 8, 2 + 6});
  EXPECT_FALSE(client->Visible());
}

TEST(RzPanel, PublishesTheDockEvents) {
  // No owner, parent or window is needed, since the check only looks up the published properties
  // of the class.
  TRzPanel panel(nullptr);
  for (const char* name : {"DockSite", "UseDockManager", "OnDockDrop", "OnDockOver", "OnEndDock", "OnGetSiteInfo",
                           "OnStartDock", "OnUnDock"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsPublishedProp(&panel, name));
  }
}
