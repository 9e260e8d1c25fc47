// Item controls: how they answer their items' changes (laying the window
// out again or only repainting), which items they let be chosen while the
// manager customizes, the image list they draw from, the width of caption
// buttons, and a drop-down button's open menu (joined to it and framed
// whole with it in the flat looks, closed with it); the colours a control
// is drawn in for its state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bars/toolbars/bar.h"
#include "bars/itemcontrols/barcombocontrol.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A flat-look form with a tool bar of one button ("Open") and a popup
// menu the button can drop down.
struct TButtonForm {
  // Copied here, before the constructor body clears the player, so that the destructor can put the
  // old one back for the tests that follow.
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  // The form is the owner passed to the manager, the items and the menu, so those are held as
  // plain pointers. The destructor body runs before this member goes, which is why it can still
  // use Manager.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarButton* Open = nullptr;
  TdxBarPopupMenu* Recent = nullptr;

  explicit TButtonForm(TdxBarManagerStyle style = bmsFlat) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    // The form starts at 40, 40, so a cursor at the screen's corner is over none of its buttons
    // and cannot select one by hovering.
    SetCursorPos(0, 0);
    Form->SetBounds(40, 40, 400, 240);
    Form->Show();
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Open = new TdxBarButton(Form.get());
    Open->SetCaption("Open");
    Bar = Manager->Bars()->Add();
    Bar->ItemLinks()->Add(Open);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Recent = new TdxBarPopupMenu(Form.get());
    for (const char* caption : {"a.sql", "b.sql"}) {
      auto* b = new TdxBarButton(Form.get());
      b->SetCaption(caption);
      Recent->ItemLinks()->Add(b);
    }
    // Lets the posted work of showing and docking the bar run, so that a test finds item controls
    // with real bounds.
    PumpMessages();
  }
  ~TButtonForm() {
    // An open menu is closed while the form and its manager still exist; a test that stopped at a
    // failed assertion may have left one.
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    // The customizing test sets this flag on the manager; it is taken back before the form
    // destroys its components.
    Manager->SetComponentStateFlag(csDesigning, false);
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  TdxBarControl* Control() const { return Bar->Control(); }
  // Open is the first link added, so control 0 is its button control and the static cast holds.
  // The control is looked up on each call, since rebuilding the bar can replace it.
  TdxBarButtonControl* Button() const { return static_cast<TdxBarButtonControl*>(Control()->ItemControls(0)); }
};
} // namespace

TEST(ItemControl, ChangesOfSizeLayTheWindowOutAgainChangesOfLooksRepaint) {
  // A laid-out window places its controls again; a repaint leaves the
  // emptied bounds as they are.
  struct TCase {
    const char* name;
    std::function<void(TButtonForm&)> setUp;
    std::function<void(TdxBarButtonControl*)> change;
    bool laysOut;
  } cases[] = {
      {"begin group", nullptr, [](TdxBarButtonControl* c) { c->BeginGroupChanged(); }, true},
      {"caption", nullptr, [](TdxBarButtonControl* c) { c->CaptionChanged(); }, true},
      {"caption of a client-aligned item", [](TButtonForm& f) { f.Open->SetAlign(iaClient); },
       [](TdxBarButtonControl* c) { c->CaptionChanged(); }, false},
      {"shortcut on a tool bar", nullptr, [](TdxBarButtonControl* c) { c->ShortCutChanged(); }, false},
      {"visible", nullptr, [](TdxBarButtonControl* c) { c->VisibleChanged(); }, true},
      {"align", nullptr, [](TdxBarButtonControl* c) { c->AlignChanged(); }, true},
      {"button style", nullptr, [](TdxBarButtonControl* c) { c->ButtonStyleChanged(); }, true},
      {"paint style", nullptr, [](TdxBarButtonControl* c) { c->PaintStyleChanged(); }, true},
      {"down", nullptr, [](TdxBarButtonControl* c) { c->DownChanged(); }, false},
      {"drop-down enabled", nullptr, [](TdxBarButtonControl* c) { c->DropDownEnabledChanged(); }, false},
      {"glyph in the standard paint style", nullptr, [](TdxBarButtonControl* c) { c->GlyphChanged(); }, true},
      {"glyph with a caption", [](TButtonForm& f) { f.Open->SetPaintStyle(psCaptionGlyph); },
       [](TdxBarButtonControl* c) { c->GlyphChanged(); }, false},
  };
  // Each case gets a form of its own, so an item style or a layout changed by one case cannot
  // reach the next.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TButtonForm f;
    // Cases without preparation pass nullptr, which makes an empty std::function; calling that
    // would throw.
    if (c.setUp) c.setUp(f);
    PumpMessages();
    TdxBarButtonControl* control = f.Button();
    // Without a real width to begin with, the emptied bounds below would prove nothing.
    ASSERT_GT(control->Bounds().Width(), 0);
    control->SetBounds(TRect{});
    c.change(control);
    // The control is fetched again because a new layout may have replaced it. No messages are
    // pumped after the change, so the layout must be done by the time the bounds are read.
    EXPECT_EQ(f.Button()->Bounds().Width() > 0, c.laysOut);
  }
}

TEST(ItemControl, AShortcutChangeRebuildsTheRowsOfAMenu) {
  TButtonForm f;
  // The test needs Popup to come back with the menu still open, so the drop-down is made non-modal
  // just for this call and set back right after it.
  f.Recent->SetNonModalDropDown(true);
  f.Recent->Popup(100, 100);
  f.Recent->SetNonModalDropDown(false);
  TdxBarSubMenuControl* menu = f.Recent->GetSubMenuControl();
  ASSERT_TRUE(menu);
  // A new row may take the old one's address: mark the old one with a
  // state a fresh row never has.
  auto* row = dynamic_cast<TdxBarButtonControl*>(menu->ItemControls(0));
  ASSERT_TRUE(row);
  row->SetArrowPressed(true);
  row->ShortCutChanged();
  // From here on `row` may point at a freed control, so only the newly fetched one is used.
  auto* again = dynamic_cast<TdxBarButtonControl*>(menu->ItemControls(0));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->ArrowPressed()) << "rows made again";
}

// The cases vary three things: whether the item belongs to a second manager, whether the link's
// manager is inherited, and whether it is customizing. A foreign item is refused only when
// customizing with a manager that is not inherited; when not customizing it can be selected by
// keyboard but is still not hit-testable.
TEST(ItemControl, WhileCustomizingOnlyItemsOfTheLinksOwnManagerAreChosen) {
  struct TCase {
    const char* name;
    bool foreign, ancestor, customizing;
    bool hitTestable, selectable;
  } cases[] = {
      {"own item", false, false, true, true, true},
      {"another manager's item", true, false, true, false, false},
      {"another manager's item, not customizing", true, false, false, false, true},
      {"another manager's item, inherited manager", true, true, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TButtonForm f;
    TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
    if (c.foreign) {
      auto* manager = new TdxBarManager(other.get());
      // Only the item changes its manager; its link stays in the first form's bar, so the two
      // managers now differ.
      f.Open->SetBarManager(manager);
    }
    if (c.ancestor) f.Manager->SetComponentStateFlag(csAncestor, true);
    if (c.customizing) f.Manager->SetComponentStateFlag(csDesigning, true);
    // Makes the item controls again under the flags just set, so that nothing worked out earlier
    // is tested.
    f.Bar->RebuildControl();
    PumpMessages();
    // Button() takes control 0 without a check, so there has to be one.
    ASSERT_GT(f.Control()->ItemControlCount(), 0);
    EXPECT_EQ(f.Button()->IsHitTestable(), c.hitTestable);
    EXPECT_EQ(f.Button()->CanSelectByKeyboard(), c.selectable);
    // The fixture's destructor clears csDesigning but not this flag, so it is cleared here.
    f.Manager->SetComponentStateFlag(csAncestor, false);
  }
}

TEST(ItemControl, ImagesComeFromTheListTheControlDrawsFrom) {
  // Four images; the disabled list holds one.
  TButtonForm f;
  auto* images = new TImageList(f.Form.get());
  auto* disabled = new TImageList(f.Form.get());
  auto bitmap = MakeBitmap(16, 16, clRed, pf24bit);
  // The bitmap is plain red, so no pixel has the mask colour and each image is opaque. The list
  // gets the indexes 0 to 3.
  for (int i = 0; i < 4; ++i) images->AddMasked(bitmap.get(), clFuchsia);
  disabled->AddMasked(bitmap.get(), clFuchsia);
  f.Manager->SetImages(images);
  f.Manager->SetDisabledImages(disabled);
  // Index 2 exists among the four images but not in the disabled list, whose only index is 0. The
  // same index therefore gives an image when enabled and none when disabled.
  struct TCase {
    const char* name;
    int index;
    bool enabled, hasImage;
  } cases[] = {{"enabled", 2, true, true},
               {"disabled, beyond the disabled list", 2, false, false},
               {"disabled, in the disabled list", 0, false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Open->SetImageIndex(c.index);
    f.Open->SetEnabled(c.enabled);
    PumpMessages();
    EXPECT_EQ(f.Button()->HasImage(), c.hasImage);
  }
}

TEST(ItemControl, ADroppedDownButtonJoinsItsMenuAndClosesItWhenInactive) {
  TButtonForm f;
  f.Open->SetButtonStyle(bsDropDown);
  f.Open->SetDropDownMenu(f.Recent);
  PumpMessages();
  TdxBarButtonControl* button = f.Button();
  // The argument tells whether the mouse opened the menu; false stands for the keyboard.
  button->DropDown(false);
  TdxBarSubMenuControl* menu = f.Recent->GetSubMenuControl();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(button->DroppedDown());
  EXPECT_EQ(button->GetChildMenuControl(), menu);
  // The draw info is taken while the menu is open, as the joined window is part of it only for a
  // dropped-down button.
  TdxBarItemDrawInfo info = button->DrawInfo();
  EXPECT_TRUE(info.OpensMenu);
  EXPECT_EQ(info.JoinedMenu, menu->Handle()) << "the flat look joins the menu";
  EXPECT_EQ(info.ItemWindow, f.Control()->Handle());
  // Losing its active state has to close the menu the button opened, which both the popup's
  // missing control and the button's own state show.
  button->ControlInactivate(true);
  EXPECT_EQ(f.Recent->GetSubMenuControl(), nullptr) << "the menu closed";
  EXPECT_FALSE(button->DroppedDown());
}

TEST(ItemControl, ACaptionButtonIsItsCaptionAndTheFontsPointSizeWide) {
  TButtonForm f;
  // A scaled manager keeps the system menu font's height.
  f.Manager->SetScaled(false);
  for (int points : {8, 12, 16}) {
    SCOPED_TRACE(points);
    f.Manager->Font()->SetSize(points);
    PumpMessages();
    TCanvas* canvas = f.Control()->Canvas();
    // The width is measured in the font the control is laid out with; with another font on the
    // canvas the expected sum would be off.
    canvas->Font()->Assign(f.Manager->Font());
    // Checks that the bar took over the manager's new size, as the expected width adds that
    // number.
    ASSERT_EQ(f.Control()->BarFont()->Size(), points);
    // At 12 points the button is the width of "Open" plus 12 pixels, at 16 points the same
    // caption's width in the larger font plus 16.
    EXPECT_EQ(f.Button()->CalcSize(canvas).cx, canvas->TextWidth("Open") + points);
  }
}

TEST(ItemControl, ADroppedDownButtonIsFramedWholeAroundFaceAndArrow) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    // A function and not a value: it is called after the case's form exists, so the colour is the
    // one in force under that style.
    TColor (*outline)();
  } cases[] = {{"flat", bmsFlat, [] { return TdxBarItemControlFlatPainterMeta::DarkShadowColor(); }},
               {"office11", bmsOffice11, [] { return dxOffice11MenuBorderColor; }}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TButtonForm f(c.style);
    f.Open->SetButtonStyle(bsDropDown);
    f.Open->SetDropDownMenu(f.Recent);
      PumpMessages();
    TdxBarControl* bar = f.Control();
    TdxBarButtonControl* control = f.Button();
    control->DropDown(false);
    TdxBarSubMenuControl* menu = f.Recent->GetSubMenuControl();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(control->IsJoinedToMenu());
    TRect item = control->Bounds();
    RECT placed;
    GetWindowRect(menu->Handle(), &placed);
    // The item's bottom is a client coordinate and the window rectangle a screen one, so the first
    // is converted before they are compared.
    ASSERT_EQ(placed.top, bar->ClientToScreen(TPoint{0, item.Bottom}).Y) << "the menu opens under the button";
    auto picture = RenderControl(bar);
    SaveForLooking(*picture, std::string("joined_dropdown_") + c.name);
    TRect r = ClientOnPicture(bar, item);
    // The first column of the arrow part: the button's right edge less the arrow's width. The
    // column before it, face - 1, is the last one of the face.
    int face = r.Right - control->GetArrowWidth();
    TColor outline = ColorToRGB(c.outline());
    auto at = [&](int x, int y) { return picture->Canvas()->Pixels(x, y); };
    // The rows and columns are half-open, so Right - 1 is the last column and Bottom - 1 the last
    // row. The samples take the top edge and right edge over the arrow, then the divider column,
    // then the bottom edge on both sides.
    EXPECT_EQ(at(r.Right - 2, r.Top), outline) << "the frame runs over the arrow part";
    EXPECT_EQ(at(r.Right - 1, r.Top + 2), outline);
    EXPECT_NE(at(face - 1, r.Top + 2), outline) << "no frame between face and arrow";
    EXPECT_NE(at(face - 1, r.Bottom - 1), outline) << "open toward the menu under the arrow part too";
    EXPECT_NE(at(r.Right - 3, r.Bottom - 1), outline);
    // The menu is closed and its messages handled before the case's form is destroyed.
    menu->CloseAll();
    PumpMessages();
  }
}

// The colours a control is drawn in for a state: a button's are the
// painter's text colours, a combo's those of its drop-down button.
TEST(ItemControl, ColoursAndFillFollowTheStateAndTheKindOfControl) {
  using Flat = TdxBarItemControlFlatPainterMeta;
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool combo, enabled, pressed, selected;
    TColor text, brush;
  } cases[] = {
      {"flat button idle", bmsFlat, false, true, false, false, clBtnText, Flat::LightFaceColor()},
      {"flat button selected", bmsFlat, false, true, false, true, clBtnText, Flat::HotColor()},
      {"flat button open", bmsFlat, false, true, true, true, clHighlightText, Flat::PressedColor()},
      {"flat button disabled", bmsFlat, false, false, false, false, clGrayText, Flat::LightFaceColor()},
      {"flat combo disabled", bmsFlat, true, false, false, false, clBtnShadow, Flat::LightFaceColor()},
      {"office11 button open", bmsOffice11, false, true, true, true, dxOffice11TextColor, dxOffice11PressedColor},
      {"office11 combo open", bmsOffice11, true, true, true, true, dxOffice11TextColor, dxOffice11HotColor},
      {"office11 combo open, not selected", bmsOffice11, true, true, true, false, dxOffice11TextColor,
       dxOffice11PressedColor},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TButtonForm f(c.style);
    // The combo is added to the bar in every case and becomes control 1, beside Open's control 0;
    // the case only picks which of the two is asked.
    auto* combo = new TdxBarCombo(f.Form.get());
    combo->SetCaption("Find");
    f.Bar->ItemLinks()->Add(combo);
    PumpMessages();
    TdxBarItemControl* control = f.Control()->ItemControls(c.combo ? 1 : 0);
    // Guards the choice by index: a changed order of controls would otherwise compare a button
    // with a combo's colours.
    ASSERT_EQ(dynamic_cast<TCustomdxBarComboControl*>(control) != nullptr, c.combo);
    (c.combo ? static_cast<TdxBarItem*>(combo) : f.Open)->SetEnabled(c.enabled);
    // No case expects clNone, so a colour that GetColorAndBrush leaves unset fails the comparison.
    TColor text = clNone, brush = clNone;
    // Pressed and selected are handed in as arguments, so no mouse or open menu is needed to reach
    // a state.
    control->GetColorAndBrush(c.pressed, c.selected, text, brush);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(brush, c.brush);
  }
}

// The arrow part of a drop-down row takes the fill its control gives for
// the row's state: in the standard look a selected row is highlighted
// across its arrow part too.
TEST(ItemControl, TheArrowPartOfASelectedDropDownRowIsFilledLikeTheRow) {
  for (bool selected : {true, false}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    TButtonForm f(bmsStandard);
    auto* sub = new TdxBarSubItem(f.Form.get());
    sub->SetCaption("File");
    f.Bar->ItemLinks()->Add(sub);
    f.Open->SetButtonStyle(bsDropDown);
    f.Open->SetDropDownMenu(f.Recent);
    // Open now has two links, one on the bar and one in the sub-item. The row tested is the
    // second, shown in the sub-item's menu.
    sub->ItemLinks()->Add(f.Open);
    PumpMessages();
    TdxBarItemControl* subControl = f.Control()->ItemControls(1);
    TRect r = subControl->Bounds();
    // A point three pixels inside the sub-item's corner; the click opens its menu.
    MouseClick(f.Control(), TPoint{r.Left + 3, r.Top + 3});
    TdxBarSubMenuControl* menu = sub->ItemLinks()->SubMenuControl();
    ASSERT_NE(menu, nullptr);
    auto* row = static_cast<TdxBarButtonControl*>(menu->ItemControls(0));
    // The selection is set directly, so the result does not hang on where the cursor is.
    menu->SetSelectedControl(selected ? row : nullptr);
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(menu->Width(), menu->Height());
    // Has the menu paint its client area into the bitmap, which works even when other windows
    // cover it on the screen.
    SendMessageW(menu->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas()->Handle()), PRF_CLIENT);
    TRect arrow = row->ArrowRect();
    // The client area is painted from the bitmap's origin, so the row's rectangle serves as
    // picture coordinates. Two pixels in from the corner lies past the edge of the arrow part.
    TColor inside = picture.Canvas()->Pixels(arrow.Left + 2, arrow.Top + 2);
    EXPECT_EQ(inside, ColorToRGB(selected ? clHighlight : clBtnFace));
    menu->CloseAll();
    PumpMessages();
  }
}

TEST(ItemControl, HintsAndCaptionIndentsBelongToTheirWindowKind) {
  for (TdxBarManagerStyle look : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(static_cast<int>(look));
    TButtonForm f(look);
    f.Open->SetButtonStyle(bsDropDown);
    f.Open->SetDropDownMenu(f.Recent);
    f.Open->SetHint("Opens a script");
    // The menu's row gets a hint too, so that its ShowsHint can be false only because of the
    // window it is in.
    f.Recent->ItemLinks()->Items(0)->Item()->SetHint("The first script");
    // A menu opened by the mouse would animate.
    f.Manager->SetMenuAnimations(maNone);
    PumpMessages();
    TdxBarButtonControl* button = f.Button();
    EXPECT_TRUE(button->ShowsHint());
    EXPECT_EQ(button->GetCaptionIndent(), 0) << "a tool bar's caption has no menu indent";
    button->DropDown(true);
    TdxBarSubMenuControl* menu = f.Recent->GetSubMenuControl();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(button->DroppedDownByMouse());
    TdxBarItemControl* row = menu->ItemControls(0);
    EXPECT_FALSE(row->ShowsHint()) << "menus show no hints";
    // In the standard look the indent is the menu's text size plus 1, in the flat and Office 11
    // looks plus 3.
    EXPECT_EQ(row->GetCaptionIndent(), menu->TextSize() + (look == bmsStandard ? 1 : 3));
    // The first menu has to be closed before the button can be opened a second time, now as if by
    // a key.
    button->ControlInactivate(true);
    button->DropDown(false);
    EXPECT_FALSE(button->DroppedDownByMouse()) << "opened by a key this time";
    button->ControlInactivate(true);
    f.Open->SetHint("");
    EXPECT_FALSE(button->ShowsHint());
  }
}

TEST(ItemControl, TheMouseIsDownOnAnEnabledControlUnderTheCursor) {
  TButtonForm f;
  TdxBarButtonControl* button = f.Button();
  // Screen coordinates, since SetCursorPos takes those.
  TRect r = f.Control()->GetItemScreenRect(button);
  BYTE keys[256]{}, saved[256]{};
  GetKeyboardState(saved);
  // Sets the left button in the thread's own key table, where the high bit, 0x80, means down. The
  // other keys are read first and written back as they were.
  auto press = [&](bool down) {
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  };
  struct TCase {
    const char* name;
    bool inside, down, enabled, expected;
  } cases[] = {
      {"pressed on it", true, true, true, true},
      {"pressed elsewhere", false, true, true, false},
      {"not pressed", true, false, true, false},
      {"disabled", true, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Open->SetEnabled(c.enabled);
    // Inside is the middle of the button; outside is 40 pixels past its right and bottom edges.
    SetCursorPos(c.inside ? (r.Left + r.Right) / 2 : r.Right + 40, c.inside ? (r.Top + r.Bottom) / 2 : r.Bottom + 40);
    press(c.down);
    EXPECT_EQ(button->IsMouseDown(), c.expected);
  }
  // The key table and the cursor outlive this test, so both are put back for the next ones.
  SetKeyboardState(saved);
  SetCursorPos(0, 0);
}

TEST(ItemControl, AGoingLinkTakesItsControlOutOfTheWindowsSelection) {
  TButtonForm f;
  auto* other = new TdxBarButton(f.Form.get());
  other->SetCaption("Save");
  f.Bar->ItemLinks()->Add(other);
  PumpMessages();
  f.Control()->SetHotControl(f.Control()->ItemControls(1));
  // Selecting in the bar's window must also reach the manager, or the check for nullptr after the
  // deletion would pass without reason.
  ASSERT_EQ(f.Manager->SelectedItemControl(), f.Control()->ItemControls(1));
  // Deleting the item takes its link and the link's control along; neither the window nor the
  // manager may keep pointing at that control.
  delete other;
  PumpMessages();
  EXPECT_EQ(f.Control()->SelectedControl(), nullptr);
  EXPECT_EQ(f.Manager->SelectedItemControl(), nullptr);
  EXPECT_EQ(f.Control()->ItemControlCount(), 1);
}
