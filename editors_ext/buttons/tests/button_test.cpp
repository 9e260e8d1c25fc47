// The painted push button: its state colours, the state each situation
// draws, hot tracking by the mouse, clicks and keys of the drop-down kinds,
// and where the menu opens.
#include "editors_ext/buttons/cxbutton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/graphics/bitmap.h"
#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

class ButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 320, 240);
    Button = new TcxButton(Form.get());
    Button->SetName("Button");
    Button->SetParent(Form.get());
    Button->SetBounds(10, 10, 90, 30);
    Button->SetCaption("Go");
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Menu = new TPopupMenu(Form.get());
    for (const char* caption : {"One", "Two"}) {
      auto* item = new TMenuItem(Menu);
      item->SetCaption(caption);
      Menu->Items()->Add(item);
    }
    Menu->OnPopup = [this](TObject*) {
      ++Popups;
      MenuVisibleInPopup = Button->IsMenuVisible();
      RunLater([] { EndMenu(); });
    };
  }
  void Show() {
    Form->Show();
    PumpMessages();
  }
  // The colour at the middle of the button's face, left of the caption.
  TColor FaceColor() {
    auto picture = RenderControl(Button);
    return picture->Canvas()->Pixels(5, 5);
  }
  TFormPtr<TForm> Form;
  TcxButton* Button = nullptr;
  TPopupMenu* Menu = nullptr;
  int Clicks = 0;
  int Popups = 0;
  bool MenuVisibleInPopup = false;
};

TEST(ButtonColors, ResetAndAssignedStates) {
  struct Case {
    const char* name;
    TColor first;
    TColor second;
    TColor result;
    bool assigned;
  };
  const Case cases[] = {
      {"a colour is assigned", clRed, clRed, clRed, true},
      {"clNone resets", clRed, clNone, clDefault, false},
      {"clDefault resets", clRed, clDefault, clDefault, false},
      {"a second colour replaces", clRed, clBlue, clBlue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxButton button(nullptr);
    button.Colors()->SetHot(c.first);
    button.Colors()->SetHot(c.second);
    EXPECT_EQ(button.Colors()->Hot(), c.result);
    EXPECT_EQ(button.Colors()->AssignedColors().Contains(cxbsHot), c.assigned);
    EXPECT_EQ(button.IsColorsStored(), c.assigned);
    EXPECT_EQ(button.Colors()->Normal(), clDefault);
  }
  TcxButton source(nullptr), target(nullptr);
  source.Colors()->SetPressed(clLime);
  target.Colors()->SetNormal(clRed);
  target.SetColors(source.Colors());
  EXPECT_EQ(target.Colors()->Pressed(), clLime);
  EXPECT_EQ(target.Colors()->Normal(), clDefault);
  EXPECT_TRUE(target.Colors()->AssignedColors().Contains(cxbsPressed));
  EXPECT_FALSE(target.Colors()->AssignedColors().Contains(cxbsNormal));
}

TEST(ButtonSettings, OutOfRangeValuesAreAbsorbed) {
  TcxButton button(nullptr);
  EXPECT_EQ(button.Margin(), -1);
  EXPECT_EQ(button.Spacing(), 4);
  button.SetMargin(-5);
  EXPECT_EQ(button.Margin(), -1);
  button.SetMargin(3);
  EXPECT_EQ(button.Margin(), 3);
  button.SetNumGlyphs(9);
  EXPECT_EQ(button.NumGlyphs(), 4);
  EXPECT_THROW(button.SetNumGlyphs(0), EInvalidOperation);
  EXPECT_EQ(button.NumGlyphs(), 4);
  EXPECT_TRUE(button.UseSystemPaint());
  auto glyph = MakeBitmap(16, 16, clRed);
  button.SetGlyph(glyph.get());
  EXPECT_FALSE(button.UseSystemPaint());
  EXPECT_EQ(button.NumGlyphs(), 1);
}

// No number of images below 1 gets in, from code or a form text; a strip
// narrower than its number of images paints as one image.
TEST_F(ButtonTest, NumGlyphsBelowOneIsRefusedAndANarrowStripPaints) {
  for (int value : {0, -32}) {
    SCOPED_TRACE(value);
    EXPECT_RAISES(EInvalidOperation, Button->SetNumGlyphs(value),
                  "NumGlyphs of button '" + Button->Name() + "' must be at least 1, not " + std::to_string(value));
    EXPECT_EQ(Button->NumGlyphs(), 1);
    const std::string text = "object Form1: TForm\n  object Button2: TcxButton\n    NumGlyphs = " +
                             std::to_string(value) + "\n  end\nend\n";
    auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    EXPECT_TRUE(RaisesContaining<EReadError>([&] { ReadComponentText(text, copy.get()); }, "line 3"));
  }
  Show();
  auto narrow = MakeBitmap(3, 16, clRed);
  Button->LookAndFeel()->SetKind(lfFlat);
  Button->SetGlyph(narrow.get());
  Button->SetNumGlyphs(4);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    Button->SetEnabled(enabled);
    EXPECT_NO_THROW(RenderControl(Button));
  }
}

TEST_F(ButtonTest, SystemPaintingByKindLookAndGlyph) {
  struct Case {
    const char* name;
    TcxButtonKind kind;
    TcxLookAndFeelKind look;
    bool glyph;
    bool systemPainted;
  };
  const Case cases[] = {
      {"standard look", cxbkStandard, lfStandard, false, true},
      {"flat look", cxbkStandard, lfFlat, false, false},
      {"ultra-flat look", cxbkStandard, lfUltraFlat, false, false},
      {"drop-down kind", cxbkDropDown, lfStandard, false, false},
      {"with a glyph", cxbkStandard, lfStandard, true, false},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = new TcxButton(Form.get());
    button->SetParent(Form.get());
    button->SetKind(c.kind);
    button->LookAndFeel()->SetKind(c.look);
    if (c.glyph) {
      auto glyph = MakeBitmap(16, 16, clRed);
      button->SetGlyph(glyph.get());
    }
    button->HandleNeeded();
    EXPECT_EQ(button->IsSystemPainted(), c.systemPainted);
    auto type = static_cast<uint32_t>(GetWindowLongPtrW(button->Handle(), GWL_STYLE)) & BS_TYPEMASK;
    EXPECT_EQ(type == BS_OWNERDRAW, !c.systemPainted);
    delete button;
  }
}

TEST_F(ButtonTest, EachStateDrawsItsColour) {
  // The ultra-flat painter tracks the mouse.
  Button->LookAndFeel()->SetKind(lfUltraFlat);
  Button->Colors()->SetNormal(clRed);
  Button->Colors()->SetDefault(clYellow);
  Button->Colors()->SetHot(clLime);
  Button->Colors()->SetDisabled(clBlue);
  auto* other = new TcxButton(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(120, 10, 90, 30);
  Show();
  other->SetFocus();
  PumpMessages();
  EXPECT_EQ(Button->GetDrawState(), cxbsNormal);
  EXPECT_EQ(FaceColor(), clRed);
  Button->SetFocus();
  PumpMessages();
  EXPECT_EQ(Button->GetDrawState(), cxbsDefault);
  EXPECT_EQ(FaceColor(), clYellow);
  other->SetFocus();
  PumpMessages();
  // The mouse tracking asks where the cursor is: put it where the move is,
  // wherever the last test or program left it.
  const TPoint at = Button->ClientToScreen(TPoint{20, 15});
  SetCursorPos(at.X, at.Y);
  MouseMove(Button, {20, 15});
  EXPECT_TRUE(Button->IsHot());
  EXPECT_EQ(FaceColor(), clLime);
  Button->Perform(CM_MOUSELEAVE, 0, 0);
  PumpMessages();
  EXPECT_FALSE(Button->IsHot());
  Button->SetEnabled(false);
  PumpMessages();
  EXPECT_EQ(Button->GetDrawState(), cxbsDisabled);
  EXPECT_EQ(FaceColor(), clBlue);
  // A disabled button is not hot.
  MouseMove(Button, {20, 15});
  EXPECT_FALSE(Button->IsHot());
}

TEST_F(ButtonTest, GetDrawParamsMayChangeTheColour) {
  Button->LookAndFeel()->SetKind(lfFlat);
  TcxButtonState seen = cxbsHot;
  Button->OnGetDrawParams = [&](TcxCustomButton*, TcxButtonState state, TColor& color, TFont*) {
    seen = state;
    color = clFuchsia;
  };
  Show();
  EXPECT_EQ(FaceColor(), clFuchsia);
  EXPECT_EQ(seen, Button->GetDrawState());
}

TEST_F(ButtonTest, ClicksAndKeysByKind) {
  struct Case {
    const char* name;
    TcxButtonKind kind;
    bool inArrow;  // else the main part
    int clicks;
    int popups;
  };
  const Case cases[] = {
      {"standard: a click", cxbkStandard, false, 1, 0},
      {"drop-down: the menu, no click", cxbkDropDown, false, 0, 1},
      {"split, main part: a click", cxbkDropDownButton, false, 1, 0},
      {"split, arrow part: the menu", cxbkDropDownButton, true, 0, 1},
  };
  Button->SetDropDownMenu(Menu);
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button->SetKind(c.kind);
    PumpMessages();
    Clicks = Popups = 0;
    TPoint p = c.inArrow ? TPoint{Button->Width() - 5, 15} : TPoint{10, 15};
    // A real press: the menu the press requests opens before the release
    // is read.
    MouseDown(Button, mbLeft, p);
    PumpUntil([&] { return !Button->IsDropDownPending(); }, 2000);
    MouseUp(Button, mbLeft, p);
    PumpMessages();
    EXPECT_EQ(Clicks, c.clicks);
    EXPECT_EQ(Popups, c.popups);
    if (c.popups) { EXPECT_TRUE(MenuVisibleInPopup); }
    EXPECT_FALSE(Button->IsMenuVisible());
  }
}

TEST_F(ButtonTest, KeysOpenTheMenuOfTheSplitKind) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    int popups;
    int clicks;
  };
  const Case cases[] = {
      {"Alt+Down", VK_DOWN, TShiftState{ssAlt}, 1, 0},
      {"Alt+Up", VK_UP, TShiftState{ssAlt}, 1, 0},
      {"Down alone", VK_DOWN, TShiftState{}, 0, 0},
      {"Space clicks", VK_SPACE, TShiftState{}, 0, 1},
      {"Enter clicks", VK_RETURN, TShiftState{}, 0, 1},
  };
  Button->SetKind(cxbkDropDownButton);
  Button->SetDropDownMenu(Menu);
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button->SetFocus();
    PumpMessages();
    Clicks = Popups = 0;
    PressKey(c.key, c.shift);
    PumpUntil([&] { return !Button->IsDropDownPending(); }, 2000);
    PumpMessages();
    EXPECT_EQ(Popups, c.popups);
    EXPECT_EQ(Clicks, c.clicks);
  }
}

TEST_F(ButtonTest, MenuOpensAboveWhenItDoesNotFitBelow) {
  Show();
  const int screenHeight = Screen->Height();
  struct Case {
    const char* name;
    int formTop;
    int menuHeight;
    bool above;
  };
  const Case cases[] = {
      {"room below", 20, 100, false},
      {"no room below", screenHeight - 150, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form->SetTop(c.formTop);
    PumpMessages();
    TPoint bottomLeft = Button->ClientToScreen({0, Button->Height()});
    TPoint p = Button->MenuPosition(c.menuHeight);
    EXPECT_EQ(p.X, bottomLeft.X);
    EXPECT_EQ(p.Y, c.above ? bottomLeft.Y - c.menuHeight - Button->Height() - 2 : bottomLeft.Y);
  }
  Button->SetDropDownMenu(Menu);
  EXPECT_EQ(Button->EstimatedMenuHeight(), 2 * GetSystemMetrics(SM_CXBORDER) + 2 * GetSystemMetrics(SM_CYMENU));
}

TEST_F(ButtonTest, FreedMenuIsForgotten) {
  Button->SetDropDownMenu(Menu);
  delete Menu;
  Menu = nullptr;
  EXPECT_EQ(Button->DropDownMenu(), nullptr);
}

} // namespace
