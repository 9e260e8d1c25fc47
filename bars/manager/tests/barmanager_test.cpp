// The bar manager on a form read from its resource: the bar docks in the
// top edge site at the streamed size, its buttons follow their actions and
// the manager's images, a click runs the action; streaming errors, owner
// errors and the painter chosen from the style.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/painters/thememanager.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "platform/classes/filer.h"
#include "platform/controls/actions.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {
// The source viewer's bars as its form resource holds them.
const char* const ViewerBars = R"(object ViewerForm: TForm
  Left = 0
  Top = 0
  Width = 500
  Height = 300
  Caption = 'Source'
  object ActionList1: TActionList
    object Action_Print: TAction
      Caption = 'Друк'
    end
    object Action_Exit: TAction
      Caption = 'Вихід'
    end
  end
  object dxBarManager1: TdxBarManager
    Bars = <
      item
        Caption = 'Головна'
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        DockingStyle = dsTop
        FloatLeft = 276
        FloatTop = 213
        FloatClientWidth = 23
        FloatClientHeight = 22
        ItemLinks = <
          item
            Item = dxBarButtonPrint
            Visible = True
          end
          item
            BeginGroup = True
            Item = dxBarButtonExit
            Visible = True
          end>
        Name = 'Головна'
        OneOnRow = True
        Row = 0
        UseOwnFont = False
        Visible = True
        WholeRow = False
      end>
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    HotImages = FormReportsWizard.ImageList
    Images = FormReportsWizard.ImageList
    PopupMenuLinks = <>
    Style = bmsUseLookAndFeel
    UseSystemFont = True
    DockControlHeights = (
      0
      0
      26
      0)
    object dxBarButtonPrint: TdxBarButton
      Action = Action_Print
      Category = 0
      PaintStyle = psCaptionGlyph
    end
    object dxBarButtonExit: TdxBarButton
      Action = Action_Exit
      Category = 0
      ImageIndex = 9
      PaintStyle = psCaptionGlyph
    end
  end
  object dxBarDockControl1: TdxBarDockControl
    Left = 0
    Top = 0
    Width = 500
    Height = 3
    Align = dalTop
  end
end
)";

// The wizard window's image list that the viewer's manager names: ten
// 16 x 16 images, image i filled with a colour of its own.
struct TImageOwner {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TImageList* Images = nullptr;
  // Only red varies: image 0 has 10 and image 9 has 190, with green 40 and blue 200 throughout.
  // The paint tests can therefore tell from a pixel's colour which image was drawn.
  static TColor ColorOf(int i) { return RGBToColor(static_cast<uint8_t>(20 * i + 10), 40, 200); }
  TImageOwner() {
    // The form's name and the list's name are the two halves of the path
    // FormReportsWizard.ImageList in the form text. Changing either one leaves the viewer's Images
    // and HotImages without a target.
    Form->SetName("FormReportsWizard");
    Images = new TImageList(Form.get());
    Images->SetName("ImageList");
    for (int i = 0; i < 10; ++i) {
      auto bitmap = MakeBitmap(16, 16, ColorOf(i), pf24bit);
      // No image contains the mask colour, so each one is opaque throughout and paints exactly 256
      // pixels of its own colour.
      Images->AddMasked(bitmap.get(), clFuchsia);
    }
    // A path into another form is resolved among the registered root components, so a TImageOwner
    // has to exist before a TViewer reads its text.
    AddRootComponent(Form.get());
  }
  // The destructor body runs before the members are destroyed, so the form leaves the list of
  // roots while it is still alive.
  ~TImageOwner() { RemoveRootComponent(Form.get()); }
};

struct TViewer {
  // The form is the first member and owns what the text creates. If reading raises inside the
  // constructor, this member is still destroyed and takes the half-read components with it.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TViewer(std::string_view text = ViewerBars) {
    ReadComponentText(text, Form.get());
    // The result is null when the text holds no manager of that name. Bar() and BarControl() do
    // not check for that, so tests that change the text must keep the manager and its first bar.
    Manager = dynamic_cast<TdxBarManager*>(Form->FindComponent("dxBarManager1"));
    // Without handlers here, the bars' idle update of their actions would
    // disable both buttons.
    for (const char* name : {"Action_Print", "Action_Exit"})
      if (auto* action = dynamic_cast<TAction*>(Form->FindComponent(name))) action->SetDisableIfNoHandler(false);
  }
  TdxBar* Bar() const { return Manager->Bars()->Items(0); }
  // This is null while the bar has no window, for instance after its dock site was deleted, so
  // tests in which that can happen check it first.
  TdxBarControl* BarControl() const { return Bar()->Control(); }
  TAction* ActionNamed(const char* name) const { return dynamic_cast<TAction*>(Form->FindComponent(name)); }
};

// Replaces the first occurrence only. A pattern that is not found fails the test and returns the
// text unchanged, so a case cannot quietly run on the unmodified form.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
} // namespace

namespace {
// The flat look lightens idle glyphs by 30 percent towards white.
TColor FlatIdle(TColor glyph) {
  // Each channel moves 3/10 of its distance to 255, and MulDiv rounds to the nearest whole number.
  // Image 9 is (190, 40, 200): red gains 19.5, rounded to 20, green 64.5 to 65 and blue 16.5 to
  // 17, which gives (210, 105, 217). Plain integer division would be one lower in each channel and
  // the exact pixel counts would fail.
  auto up = [](int c) { return static_cast<uint8_t>(c + MulDiv(255 - c, 3, 10)); };
  return RGBToColor(up(GetRValue(glyph)), up(GetGValue(glyph)), up(GetBValue(glyph)));
}
} // namespace

TEST(BarManager, ViewerBarDocksAtTheTopWithItsButtonsInOrder) {
  // Declared before the viewer for two reasons: the image list must be registered when the form
  // text is read, and locals are destroyed in reverse order, so the viewer goes first.
  TImageOwner images;
  TViewer viewer;
  ASSERT_TRUE(viewer.Manager);
  EXPECT_EQ(viewer.Manager->Images(), images.Images);
  EXPECT_EQ(viewer.Manager->HotImages(), images.Images);
  EXPECT_EQ(viewer.Manager->Categories()->Count(), 1);
  EXPECT_TRUE(viewer.Manager->GetCategoryVisible(0));
  // The text stores this state as the number 2, which must read back as ivAlways.
  EXPECT_EQ(viewer.Manager->GetCategoryItemsVisible(0), ivAlways);
  EXPECT_EQ(viewer.Manager->GetItemCount(), 2);

  TdxBar* bar = viewer.Bar();
  EXPECT_EQ(bar->Caption(), "Головна");
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  TdxDockControl* top = viewer.Manager->Bars()->DockControls(dsTop);
  EXPECT_EQ(bar->RealDockControl(), top);
  // The third DockControlHeights entry and the bar's own height are both 26 here. The streamed
  // number alone does not hold the site open: BarStreamedIntoAPlacedDockControlShowsThere keeps
  // the same entry and expects a height of 0 once the bar lives elsewhere.
  EXPECT_EQ(top->Height(), 26);
  EXPECT_EQ(top->Align(), alTop);
  EXPECT_EQ(viewer.Manager->DockControlHeight(dsTop), 26);

  TdxBarControl* control = viewer.BarControl();
  ASSERT_TRUE(control);
  EXPECT_EQ(control->Parent(), top);
  EXPECT_EQ(control->Height(), 26);
  ASSERT_EQ(control->ItemControlCount(), 2);
  EXPECT_EQ(control->ItemControls(0)->Item()->Name(), "dxBarButtonPrint");
  EXPECT_EQ(control->ItemControls(1)->Item()->Name(), "dxBarButtonExit");
  EXPECT_TRUE(control->ItemControls(1)->ItemLink()->BeginGroup());
  // The group separator leaves a gap between the two buttons.
  EXPECT_GT(control->ItemControls(1)->Bounds().Left, control->ItemControls(0)->Bounds().Right);

  // The name is given in lower case on purpose: items are found whatever the case, unlike bars,
  // whose names FindsBarsAndDockControlsByName expects to compare exactly.
  auto* print = dynamic_cast<TdxBarButton*>(viewer.Manager->FindItemByName("dxbarbuttonprint"));
  auto* exit = dynamic_cast<TdxBarButton*>(viewer.Manager->FindItemByName("dxBarButtonExit"));
  ASSERT_TRUE(print && exit);
  EXPECT_EQ(print->Caption(), "Друк");
  EXPECT_EQ(exit->Caption(), "Вихід");
  // Neither the button nor its action has an image index in the text, so the print button stays at
  // -1. The exit button's 9 comes from its own streamed property.
  EXPECT_EQ(print->ImageIndex(), -1);
  EXPECT_EQ(exit->ImageIndex(), 9);

  // The placed dock control holds no bar and takes no room.
  auto* placed = dynamic_cast<TdxBarDockControl*>(viewer.Form->FindComponent("dxBarDockControl1"));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->BarManager(), viewer.Manager);
  // The text gives this control a height of 3. Loading must not keep it, since the height follows
  // the docked bars and there are none here.
  EXPECT_EQ(placed->Height(), 0);
  EXPECT_EQ(placed->Align(), dalTop);
  EXPECT_TRUE(placed->AllowDocking());
}

// The first written text is not compared with ViewerBars, so writing may leave out defaults or
// order things differently. What must hold is that the written text, read and written once more,
// comes out the same to the last character.
TEST(BarManager, ViewerFormWritesBackTheSameText) {
  TImageOwner images;
  std::string written;
  {
    TViewer viewer;
    written = WriteComponentText(viewer.Form.get());
  }
  // These checks guard against a writer that drops values: a property lost in the first pass would
  // be missing from both texts, and the final comparison would still succeed.
  EXPECT_NE(written.find("DockControlHeights"), std::string::npos);
  EXPECT_NE(written.find("ImageIndex = 9"), std::string::npos);
  // The pattern is a caption line followed directly by Category, which is how a button would write
  // a caption of its own. The action's caption line is followed by its end and does not match.
  EXPECT_EQ(written.find("Caption = 'Друк'\n      Category"), std::string::npos) << "the action supplies the caption";
  TViewer again(written);
  EXPECT_EQ(WriteComponentText(again.Form.get()), written);
}

// One list collects the manager's event and both actions, so the comparison checks the order and
// also that nothing else ran.
TEST(BarManager, ClickRunsTheActionAfterTheManagerHearsOfIt) {
  TImageOwner images;
  TViewer viewer;
  std::vector<std::string> heard;
  viewer.Manager->OnClickItem = [&](TObject*, TdxBarItem* item) { heard.push_back("manager " + item->Name()); };
  viewer.ActionNamed("Action_Exit")->OnExecute = [&](TObject*) { heard.push_back("exit action"); };
  viewer.ActionNamed("Action_Print")->OnExecute = [&](TObject*) { heard.push_back("print action"); };
  viewer.Form->Show();
  TdxBarControl* control = viewer.BarControl();
  TRect exitBounds = control->ItemControls(1)->Bounds();
  // Item bounds are in the bar control's client coordinates, which the mouse helper takes too.
  // Three pixels in from the corner lies inside the button whatever its caption's width.
  MouseClick(control, TPoint{exitBounds.Left + 3, exitBounds.Top + 3});
  EXPECT_EQ(heard, (std::vector<std::string>{"manager dxBarButtonExit", "exit action"}));

  // An item's own OnClick takes the place of its action.
  heard.clear();
  auto* print = viewer.Manager->FindItemByName("dxBarButtonPrint");
  // The print action still has its handler from above. Its absence from the second list shows that
  // OnClick replaces the action, while the manager is still told first.
  print->OnClick = [&](TObject*) { heard.push_back("print click"); };
  TRect printBounds = control->ItemControls(0)->Bounds();
  MouseClick(control, TPoint{printBounds.Left + 3, printBounds.Top + 3});
  EXPECT_EQ(heard, (std::vector<std::string>{"manager dxBarButtonPrint", "print click"}));
}

TEST(BarManager, ClickHandlerMayFreeTheForm) {
  TImageOwner images;
  auto viewer = std::make_unique<TViewer>();
  viewer->Form->Show();
  TdxBarControl* control = viewer->BarControl();
  TRect bounds = control->ItemControls(1)->Bounds();
  // Resetting the pointer destroys the form, the manager, the bar and the control from inside the
  // control's own mouse handling. Whatever runs after the handler returns must not touch members
  // of the freed objects.
  viewer->ActionNamed("Action_Exit")->OnExecute = [&](TObject*) { viewer.reset(); };
  MouseDown(control, mbLeft, TPoint{bounds.Left + 3, bounds.Top + 3});
  // The handle is fetched while the control still exists, and the button release is posted to the
  // window. From then on the test needs nothing from the control object, which is gone once the
  // messages have been pumped.
  HWND window = control->Handle();
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(bounds.Left + 3, bounds.Top + 3));
  PumpMessages();
  EXPECT_FALSE(viewer);
  // The pointer dangles by now, so it is passed as a value to compare and must not be followed.
  EXPECT_FALSE(TdxBarControl::IsAlive(control));
}

TEST(BarManager, HotTrackingAndPressingFollowTheMouse) {
  TImageOwner images;
  TViewer viewer;
  viewer.Form->Show();
  TdxBarControl* control = viewer.BarControl();
  TdxBarItemControl* print = control->ItemControls(0);
  TdxBarItemControl* exit = control->ItemControls(1);
  // The points lie two pixels inside each button. Moving from one to the other must switch the
  // highlight over, so that both buttons are never hot together.
  TPoint inPrint{print->Bounds().Left + 2, print->Bounds().Top + 2};
  TPoint inExit{exit->Bounds().Left + 2, exit->Bounds().Top + 2};

  MouseMove(control, inPrint);
  EXPECT_EQ(print->State(), TdxBarItemState::Hot);
  EXPECT_EQ(exit->State(), TdxBarItemState::Normal);
  MouseMove(control, inExit);
  EXPECT_EQ(print->State(), TdxBarItemState::Normal);
  EXPECT_EQ(exit->State(), TdxBarItemState::Hot);

  int runs = 0;
  viewer.ActionNamed("Action_Exit")->OnExecute = [&](TObject*) { ++runs; };
  MouseDown(control, mbLeft, inExit);
  // The press is remembered by the bar control, separately from the item's painted state. That is
  // why the button can look raised below while it is still the pressed one.
  EXPECT_EQ(control->PressedControl(), exit);
  // Taking the capture makes the system report the real cursor's place;
  // the pointer is over the button again.
  MouseMove(control, inExit, TShiftState{ssLeft});
  EXPECT_EQ(exit->State(), TdxBarItemState::Pressed);
  // Leaving the pressed button while held shows it raised; releasing
  // elsewhere runs nothing.
  MouseMove(control, inPrint, TShiftState{ssLeft});
  EXPECT_EQ(exit->State(), TdxBarItemState::Hot);
  // A click needs press and release on the same button. Here the press was on exit and the release
  // is on print, so the exit action must not run.
  MouseUp(control, mbLeft, inPrint);
  EXPECT_EQ(runs, 0);

  // A disabled item neither lights up nor clicks.
  viewer.ActionNamed("Action_Exit")->SetEnabled(false);
  EXPECT_FALSE(exit->Item()->Enabled());
  // The pointer is read again after the change, so the test does not depend on the bar having kept
  // the same item control.
  exit = control->ItemControls(1);
  MouseMove(control, inExit);
  EXPECT_EQ(exit->State(), TdxBarItemState::Disabled);
  MouseClick(control, inExit);
  EXPECT_EQ(runs, 0);
}

// The exit button has its own streamed image but no caption of its own, so it takes the action's
// new caption and keeps image 9. The print button has neither, so it also takes image 4.
TEST(BarManager, ActionChangesReachTheItemUnlessTheItemSetsItsOwn) {
  TImageOwner images;
  TViewer viewer;
  TAction* exitAction = viewer.ActionNamed("Action_Exit");
  auto* exit = viewer.Manager->FindItemByName("dxBarButtonExit");
  exitAction->SetCaption("Закрити");
  exitAction->SetImageIndex(3);
  EXPECT_EQ(exit->Caption(), "Закрити");
  EXPECT_EQ(exit->ImageIndex(), 9) << "the form gave the button an image of its own";
  auto* print = viewer.Manager->FindItemByName("dxBarButtonPrint");
  viewer.ActionNamed("Action_Print")->SetImageIndex(4);
  EXPECT_EQ(print->ImageIndex(), 4);
  // A longer caption widens the button on the bar.
  int before = viewer.BarControl()->ItemControls(1)->Bounds().Width();
  exitAction->SetCaption("Закрити вікно перегляду");
  EXPECT_GT(viewer.BarControl()->ItemControls(1)->Bounds().Width(), before);
}

// Each case spoils one fragment of a form that otherwise reads well, so the error can come from
// that fragment only. The message must name the offending value, for example the -26 or the
// unknown item, so that the reader of the error can find it in the form.
TEST(BarManager, BadStreamsRaiseClearErrors) {
  TImageOwner images;
  struct TCase {
    const char* name;
    std::string from, to;
    const char* message;
  } cases[] = {
      {"five dock sizes", "      26\n      0)", "      26\n      0\n      0)", "more than four sizes"},
      {"negative dock size", "      26\n", "      -26\n", "negative size -26"},
      {"unknown item", "Item = dxBarButtonExit", "Item = dxBarButtonNowhere", "dxBarButtonNowhere"},
      {"unknown style", "Style = bmsUseLookAndFeel", "Style = bmsNoSuchStyle", "bmsNoSuchStyle"},
      {"items-visible out of range", "Categories.ItemsVisibles = (\n      2)",
       "Categories.ItemsVisibles = (\n      7)", "items-visible state 7"},
      {"unknown bar property", "OneOnRow = True", "OneOnRows = True", "OneOnRows"},
      {"missing image list", "    Images = FormReportsWizard.ImageList", "    Images = ImageListNowhere",
       "ImageListNowhere"},
      {"item of an unknown class", "object dxBarButtonExit: TdxBarButton", "object dxBarButtonExit: TdxBarGadget",
       "TdxBarGadget"},
      {"dock site of another kind", "Align = dalTop", "Align = alTop", "alTop"},
  };
  // Counted before the first form is made; every failed read has to bring the number of windows
  // back to this.
  int windows = ThreadWindowCount();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The leading spaces in the patterns choose the line. "    Images = " with its four spaces
    // cannot match inside the HotImages line, which stands first in the text and would otherwise
    // be changed instead.
    std::string text = Replace(ViewerBars, c.from, c.to);
    // The form is made outside the try block, so it still exists after the exception with whatever
    // was read up to then. The reset below frees that half-read state, and the window count shows
    // whether it went completely.
    auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    try {
      ReadComponentText(text, form.get());
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    form.reset();
    EXPECT_EQ(ThreadWindowCount(), windows);
  }
}

TEST(BarManager, OwnerMustBeAFormWithOneManager) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  TComponent plain(nullptr);
  EXPECT_RAISES(Exception, new TdxBarManager(&plain), "TdxBarManager should have as its Owner - TForm (TCustomForm)");
  auto* first = new TdxBarManager(form.get());
  // The manager is refused while its constructor is running. The component count below shows that
  // it also took itself out of the owner's list, where a leftover entry would point to freed
  // memory.
  EXPECT_RAISES(Exception, new TdxBarManager(form.get()), "A Form should contain only a single TdxBarManager");
  EXPECT_EQ(TdxBarManager::ManagerOfForm(form.get()), first);
  EXPECT_EQ(form->ComponentCount(), 1) << "the refused manager left nothing behind";
  // The first one still works: a new bar docks and shows.
  TdxBar* bar = first->Bars()->Add();
  bar->SetDockingStyle(dsBottom);
  bar->SetVisible(true);
  EXPECT_TRUE(bar->Control());
  EXPECT_EQ(bar->RealDockControl(), first->Bars()->DockControls(dsBottom));
}

// In the first three rows the look-and-feel kind contradicts the style and must be ignored. In the
// last three the kind decides: ultra-flat gives the flat painter, flat gives the enhanced one and
// standard gives the standard one. The kind named flat therefore does not lead to the flat style.
TEST(BarManager, EffectiveStyleAndPainterFollowTheLookAndFeel) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TcxLookAndFeelKind kind;
    TdxBarManagerStyle effective;
    TClass painter;
  } cases[] = {
      {"standard", bmsStandard, lfUltraFlat, bmsStandard, &TdxBarItemControlStandardPainter::StaticClass()},
      {"enhanced", bmsEnhanced, lfUltraFlat, bmsEnhanced, &TdxBarItemControlEnhancedPainter::StaticClass()},
      {"flat", bmsFlat, lfStandard, bmsFlat, &TdxBarItemControlFlatPainter::StaticClass()},
      {"look-and-feel ultra-flat", bmsUseLookAndFeel, lfUltraFlat, bmsFlat,
       &TdxBarItemControlFlatPainter::StaticClass()},
      {"look-and-feel flat", bmsUseLookAndFeel, lfFlat, bmsEnhanced,
       &TdxBarItemControlEnhancedPainter::StaticClass()},
      {"look-and-feel standard", bmsUseLookAndFeel, lfStandard, bmsStandard,
       &TdxBarItemControlStandardPainter::StaticClass()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One manager serves all rows, so style and kind are both set each time. The painter must
    // follow the new pair and not one kept from the row before.
    manager->SetStyle(c.style);
    manager->LookAndFeel()->SetKind(c.kind);
    EXPECT_EQ(manager->GetEffectiveStyle(), c.effective);
    EXPECT_EQ(manager->GetPainterClass(), c.painter);
    EXPECT_EQ(manager->ButtonWidth(), 23);
    EXPECT_EQ(manager->ButtonHeight(), 22);
  }
}

TEST(BarManager, FreeingAnAssignedImageListClearsIt) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  auto* images = new TImageList(form.get());
  manager->SetImages(images);
  manager->SetHotImages(images);
  // The same list is assigned in two places, and one deletion has to clear both, or the manager
  // would keep a pointer to a freed list.
  delete images;
  EXPECT_EQ(manager->Images(), nullptr);
  EXPECT_EQ(manager->HotImages(), nullptr);
}

TEST(BarManager, ItemsAndLinksGoTogether) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  auto* a = new TdxBarButton(form.get());
  auto* b = new TdxBarButton(form.get());
  a->SetCaption("A");
  b->SetCaption("B");
  // No manager was assigned to the buttons; having the manager's form as owner is enough. Both are
  // therefore counted by GetItemCount.
  EXPECT_EQ(a->BarManager(), manager) << "an item finds its form's manager";
  TdxBar* bar = manager->Bars()->Add();
  bar->ItemLinks()->Add(a);
  bar->ItemLinks()->Add(b)->SetBeginGroup(true);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  ASSERT_EQ(bar->Control()->ItemControlCount(), 2);
  // Deleting an item must take its links and their controls along. The bar goes from two controls
  // to one and the manager from two items to one, without a call to the bar.
  delete a;
  EXPECT_EQ(bar->ItemLinks()->Count(), 1);
  EXPECT_EQ(bar->Control()->ItemControlCount(), 1);
  EXPECT_EQ(manager->GetItemCount(), 1);
  // Hiding differs from deleting: the item still exists, but its link no longer gets a control on
  // the bar.
  b->SetVisible(ivNever);
  EXPECT_EQ(bar->Control()->ItemControlCount(), 0);
  // Reading past the end gives null, whereas MoveItem and ExchangeItems raise an error for such an
  // index.
  EXPECT_EQ(manager->GetItem(5), nullptr);
}

TEST(BarManager, ManyViewerFormsLeakNothing) {
  TImageOwner images;
  { TViewer warm; warm.Form->Show(); }
  // Both counts are taken after one form has been shown and freed. What is created once, on first
  // use, is then already included and does not look like a leak.
  int windows = ThreadWindowCount();
  int gdi = GdiObjectCount();
  for (int i = 0; i < 1000; ++i) {
    TViewer viewer;
    // Every hundredth form is shown, ten in all, so that windows and painting are covered without
    // the cost of showing a thousand.
    if (i % 100 == 0) viewer.Form->Show();
  }
  EXPECT_EQ(ThreadWindowCount(), windows);
  // A difference of two is tolerated. One object lost per form would add 1000 and one lost per
  // shown form would add 10, so either would still be noticed.
  EXPECT_LE(GdiObjectCount(), gdi + 2);
}

TEST(BarManager, ViewerBarPaintsInEachStyle) {
  TImageOwner images;
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TColor corner;  // the bar window's top-left pixel
  } cases[] = {
      {"standard", bmsStandard, ColorToRGB(clBtnHighlight)},
      {"enhanced", bmsEnhanced, ColorToRGB(clBtnHighlight)},
      {"flat", bmsFlat, ColorToRGB(clBtnFace)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TViewer viewer;
    viewer.Manager->SetStyle(c.style);
    viewer.Form->Show();
    // The messages are pumped before rendering, so that the layout and paint work caused by
    // showing the form is done first.
    PumpMessages();
    TdxBarControl* control = viewer.BarControl();
    auto picture = RenderControl(control);
    SaveForLooking(*picture, std::string("viewerbar_") + c.name);
    EXPECT_EQ(picture->Canvas()->Pixels(0, 0), c.corner);
    // The exit button shows image 9 of the wizard's list; the print button,
    // without an image, shows only its caption.
    TRect exit = ClientOnPicture(control, control->ItemControls(1)->Bounds());
    TColor glyph = c.style == bmsFlat ? FlatIdle(TImageOwner::ColorOf(9)) : TImageOwner::ColorOf(9);
    // An exact count: all 256 pixels must be there, so a clipped, scaled or partly covered glyph
    // fails. The caption gets only a lower bound below, because the number of text pixels depends
    // on the font.
    EXPECT_EQ(CountColor(*picture, exit, glyph), 16 * 16);
    EXPECT_GT(CountColor(*picture, exit, ColorToRGB(clBtnText)), 5) << "caption beside the glyph";
    TRect print = ClientOnPicture(control, control->ItemControls(0)->Bounds());
    EXPECT_GT(CountColor(*picture, print, ColorToRGB(clBtnText)), 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(CountColor(*picture, print, TImageOwner::ColorOf(i)), 0);
  }
}

TEST(BarManager, SettersKeepTheirValuesInRange) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  struct TCase {
    const char* name;
    int percents, stored, threshold;
  } cases[] = {{"default", 95, 95, 20}, {"all recent", 100, 100, 0}, {"none", 0, 0, 1}, {"above", 200, 100, 0}};
  // The expected thresholds fit 100 / (100 - percents): 95 leaves 5 and gives 20, while 0 leaves
  // 100 and gives 1. At 100 that would divide by zero, and the expected result is 0. A value of
  // 200 is stored as 100 and then behaves like it.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    manager->SetMostRecentItemsPercents(c.percents);
    EXPECT_EQ(manager->MostRecentItemsPercents(), c.stored);
    EXPECT_EQ(manager->RecentItemsThreshold(), c.threshold);
  }
  // These setters do not keep every number they are given: 1 comes back as 11, 0 as 13 and -5 as
  // 21. Callers have to read the property to learn what is in effect.
  manager->SetButtonArrowWidth(1);
  EXPECT_EQ(manager->ButtonArrowWidth(), 11);
  manager->SetLargeButtonArrowWidth(0);
  EXPECT_EQ(manager->LargeButtonArrowWidth(), 13);
  manager->SetWaitForDockingTime(-5);
  EXPECT_EQ(manager->WaitForDockingTime(), 21);
  // Choosing a colour switches the automatic one off by itself; otherwise the chosen colour would
  // not be the one returned.
  manager->SetDockColor(clRed);
  EXPECT_FALSE(manager->AutoDockColor());
  EXPECT_EQ(manager->GetDockColor(), clRed);
  manager->SetLargeIcons(true);
  // Large icons add 16 to each side of the button: 23 becomes 39 and 22 becomes 38.
  EXPECT_EQ(manager->ButtonWidth(), 39);
  EXPECT_EQ(manager->ButtonHeight(), 38);
}

TEST(BarManager, LinksShowTheirOwnCaptionAndWidthWhenTheUserSetThem) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  auto* item = new TdxBarButton(form.get());
  item->SetCaption("Item");
  TdxBar* bar = manager->Bars()->Add();
  TdxBarItemLink* link = bar->ItemLinks()->Add(item);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  // The width with the item's own caption. The last check must come back to exactly this number.
  int plain = bar->Control()->ItemControls(0)->Bounds().Width();
  // A user caption names itself in UserDefine and shows at once.
  link->SetUserCaption("A much longer caption of the link");
  int captioned = bar->Control()->ItemControls(0)->Bounds().Width();
  EXPECT_GT(captioned, plain);
  // The width is set after the caption and 40 pixels beyond what the caption needs. The bar has to
  // use the number as it is, not the width measured from the text.
  link->SetUserWidth(captioned + 40);
  EXPECT_EQ(link->UserDefine(), (TdxBarUserDefines{udCaption, udWidth}));
  EXPECT_EQ(bar->Control()->ItemControls(0)->Bounds().Width(), captioned + 40);
  // Named no longer, both go.
  link->SetUserDefine(TdxBarUserDefines{});
  EXPECT_EQ(bar->Control()->ItemControls(0)->Bounds().Width(), plain);
}

TEST(BarManager, CheckButtonsInAGroupKeepOneDown) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  new TdxBarManager(form.get());
  auto* a = new TdxBarButton(form.get());
  auto* b = new TdxBarButton(form.get());
  auto* plain = new TdxBarButton(form.get());
  // Both buttons need the checked style and the same nonzero group index to exclude each other.
  // The third button gets neither and serves as the counterexample at the end.
  for (TdxBarButton* button : {a, b}) {
    button->SetButtonStyle(bsChecked);
    button->SetGroupIndex(1);
  }
  a->Click();
  EXPECT_TRUE(a->Down());
  b->Click();
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  // A check button outside a group could be released by a second click. In this group, that click
  // on the button already down must leave it down, or the group would have none.
  b->Click();
  EXPECT_TRUE(b->Down()) << "a group without AllowAllUp keeps one button down";
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down()) << "only a check button stays down";
}

TEST(BarManager, ScaledFontKeepsTheMenuFontHeight) {
  NONCLIENTMETRICSW metrics{};
  // The size has to be filled in before the call, because the system uses it to tell which layout
  // of the structure the caller has.
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  EXPECT_TRUE(manager->UseSystemFont());
  TFont font;
  font.SetHeight(-30);
  // Scaled is on from the start, so the manager takes the font but replaces its height of -30 with
  // that of the system's menu font. Assigning a font also ends the use of the system font.
  manager->SetFont(&font);
  EXPECT_FALSE(manager->UseSystemFont()) << "a font set from outside";
  EXPECT_EQ(manager->Font()->Height(), metrics.lfMenuFont.lfHeight);
  manager->SetScaled(false);
  // The first assignment lost the -30, so the font is assigned again after switching Scaled off.
  // This time its own height is kept.
  manager->SetFont(&font);
  EXPECT_EQ(manager->Font()->Height(), -30);
  manager->SetScaled(true);
  EXPECT_EQ(manager->Font()->Height(), metrics.lfMenuFont.lfHeight) << "switching Scaled on applies it at once";
}

namespace {
// A manager with three categories and one button in each.
struct TCategoryFixture {
  // The members are initialized in this order, so the form exists when the manager names it as its
  // owner.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  TdxBarButton* Items[3];
  TCategoryFixture() {
    // A new manager already has the category "Default". Two additions therefore make three, and
    // Items[i] belongs to category i.
    Manager->Categories()->Add("Second");
    Manager->Categories()->Add("Third");
    for (int i = 0; i < 3; ++i) {
      Items[i] = new TdxBarButton(Form.get());
      Items[i]->SetCategory(i);
    }
  }
};
} // namespace

TEST(BarManagerCategories, EditsKeepItemsWithTheirCategory) {
  {
    TCategoryFixture f;
    // Default, Second, Third becomes Second, Third, Default. The items hold category numbers, so
    // these must be rewritten: 0 becomes 2, 1 becomes 0 and 2 becomes 1.
    f.Manager->Categories()->Move(0, 2);
    EXPECT_EQ(f.Manager->Categories()->Strings(2), "Default");
    EXPECT_EQ(f.Items[0]->Category(), 2);
    EXPECT_EQ(f.Items[1]->Category(), 0);
    EXPECT_EQ(f.Items[2]->Category(), 1);
  }
  {
    TCategoryFixture f;
    f.Manager->Categories()->Exchange(0, 2);
    EXPECT_EQ(f.Items[0]->Category(), 2);
    EXPECT_EQ(f.Items[2]->Category(), 0);
  }
  {
    TCategoryFixture f;
    // The new category takes place 1 and pushes Second and Third up by one. The item in front of
    // the insertion point keeps its number.
    f.Manager->Categories()->Insert(1, "New");
    EXPECT_EQ(f.Items[0]->Category(), 0);
    EXPECT_EQ(f.Items[1]->Category(), 2);
    EXPECT_EQ(f.Items[2]->Category(), 3);
  }
  {
    TCategoryFixture f;
    // The button in the deleted category is destroyed with it, so f.Items[1] must not be used
    // after this line. The item behind it moves down from 2 to 1.
    f.Manager->Categories()->Delete(1);
    EXPECT_EQ(f.Manager->GetItemCount(), 2) << "the category's item is freed";
    EXPECT_EQ(f.Items[2]->Category(), 1);
    f.Manager->Categories()->Delete(1);
    // This removes the last category and its item. The list then gets a fresh "Default", which is
    // why one category is left but no items.
    f.Manager->Categories()->Delete(0);
    ASSERT_EQ(f.Manager->Categories()->Count(), 1);
    EXPECT_EQ(f.Manager->Categories()->Strings(0), "Default") << "the list never stays empty";
    EXPECT_EQ(f.Manager->GetItemCount(), 0);
  }
}

TEST(BarManagerCategories, ItemsVisibleChangesOnlyItemsThatFollowedTheCategory) {
  TCategoryFixture f;
  auto* own = new TdxBarButton(f.Form.get());
  own->SetCategory(0);
  // Set apart from the category's ivAlways, so that this item no longer follows the category.
  // Items whose state equals the category's old one are changed along with it.
  own->SetVisible(ivInCustomizing);
  f.Manager->SetCategoryItemsVisible(0, ivNever);
  EXPECT_EQ(f.Items[0]->Visible(), ivNever);
  EXPECT_EQ(own->Visible(), ivInCustomizing) << "an item with its own state keeps it";
  EXPECT_EQ(f.Items[1]->Visible(), ivAlways);
  f.Manager->SetCategoryItemsVisible(0, ivAlways);
  EXPECT_EQ(f.Items[0]->Visible(), ivAlways);
  struct TCase {
    const char* name;
    int index;
    TdxBarItemVisible itemsVisible;
    bool visible;
  } cases[] = {{"inside", 0, ivAlways, true}, {"below", -1, ivNever, false}, {"above", 3, ivNever, false}};
  // An index outside the list is answered, not refused: ivNever and not visible, just below the
  // first category as well as just past the third.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.Manager->GetCategoryItemsVisible(c.index), c.itemsVisible);
    EXPECT_EQ(f.Manager->GetCategoryVisible(c.index), c.visible);
  }
  f.Manager->SetCategoryVisible(0, false);
  // Visible indexes skip hidden categories. With category 0 hidden, visible index 0 stands for
  // category 1 and index 1 for category 2; index 2 finds nothing and gives -1.
  EXPECT_EQ(f.Manager->GetCategoryByVisibleIndex(0), 1);
  EXPECT_EQ(f.Manager->GetCategoryByVisibleIndex(2), -1);
}

TEST(ItemControlRegistry, ControlsComeFromTheExactItemClass) {
  EXPECT_EQ(dxBarGetItemControlClass(&TdxBarButton::StaticClass()), &TdxBarButtonControl::StaticClass());
  // The lookup does not search base or derived classes. TdxBarItem has no control although a kind
  // derived from it does.
  EXPECT_EQ(dxBarGetItemControlClass(&TdxBarItem::StaticClass()), nullptr);
  EXPECT_EQ(GetClass("TdxBarButton"), &TdxBarButton::StaticClass()) << "registered for form streams";
  EXPECT_GE(dxBarGetItemClassCount(), 1);
  EXPECT_EQ(dxBarGetItemClass(0), &TdxBarButton::StaticClass());
  EXPECT_EQ(dxBarGetItemClass(-1), nullptr);
  EXPECT_EQ(dxBarGetItemClass(dxBarGetItemClassCount()), nullptr);
  // A plain item has no control kind: its link takes no place on a bar.
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  TdxBar* bar = manager->Bars()->Add();
  bar->ItemLinks()->Add(new TdxBarItem(form.get()));
  bar->ItemLinks()->Add(new TdxBarButton(form.get()));
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  EXPECT_EQ(bar->Control()->ItemControlCount(), 1);
}

TEST(BarManager, NarrowFormsHideTrailingButtonsBehindTheMark) {
  TImageOwner images;
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    int formWidth;
    bool truncated, mark;
    int placed;
  } cases[] = {
      {"flat, room enough", bmsFlat, 500, false, true, 2},
      {"standard, room enough", bmsStandard, 500, false, false, 2},
      {"flat, narrow", bmsFlat, 200, true, true, 1},
      {"standard, narrow", bmsStandard, 200, true, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TViewer viewer;
    viewer.Manager->SetStyle(c.style);
    // A caption long enough to pass the narrow form's width.
    viewer.ActionNamed("Action_Exit")->SetCaption("Вихід з вікна перегляду тексту процедури");
    viewer.Form->Show();
    viewer.Form->SetClientWidth(c.formWidth);
    PumpMessages();
    // The system may refuse a width it finds too small, so the width is checked before anything
    // that depends on it.
    ASSERT_EQ(viewer.Form->ClientWidth(), c.formWidth);
    TdxBarControl* control = viewer.BarControl();
    EXPECT_EQ(control->Truncated(), c.truncated);
    // The flat style has the mark even when everything fits, the standard style only when a button
    // had to be left out. The mark alone does not tell that the bar is truncated.
    EXPECT_EQ(control->HasMarkButton(), c.mark);
    int placed = 0;
    // A button that does not fit keeps its place in ItemControls, so the count stays 2. IsPlaced
    // tells which controls have room; as a number it adds 0 or 1.
    for (int i = 0; i < control->ItemControlCount(); ++i) placed += TdxBarControl::IsPlaced(control->ItemControls(i));
    EXPECT_EQ(placed, c.placed);
    EXPECT_LE(control->Width(), c.formWidth);
    // A hidden button takes no clicks.
    if (c.truncated) {
      // The point is three pixels inside the bar's right end. No item may be found there, even
      // though the control of the button left out still exists.
      EXPECT_EQ(control->ItemAtPos(TPoint{control->Width() - 3, 5}), nullptr);
    }
  }
}

TEST(BarManager, BarStreamedIntoAPlacedDockControlShowsThere) {
  TImageOwner images;
  // Eight spaces before DockingStyle keep the pattern from matching the DockedDockingStyle line
  // above it. The dock control stands after the manager in the text, so its name cannot be
  // resolved until the whole form has been read.
  std::string text = Replace(ViewerBars, "        DockingStyle = dsTop\n", "        DockControl = dxBarDockControl1\n");
  TViewer viewer(text);
  auto* placed = dynamic_cast<TdxBarDockControl*>(viewer.Form->FindComponent("dxBarDockControl1"));
  ASSERT_TRUE(placed);
  EXPECT_EQ(viewer.Bar()->DockControl(), placed);
  ASSERT_TRUE(viewer.BarControl());
  EXPECT_EQ(viewer.BarControl()->Parent(), placed);
  EXPECT_EQ(placed->Height(), 26) << "the placed site grows to its bar";
  EXPECT_EQ(viewer.Manager->Bars()->DockControls(dsTop)->Height(), 0) << "the edge site stays empty";
  // Freeing the placed site hides the bar and forgets the site.
  delete placed;
  EXPECT_EQ(viewer.Bar()->DockControl(), nullptr);
  EXPECT_EQ(viewer.BarControl(), nullptr);
  EXPECT_FALSE(viewer.Bar()->Visible());
}

TEST(BarManager, DockingIsDecidedByTheBarTheManagerAndTheSite) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  auto* otherManager = new TdxBarManager(other.get());
  auto* foreign = new TdxBarDockControl(other.get());
  auto* placed = new TdxBarDockControl(form.get());
  EXPECT_EQ(foreign->BarManager(), otherManager);
  TdxBar* bar = manager->Bars()->Add();
  TdxDockControl* top = manager->Bars()->DockControls(dsTop);
  // Two refusals on different levels: the manager forbids the bottom edge to all its bars, this
  // bar forbids the left one to itself. Either is enough to refuse, even where the site itself
  // would accept.
  manager->SetNotDocking(TdxBarDockingStyles{dsBottom});
  bar->SetNotDocking(TdxBarDockingStyles{dsLeft});
  struct TCase {
    const char* name;
    TdxBarDockingStyle style;
    TdxDockControl* site;
    bool can;
  } cases[] = {
      {"edge top", dsTop, top, true},
      {"no site", dsTop, nullptr, true},
      {"manager refuses bottom", dsBottom, nullptr, false},
      {"bar refuses left", dsLeft, top, false},
      {"own placed site", dsTop, placed, true},
      {"another manager's site", dsTop, foreign, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The question is asked without moving the bar, so the rows do not influence each other. A
    // missing site is no obstacle: the edge alone is then judged.
    EXPECT_EQ(manager->DoDocking(bar, c.style, c.site), c.can);
  }
  placed->SetAllowDocking(false);
  EXPECT_FALSE(manager->DoDocking(bar, dsTop, placed)) << "a site that allows no docking";
  // The handler receives the decision made so far and may change it. Turning it round shows both
  // that it is asked and that its answer counts, since the top edge was allowed in the table.
  manager->OnDocking = [](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool& can) { can = !can; };
  EXPECT_FALSE(manager->DoDocking(bar, dsTop, top)) << "the event has the last word";
  // A bar never takes another manager's site.
  bar->SetDockControl(foreign);
  EXPECT_EQ(bar->DockControl(), nullptr);
}

TEST(BarManager, BarsAndLinksTellTheManager) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  std::vector<std::string> heard;
  manager->OnBarAdd = [&](TObject*, TdxBar*) { heard.push_back("bar add"); };
  manager->OnBarDelete = [&](TObject*, TdxBar*) { heard.push_back("bar delete"); };
  manager->OnBarVisibleChange = [&](TObject*, TdxBar* bar) {
    heard.push_back(bar->Visible() ? "bar shown" : "bar hidden");
  };
  manager->OnItemLinkAdd = [&](TObject*, TdxBarItemLink*) { heard.push_back("link add"); };
  manager->OnItemLinkChange = [&](TObject*, TdxBarItemLink*) { heard.push_back("link change"); };
  manager->OnItemLinkDelete = [&](TObject*, TdxBarItemLink*) { heard.push_back("link delete"); };
  TdxBar* bar = manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  TdxBarItemLink* link = bar->ItemLinks()->Add(new TdxBarButton(form.get()));
  // Only the first three entries are compared, so later notifications, such as changes to the new
  // link, are allowed but not required. The second part below compares the whole list.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(heard.begin(), heard.begin() + 3)),
            (std::vector<std::string>{"bar add", "bar shown", "link add"}));
  heard.clear();
  link->SetBeginGroup(true);
  // The link is deleted directly, not through its list, and the manager must still hear of it
  // exactly once.
  delete link;
  bar->SetVisible(false);
  manager->Bars()->Delete(0);
  EXPECT_EQ(heard, (std::vector<std::string>{"link change", "link delete", "bar hidden", "bar delete"}));
  // The manager going tells no one.
  heard.clear();
  manager->Bars()->Add()->ItemLinks()->Add(new TdxBarButton(form.get()));
  heard.clear();
  // The list of heard events is declared after the form and would be destroyed before it at the
  // end of the test. Freeing the form here lets the handlers, which are still connected, write
  // into a living list if they are called.
  form.reset();
  EXPECT_TRUE(heard.empty());
}

TEST(BarManager, AnActionThatFailsReachesTheApplicationsHandler) {
  TImageOwner images;
  TViewer viewer;
  viewer.Form->Show();
  std::vector<std::string> handled;
  // The handler replaces one for the whole application, so the previous one is kept and put back
  // before the checks. The error arrives as an exception pointer and has to be thrown again for
  // its message to be read.
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      handled.push_back(e.Message());
    }
  });
  viewer.ActionNamed("Action_Print")->OnExecute = [](TObject*) { throw Exception("printer is offline"); };
  TdxBarControl* control = viewer.BarControl();
  TRect bounds = control->ItemControls(0)->Bounds();
  MouseClick(control, TPoint{bounds.Left + 3, bounds.Top + 3});
  SetApplicationExceptionHandler(previous);
  EXPECT_EQ(handled, std::vector<std::string>{"printer is offline"});
  // The failing action left the click handling early. The pressed button must be cleared on that
  // way out too, or the bar would still believe it is held.
  EXPECT_EQ(control->PressedControl(), nullptr) << "the bar is ready for the next click";
}

TEST(BarManager, FindsBarsAndDockControlsByName) {
  TImageOwner images;
  TViewer viewer;
  EXPECT_EQ(dxBarFindBarByName(viewer.Manager, "Головна"), viewer.Bar());
  EXPECT_EQ(dxBarFindBarByName(viewer.Manager, "головна"), nullptr) << "names compare exactly";
  EXPECT_EQ(viewer.Manager->FindBarByCaption("Головна"), viewer.Bar());
  auto* placed = dynamic_cast<TdxBarDockControl*>(viewer.Form->FindComponent("dxBarDockControl1"));
  // The path through a global form needs a name and a registered root. The registration is taken
  // back at the end of the test, before the viewer frees the form.
  viewer.Form->SetName("ViewerForm");
  AddRootComponent(viewer.Form.get());
  struct TCase {
    const char* name;
    std::string path;
    TdxBarDockControl* found;
  } cases[] = {
      {"under the owner form", "dxBarDockControl1", placed},
      {"through a global form", "ViewerForm.dxBarDockControl1", placed},
      {"empty", "", nullptr},
      {"no such component", "dxBarDockControl9", nullptr},
      {"no such form", "Nowhere.dxBarDockControl1", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(viewer.Manager->FindDockControlByName(c.path), c.found);
  }
  // A missing component gives null, but a component of another kind raises an error. A wrong
  // reference is thus told apart from one that leads nowhere.
  EXPECT_RAISES(EInvalidCast, viewer.Manager->FindDockControlByName("ActionList1"),
                "ActionList1 is a TActionList, not a TdxBarDockControl");
  RemoveRootComponent(viewer.Form.get());
}

TEST(BarManager, BarsDockedLeftRunDownwards) {
  TImageOwner images;
  TViewer viewer;
  viewer.Manager->SetStyle(bmsFlat);
  viewer.Form->Show();
  // The bar is already shown at the top, so this moves a living bar. The old site has to shrink
  // back to nothing as the new one takes it.
  viewer.Bar()->SetDockingStyle(dsLeft);
  PumpMessages();
  TdxBarControl* control = viewer.BarControl();
  ASSERT_TRUE(control);
  TdxDockControl* left = viewer.Manager->Bars()->DockControls(dsLeft);
  EXPECT_EQ(control->Parent(), left);
  EXPECT_TRUE(control->IsVertical());
  EXPECT_EQ(viewer.Manager->Bars()->DockControls(dsTop)->Height(), 0) << "the top site gave the bar up";
  EXPECT_EQ(left->Width(), control->Width());
  EXPECT_GT(control->Height(), control->Width());
  TRect print = control->ItemControls(0)->Bounds(), exit = control->ItemControls(1)->Bounds();
  EXPECT_EQ(print.Left, exit.Left);
  EXPECT_GT(exit.Top, print.Bottom) << "a separator between the two";
  EXPECT_EQ(control->MarkRect().Bottom, control->ClientHeight()) << "the mark at the bottom";
  // The grip lies above the client area, the border around it.
  TRect margins = control->NonClientMargins();
  int border = control->Painter()->GetBarBorderSize();
  // On a vertical bar the grip area is added to the top margin. Left and bottom carry the border
  // alone.
  EXPECT_EQ(margins.Top, border + control->Painter()->GetGripAreaSize());
  EXPECT_EQ(margins.Left, border);
  EXPECT_EQ(margins.Bottom, border);
  auto picture = RenderControl(control);
  SaveForLooking(*picture, "viewerbar_left");
  EXPECT_EQ(CountColor(*picture, ClientOnPicture(control, exit), FlatIdle(TImageOwner::ColorOf(9))), 16 * 16);
}

TEST(BarManager, HotAndDisabledGlyphsComeFromTheirOwnLists) {
  TImageOwner images;
  TViewer viewer;
  TColor hotColor = RGBToColor(250, 200, 0), disabledColor = RGBToColor(90, 90, 90);
  TImageList hot(nullptr), disabled(nullptr);
  for (int i = 0; i < 10; ++i) {
    auto h = MakeBitmap(16, 16, hotColor, pf24bit);
    hot.AddMasked(h.get(), clFuchsia);
    auto d = MakeBitmap(16, 16, disabledColor, pf24bit);
    disabled.AddMasked(d.get(), clFuchsia);
  }
  // Both lists live on the stack and are declared after the viewer, so they are destroyed before
  // it. The test takes them away from the manager at the end.
  viewer.Manager->SetHotImages(&hot);
  viewer.Manager->SetDisabledImages(&disabled);
  viewer.Form->Show();
  TdxBarControl* control = viewer.BarControl();
  TRect exit = control->ItemControls(1)->Bounds();
  // The hot list is used only while the mouse is over the button, and its glyph is expected
  // unfaded. Idle glyphs in this look are lightened.
  MouseMove(control, TPoint{exit.Left + 2, exit.Top + 2});
  auto picture = RenderControl(control);
  EXPECT_EQ(CountColor(*picture, ClientOnPicture(control, exit), hotColor), 16 * 16);
  viewer.ActionNamed("Action_Exit")->SetEnabled(false);
  picture = RenderControl(control);
  // From here on the rectangle is in picture coordinates. Before, it held client coordinates,
  // which the mouse position needed.
  exit = ClientOnPicture(control, control->ItemControls(1)->Bounds());
  // The disabled list's glyph in its own colours, faded as idle glyphs of
  // the flat look are.
  EXPECT_EQ(CountColor(*picture, exit, FlatIdle(disabledColor)), 16 * 16);
  EXPECT_EQ(CountColor(*picture, exit, TImageOwner::ColorOf(9)), 0);
  viewer.Manager->SetHotImages(nullptr);
  viewer.Manager->SetDisabledImages(nullptr);
}

TEST(BarManager, AnItemsOwnGlyphWinsOverTheImageList) {
  TImageOwner images;
  TViewer viewer;
  auto* exit = dynamic_cast<TdxBarButton*>(viewer.Manager->FindItemByName("dxBarButtonExit"));
  TColor own = RGBToColor(0, 160, 160);
  auto glyph = MakeBitmap(16, 16, own, pf24bit);
  // The bottom left pixel gives the bitmap its transparent colour. That one pixel is not painted,
  // so 255 of the 256 remain in the glyph's own colour.
  glyph->Canvas()->SetPixels(0, 15, clFuchsia);  // the transparent colour
  exit->SetGlyph(glyph.get());
  viewer.Form->Show();
  TdxBarControl* control = viewer.BarControl();
  auto picture = RenderControl(control);
  TRect bounds = ClientOnPicture(control, control->ItemControls(1)->Bounds());
  EXPECT_EQ(CountColor(*picture, bounds, FlatIdle(own)), 16 * 16 - 1) << "faded as an idle glyph";
  EXPECT_EQ(CountColor(*picture, bounds, TImageOwner::ColorOf(9)), 0);
  EXPECT_EQ(CountColor(*picture, bounds, clFuchsia), 0) << "drawn transparently";
  std::string written = WriteComponentText(viewer.Form.get());
  EXPECT_NE(written.find("Glyph.Data"), std::string::npos);
}

TEST(BarManager, StreamedStateWaitsForLoadedAndNotUnderThePaintLock) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
    auto* manager = new TdxBarManager(form.get());
    TdxBar* bar = manager->Bars()->Add();
    // As the form reader does: the setters only remember while loading.
    manager->SetComponentStateFlag(csLoading, true);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(bar->DockingStyle(), dsNone);
    // The lock is set before loading ends, so Loaded finds it in place. In the locked round the
    // remembered state must not be applied and no window may be made.
    manager->SetLockUpdate(locked);
    manager->SetComponentStateFlag(csLoading, false);
    manager->Loaded();
    EXPECT_EQ(bar->Visible(), !locked);
    EXPECT_EQ(bar->Control() != nullptr, !locked);
    manager->SetLockUpdate(false);
  }
}

TEST(BarManager, HintsFollowCaptions) {
  TImageOwner images;
  TViewer viewer;
  // Captions read with a form leave the hints as the form has them.
  EXPECT_EQ(viewer.Manager->FindItemByName("dxBarButtonExit")->Hint(), "");
  // One item goes through all the steps, so each step starts from the caption and hint the last
  // one left. The second row depends on this: its hint is the "Open" from the first row, which
  // equals the old caption without "&" and "...", and so it follows to "Save".
  auto* item = new TdxBarButton(viewer.Form.get());
  struct TStep {
    const char* name;
    const char* hintBefore;  // nullptr: leave the hint as it is
    const char* caption;
    const char* hint;
  } steps[] = {
      {"empty hint follows", "", "&Open...", "Open"},
      {"a hint that is the caption's follows", nullptr, "&Save", "Save"},
      {"the long part stays", "Save|Writes the file", "Save &as...", "Save as|Writes the file"},
      {"an own hint stays", "Keeps the work", "&Store", "Keeps the work"},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.hintBefore) item->SetHint(s.hintBefore);
    item->SetCaption(s.caption);
    EXPECT_EQ(item->Hint(), s.hint);
  }
}

TEST(BarManager, StyleQueries) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool nonStandard, flat;
  } cases[] = {
      {"standard", bmsStandard, false, false},
      {"enhanced", bmsEnhanced, true, false},
      {"flat", bmsFlat, true, true},
      {"office 11", bmsOffice11, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    manager->SetStyle(c.style);
    EXPECT_EQ(manager->IsNonStandardStyle(), c.nonStandard);
    EXPECT_EQ(manager->IsFlatStyle(), c.flat);
    // The setting for recent items is on from the start, yet the standard style does not use it.
    // In the other styles it decides, as the next lines show, and it is switched on again for the
    // following row.
    EXPECT_EQ(manager->ShowsRecentItemsFirst(), c.nonStandard);
    manager->SetMenusShowRecentItemsFirst(false);
    EXPECT_FALSE(manager->ShowsRecentItemsFirst());
    manager->SetMenusShowRecentItemsFirst(true);
  }
  // The look-and-feel's ultra-flat kind paints flat, but the style is not.
  manager->SetStyle(bmsUseLookAndFeel);
  manager->LookAndFeel()->SetKind(lfUltraFlat);
  manager->LookAndFeel()->SetNativeStyle(false);
  EXPECT_EQ(manager->GetEffectiveStyle(), bmsFlat);
  // IsFlatStyle looks at the style that was set, GetEffectiveStyle at what comes of it. The two
  // differ whenever the look-and-feel decides.
  EXPECT_FALSE(manager->IsFlatStyle());
  EXPECT_EQ(manager->GetFloatingBarBorderWidth(), manager->GetPainterClass()->GetFloatingFrameWidth());
  EXPECT_EQ(manager->GetFloatingBarBorderHeight(), manager->GetPainterClass()->GetFloatingFrameHeight());
}

TEST(BarManager, ItemsMoveAndExchangeInTheList) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  TdxBarButton* items[3];
  for (TdxBarButton*& item : items) {
    item = new TdxBarButton(form.get());
    item->SetBarManager(manager);
  }
  // Moving takes the first item out and puts it at the end: 0, 1, 2 becomes 1, 2, 0. The exchange
  // then swaps the first two places, giving 2, 1, 0.
  manager->MoveItem(0, 2);
  EXPECT_EQ(manager->GetItem(0), items[1]);
  EXPECT_EQ(manager->GetItem(2), items[0]);
  manager->ExchangeItems(0, 1);
  EXPECT_EQ(manager->GetItem(0), items[2]);
  EXPECT_EQ(manager->GetItem(1), items[1]);
  // With three items, 3 is the first index past the end. Both calls together cover a bad second
  // and a bad first index, and the check after them shows that neither is half carried out.
  EXPECT_RAISES(EListError, manager->MoveItem(0, 3), "Bar item index out of bounds (3)");
  EXPECT_RAISES(EListError, manager->ExchangeItems(-1, 0), "Bar item index out of bounds (-1)");
  EXPECT_EQ(manager->GetItem(0), items[2]) << "a refused move changes nothing";
}

TEST(BarManager, OnlyAFormReadFromItsResourceCanReset) {
  TImageOwner images;
  TViewer viewer;
  EXPECT_EQ(viewer.Manager->ReadCount(), 1);
  EXPECT_TRUE(viewer.Manager->CanReset());
  EXPECT_TRUE(viewer.Bar()->CanReset());
  // The two permissions are separate: the bar's own is switched off first, while the manager's is
  // still on.
  viewer.Bar()->SetAllowReset(false);
  EXPECT_FALSE(viewer.Bar()->CanReset());
  viewer.Manager->SetAllowReset(false);
  EXPECT_FALSE(viewer.Manager->CanReset());
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  EXPECT_EQ(manager->ReadCount(), 0);
  EXPECT_FALSE(manager->CanReset()) << "made in code: no resource to reset to";
}

TEST(BarManager, MenuModeMainMenuAndCaptureQueries) {
  TImageOwner images;
  TViewer viewer;
  viewer.Form->Show();
  PumpMessages();
  TdxBarManager* m = viewer.Manager;
  EXPECT_EQ(m->GetMainMenuControl(), nullptr);
  EXPECT_FALSE(m->IsKeyboardModeActive());
  viewer.BarControl()->EnterMenuMode();
  EXPECT_TRUE(m->IsKeyboardModeActive());
  viewer.BarControl()->CloseAll();
  EXPECT_FALSE(m->IsKeyboardModeActive());
  EXPECT_EQ(m->GetCaptureWindow(), viewer.Form->Handle()) << "no customizing, no visible application window";
  EXPECT_EQ(dxBarManagerList().GetCustomizingManager(), nullptr);
  // A new manager goes to the end of the list, so the viewer's is the last. One place further
  // gives null.
  EXPECT_EQ(dxBarManagerList().GetItem(dxBarManagerList().GetCount() - 1), m);
  EXPECT_EQ(dxBarManagerList().GetItem(dxBarManagerList().GetCount()), nullptr);
  // The close button comes and goes with the manager's setting.
  viewer.Bar()->SetIsMainMenu(true);
  TdxBarControl* control = m->GetMainMenuControl();
  ASSERT_EQ(control, viewer.BarControl());
  EXPECT_FALSE(control->HasCloseButton());
  m->SetShowCloseButton(true);
  EXPECT_TRUE(control->HasCloseButton());
  TRect close = control->GetCaptionButtonRect();
  EXPECT_GT(close.Width(), 0);
  // An item must end to the left of the close button or lie entirely above it. The second way
  // allows for items on an earlier row when the menu wraps.
  for (int i = 0; i < control->ItemControlCount(); ++i) {
    TRect item = control->ItemControls(i)->Bounds();
    EXPECT_TRUE(item.Right <= close.Left || item.Bottom <= close.Top) << "item " << i << " clear of the button";
  }
}

TEST(BarManager, EveryEventAndTheHelpGlyphArePublished) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  for (const char* name : {"OnBarAdd", "OnBarAfterReset", "OnBarBeforeReset", "OnBarClose", "OnBarDelete",
                           "OnBarDockingStyleChange", "OnBarVisibleChange", "OnItemLinkAdd", "OnItemLinkChange",
                           "OnItemLinkDelete", "OnCloseButtonClick", "OnHelpButtonClick", "OnHideCustomizingForm",
                           "OnShowCustomizingForm", "OnDocking", "OnMenuMerge", "OnShowCustomizingPopup",
                           "OnShowToolbarsPopup", "OnClickItem", "HelpButtonGlyph"}) {
    SCOPED_TRACE(name);
    // The properties are looked up by name, as form streams do. An event that exists in the class
    // but was not published compiles and works in code, and would be noticed only here.
    EXPECT_NE(GetPropInfo(manager, name), nullptr);
  }
  std::vector<std::string> heard;
  manager->OnBarBeforeReset = [&](TObject*, TdxBar*) { heard.push_back("before reset"); };
  manager->OnHelpButtonClick = [&](TObject*) { heard.push_back("help"); };
  manager->DoBarBeforeReset(nullptr);
  manager->DoHelpButtonClick();
  EXPECT_EQ(heard, (std::vector<std::string>{"before reset", "help"}));
}

namespace {
// A button that counts what the manager tells it of its image lists.
struct TListWatcher : TdxBarButton {
  using TdxBarButton::TdxBarButton;
  // One counter for each kind of message, so that a test can see which one arrived and how often.
  // The two Needs functions answer true because these messages go only to items that ask for them.
  int Glyphs = 0, Hot = 0, Large = 0;
  void GlyphChanged() override {
    ++Glyphs;
    TdxBarButton::GlyphChanged();
  }
  bool NeedsHotImagesNotify() const override { return true; }
  void HotImagesChanged() override { ++Hot; }
  bool NeedsImagesNotify() const override { return true; }
  void ImagesChanged() override { ++Large; }
};
} // namespace

TEST(BarManager, ImageListChangesReachTheItemsThatDependOnThem) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  auto* withImage = new TListWatcher(form.get());
  withImage->SetBarManager(manager);
  // The index is set before there is any list. That must not count as a glyph change, since the
  // first assignment below is expected to bring the counter to 1.
  withImage->SetImageIndex(0);
  auto* without = new TListWatcher(form.get());
  without->SetBarManager(manager);
  auto* images = new TImageList(form.get());
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  manager->SetImages(images);
  EXPECT_EQ(withImage->Glyphs, 1);
  EXPECT_EQ(without->Glyphs, 0) << "an item without an image index";
  images->AddMasked(glyph.get(), clFuchsia);
  EXPECT_EQ(withImage->Glyphs, 2) << "a change of the list itself";
  // The list already serves as Images; taking on a second role is a change of its own and is
  // reported once more. The item without an image index still hears none of this.
  manager->SetDisabledImages(images);
  EXPECT_EQ(withImage->Glyphs, 3);
  auto* hot = new TImageList(form.get());
  // Items that ask for it hear of the hot images whatever their image index, so both counters go
  // up.
  manager->SetHotImages(hot);
  EXPECT_EQ(withImage->Hot, 1);
  EXPECT_EQ(without->Hot, 1);
  hot->AddMasked(glyph.get(), clFuchsia);
  EXPECT_EQ(without->Hot, 2);
  manager->SetLargeImages(hot);
  manager->SetDisabledLargeImages(images);
  // One message for the large images and one for the disabled large ones.
  EXPECT_EQ(without->Large, 2);
  EXPECT_FALSE(manager->LockUpdate()) << "the paint lock is given back";
  delete hot;
  EXPECT_EQ(manager->HotImages(), nullptr);
  EXPECT_EQ(manager->LargeImages(), nullptr);
}

TEST(BarManager, AThemeChangeChoosesThePainterAgain) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  TFakeThemeLibrary library(false);
  // The style asks for themed painting, but the theme library starts inactive, so the enhanced
  // painter stands in.
  manager->SetStyle(bmsXP);
  EXPECT_EQ(manager->GetPainterClass(), &TdxBarItemControlEnhancedPainter::StaticClass());
  // The system tells of the change.
  library.Active = true;
  // Changing the library's state tells the manager nothing; the message does. It is sent, not
  // posted, so it has been handled when the painter is asked for on the next line.
  SendMessageW(dxThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(manager->GetPainterClass(), &TdxBarItemControlXPPainter::StaticClass());
  library.Active = false;
  SendMessageW(dxThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(manager->GetPainterClass(), &TdxBarItemControlEnhancedPainter::StaticClass());
}

TEST(BarManager, ARenamedManagerRenamesItsItemsAtDesignTime) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  manager->SetName("dxBarManager1");
  auto add = [&](const char* name) {
    auto* item = new TdxBarButton(form.get());
    item->SetName(name);
    item->SetBarManager(manager);
    return item;
  };
  TdxBarButton* open = add("dxBarManager1Button1");
  TdxBarButton* other = add("OpenDxBarManager1");
  TdxBarButton* taken = add("DXBARMANAGER1Save");
  // Occupies the name that the item before it would get from the rename.
  add("MainSave");
  // At run time names stay.
  manager->SetName("Main");
  EXPECT_EQ(open->Name(), "dxBarManager1Button1");
  // The old name is restored, so that the rename at design time starts from the same names as the
  // one at run time.
  manager->SetName("dxBarManager1");
  manager->SetDesigning(true, false);
  EXPECT_TRUE(manager->IsCustomizing()) << "a manager at design time counts as customizing";
  EXPECT_EQ(dxBarManagerList().GetCustomizingManager(), manager);
  // The manager's name is replaced where it begins an item's name: dxBarManager1Button1 becomes
  // MainButton1. A name that merely contains it stays as it is.
  manager->SetName("Main");
  EXPECT_EQ(open->Name(), "MainButton1");
  EXPECT_EQ(other->Name(), "OpenDxBarManager1") << "the old name elsewhere in the name";
  EXPECT_EQ(taken->Name(), "DXBARMANAGER1Save") << "the new name is taken: the item keeps its own";
}

TEST(BarManagerCategories, EmptiedBarsHideAndComeBackWithAutoHideEmptyBars) {
  TCategoryFixture f;
  f.Manager->SetAutoHideEmptyBars(true);
  auto addBar = [&](std::initializer_list<int> items) {
    TdxBar* bar = f.Manager->Bars()->Add();
    for (int i : items) bar->ItemLinks()->Add(f.Items[i]);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    return bar;
  };
  // The second button is linked on two bars. Hiding its category empties this one, while the mixed
  // bar keeps the first button.
  TdxBar* onlySecond = addBar({1});
  TdxBar* mixed = addBar({0, 1});
  TdxBar* empty = addBar({});
  f.Manager->SetCategoryItemsVisible(1, ivNever);
  EXPECT_FALSE(onlySecond->Visible()) << "left without an available link";
  EXPECT_TRUE(onlySecond->HiddenBecauseEmpty());
  EXPECT_TRUE(mixed->Visible());
  EXPECT_TRUE(empty->Visible()) << "empty before: left as it was";
  f.Manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_TRUE(onlySecond->Visible());
  EXPECT_FALSE(onlySecond->HiddenBecauseEmpty());
  // Switched off, the bars forget why they were hidden.
  f.Manager->SetCategoryItemsVisible(1, ivNever);
  f.Manager->SetAutoHideEmptyBars(false);
  f.Manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_FALSE(onlySecond->Visible());
  EXPECT_FALSE(f.Manager->LockUpdate());
}

namespace {
// A command kept out of the customizing form's list.
struct THiddenCommand : TdxBarButton {
  using TdxBarButton::TdxBarButton;
  bool IsHiddenInCustomizing() const override { return true; }
};
} // namespace

TEST(BarManagerCategories, TheCustomizingFormListsTheVisibleCommandsOfACategory) {
  TCategoryFixture f;
  auto add = [&](TdxBarButton* item, const char* caption, TdxBarItemVisible visible) {
    item->SetBarManager(f.Manager);
    item->SetCaption(caption);
    item->SetCategory(1);
    item->SetVisible(visible);
    return item;
  };
  TdxBarButton* never = add(new TdxBarButton(f.Form.get()), "Never", ivNever);
  TdxBarButton* later = add(new TdxBarButton(f.Form.get()), "InCustomizing", ivInCustomizing);
  TdxBarButton* hidden = add(new THiddenCommand(f.Form.get()), "Hidden", ivAlways);
  // The list starts with an item that does not belong in the answer, which shows that the call
  // replaces the contents and does not add to them.
  std::vector<TdxBarItem*> list{never};
  // Besides the fixture's own button, the category holds one hidden by ivNever, one by
  // ivInCustomizing and one by its class, and all three are left out.
  EXPECT_EQ(f.Manager->CollectVisibleCategoryItems(1, list), 1);
  EXPECT_EQ(list, (std::vector<TdxBarItem*>{f.Items[1]}));
  f.Manager->SetComponentStateFlag(csDesigning, true);
  EXPECT_EQ(f.Manager->CollectVisibleCategoryItems(1, list), 4) << "the designer lists every item";
  EXPECT_EQ(list, (std::vector<TdxBarItem*>{f.Items[1], never, later, hidden}));
  f.Manager->SetComponentStateFlag(csDesigning, false);
  // There are three categories, so 5 names none. The result is 0, and the list is emptied of the
  // four items from the call before.
  EXPECT_EQ(f.Manager->CollectVisibleCategoryItems(5, list), 0) << "a category outside the list";
  EXPECT_TRUE(list.empty());
}
