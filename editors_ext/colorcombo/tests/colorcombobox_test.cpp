// The colour combo editor: custom colours through the dialog service, the
// recent list the editor keeps, and clearing the value.
#include "editors_ext/colorcombo/colorcombobox.h"

#include <gtest/gtest.h>

#include "editors/styles/editbuttons.h"
#include "editors_ext/colorcombo/colorcomboview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Exercises the combo on a real form, from its settings and stored values to painted pixels and an
// open popup. The fixture fills the list with the 16 HTML 4 colours, and the item counts and
// indexes in the tests build on that: one more colour makes 17, at index 16 when appended. Some
// table-driven tests call SetUp again for each row to get a new form and combo, while the scripted
// dialogs stay the same object throughout. Drawing is checked by counting pixels of an exact
// colour on a bitmap.
class ColorComboBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Combo = new TcxColorComboBox(Form.get());
    Combo->SetName("Combo");
    Combo->SetParent(Form.get());
    // The table has to be chosen first, because setting PrepareInfo is what fills the list from
    // it.
    Properties()->SetPrepareList(cxplHTML4);
    Properties()->SetPrepareInfo("x");
  }
  // Asks the current combo on each call, so it remains right after a test has run SetUp again.
  TcxCustomColorComboBoxProperties* Properties() { return Combo->ActiveProperties(); }
  // Declared before Form and so destroyed after it: the scripted dialogs outlast the controls that
  // may call them.
  TScriptedDialogs Dialogs;
  TFormPtr<TForm> Form;
  TcxColorComboBox* Combo = nullptr;
};

TEST_F(ColorComboBoxTest, CustomColoursThroughTheDialog) {
  const TColor custom = RGBToColor(12, 34, 56);
  struct Case {
    const char* name;
    TcxColorDialogType dialogType;
    bool accept;
    bool addToList;
    int items;
    TColor value;
    int dialogs;
  };
  const Case cases[] = {
      {"accepted colour is added and chosen", cxcdtDefault, true, true, 17, custom, 1},
      {"cancelled dialog changes nothing", cxcdtDefault, false, true, 16, clWindow, 1},
      {"event declines the list", cxcdtDefault, true, false, 16, clWindow, 1},
      {"custom type asks the event only", cxcdtCustom, true, true, 17, custom, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the row from 16 items and no recent colours; an added colour would otherwise carry
    // over into the next row's counts.
    SetUp();
    // SetUp does not touch Dialogs, so the requests of the previous row are cleared by hand.
    Dialogs.ColorRequests.clear();
    Properties()->SetColorDialogType(c.dialogType);
    Dialogs.OnColor = [&](TColorDialogRequest& request) {
      EXPECT_TRUE(Combo->IsDialogOpen());
      request.Color = custom;
      return c.accept;
    };
    Properties()->OnSelectCustomColor = [&](TObject*, TColor& color, std::string& description, bool& addToList) {
      // With the custom type no dialog supplies a colour, so the event must. With the default type
      // the colour accepted in the dialog is left alone.
      if (c.dialogType == cxcdtCustom) color = custom;
      description = "mine";
      addToList = c.addToList;
    };
    Combo->SelectCustomColor();
    EXPECT_FALSE(Combo->IsDialogOpen());
    // A fatal check, as the next line reads the first request.
    ASSERT_EQ(static_cast<int>(Dialogs.ColorRequests.size()), c.dialogs);
    if (c.dialogs) { EXPECT_EQ(Dialogs.ColorRequests[0].Color, clWindow) << "the dialog opens on the current colour"; }
    EXPECT_EQ(Properties()->Items()->Count(), c.items);
    EXPECT_EQ(Combo->ColorValue(), c.value);
    if (c.items == 17) {
      // The new colour goes to the end, after the prepared items 0 to 15.
      EXPECT_EQ(Properties()->Items()->Items(16)->Description(), "mine");
      EXPECT_TRUE(Properties()->Items()->Items(16)->IsCustomColor());
      ASSERT_GE(Properties()->MRUColors()->Count(), 1);
      EXPECT_EQ(Properties()->MRUColors()->Items(0)->Color(), custom);
    }
  }
}

TEST_F(ColorComboBoxTest, ValueKeysAndClearing) {
  Combo->SetColorValue(0x800000);
  // The edit value holds the colour's number, 8388608 here, not its name.
  EXPECT_EQ(VarToStr(Combo->EditValue()), std::to_string(0x800000));
  EXPECT_TRUE(VarIsNull(Combo->LookupKeyToEditValue(-1)));
  EXPECT_EQ(VarToStr(Combo->LookupKeyToEditValue(0)), "0") << "Black is the first HTML colour";
  Combo->ClearColorValue();
  EXPECT_TRUE(VarIsNull(Combo->EditValue()));
  EXPECT_EQ(Combo->ColorValue(), 0x800000) << "no item keeps the colour last set";
  // Setting the colour from code has added no recent colour, so the count is that of the items
  // alone.
  EXPECT_EQ(Combo->LookupData()->GetItemCount(), 16);
  // The list was prepared from the HTML 4 table, yet the name comes from the naming convention,
  // which is still the default cxncAmbrel.
  EXPECT_EQ(Combo->LookupData()->GetItem(0), "clBlack");
  Combo->SetEditValue(Variant(int32_t{0xC0C0C0}));
  EXPECT_EQ(Combo->ColorValue(), 0xC0C0C0) << "a listed edit value becomes the colour";
  EXPECT_EQ(Combo->ItemIndex(), 1);
}

// Prepared colours are not streamed: they come back, after the custom ones,
// from the text that prepared them.
TEST_F(ColorComboBoxTest, FormTextKeepsOnlyCustomColours) {
  Properties()->Items()->InsertColor(0, RGBToColor(1, 2, 3), "mine");
  Properties()->SetNamingConvention(cxncX11);
  Combo->SetColorValue(RGBToColor(1, 2, 3));
  std::string text = WriteComponentText(Form.get());
  // Navy is one of the prepared colours, so its name would turn up if those were written too.
  EXPECT_EQ(text.find("Navy"), std::string::npos) << text;
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* loaded = dynamic_cast<TcxColorComboBox*>(copy->FindComponent("Combo"));
  ASSERT_NE(loaded, nullptr);
  TcxColorComboBoxItems* items = loaded->ActiveProperties()->Items();
  // One custom colour read from the text plus the 16 that PrepareInfo adds after it.
  ASSERT_EQ(items->Count(), 17);
  EXPECT_EQ(items->Items(0)->Description(), "mine");
  EXPECT_TRUE(items->Items(0)->IsCustomColor());
  EXPECT_FALSE(items->Items(1)->IsCustomColor());
  EXPECT_EQ(loaded->ActiveProperties()->NamingConvention(), cxncX11);
  EXPECT_EQ(loaded->ColorValue(), RGBToColor(1, 2, 3));
  EXPECT_EQ(VarToStr(loaded->EditValue()), std::to_string(RGBToColor(1, 2, 3))) << "a listed colour is the value";
  EXPECT_EQ(loaded->ItemIndex(), 0);
}

// Rows drawn on a bitmap: the colour box fills its width less two rings,
// and only the last recent row is taller and carries the double line.
TEST_F(ColorComboBoxTest, ListRowsShowColourBoxesAndTheSeparator) {
  // One recent colour takes row 0 and shifts the items down by one, so row 2 is item 1, Silver.
  Properties()->AddMRUColor(0x800000);
  Properties()->SetColorBoxWidth(20);
  auto* list = new TcxCustomColorComboBoxListBox(Form.get());
  list->SetParent(Form.get());
  list->SetEdit(Combo);
  struct Case {
    const char* name;
    int index;
    TColor color;
    bool separator;
  };
  const Case cases[] = {
      {"last recent colour", 0, 0x800000, true},
      {"listed colour", 2, 0xC0C0C0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int height = list->GetItemHeight(c.index);
    EXPECT_EQ(height, c.separator ? 19 : 16);
    // Fuchsia is used by neither row, so a pixel of it left after drawing shows a spot the row
    // failed to fill.
    std::unique_ptr<TBitmap> bitmap = MakeBitmap(100, height, clFuchsia);
    list->Canvas()->SetHandle(bitmap->Canvas()->Handle());
    list->Canvas()->Brush()->SetColor(clWhite);
    list->DrawItem(c.index, TRect{0, 0, 100, height}, TOwnerDrawState());
    // Detaches the canvas before the bitmap that owns the handle is destroyed at the end of the
    // row.
    list->Canvas()->SetHandle(nullptr);
    int boxHeight = height - (c.separator ? 3 : 0);
    // Both rows come to 16 * 12 = 192 pixels: the separator's 3 pixels are taken off the height of
    // 19 first.
    EXPECT_EQ(CountPixels(*bitmap, c.color), (20 - 4) * (boxHeight - 4));
    EXPECT_EQ(CountPixels(*bitmap, clFuchsia), 0) << "the row is filled";
    // Column 60 lies right of the 20-pixel box, so a bottom pixel that is not white there belongs
    // to the double line.
    EXPECT_EQ(bitmap->Canvas()->Pixels(60, height - 1) != clWhite, c.separator);
  }
}

// The editor's colour box on a bitmap: a listed value's colour, the
// default colour style for others, and no box for a text-style miss.
TEST_F(ColorComboBoxTest, EditorPaintsTheColourBox) {
  struct Case {
    const char* name;
    TcxDefaultColorStyle style;
    Variant value;
    TColor boxColor;
    int boxPixels;
  };
  // The box is 30 wide over the 36-pixel client height, less two rings.
  const int inner = (30 - 4) * (36 - 4);
  const Case cases[] = {
      {"listed colour", cxdcColor, Variant(int32_t{0xC0C0C0}), 0xC0C0C0, inner},
      {"listed colour under text style", cxdcText, Variant(int32_t{0xC0C0C0}), 0xC0C0C0, inner},
      {"unlisted value, clear style", cxdcClear, Variant(std::string("clMoneyGreen")), clMoneyGreen, 0},
      {"unlisted value, colour style", cxdcColor, Variant(std::string("clMoneyGreen")), clMoneyGreen, inner},
      {"unlisted value, text style", cxdcText, Variant(std::string("clMoneyGreen")), clMoneyGreen, 0},
  };
  Combo->SetBounds(0, 0, 200, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Properties()->SetDefaultColorStyle(c.style);
    auto bitmap = MakeBitmap(200, 40, clFuchsia);
    TcxCanvas canvas(bitmap->Canvas());
    std::unique_ptr<TcxCustomEditViewData> viewData(Combo->CreateViewData());
    // A new view info per row, so neither the found flag nor the colour of the previous row
    // remains.
    TcxCustomColorComboBoxViewInfo view;
    // Has to precede Calculate, which reads the found flag to choose the box's width and colour.
    viewData->EditValueToDrawValue(&canvas, c.value, &view);
    viewData->Calculate(&canvas, {0, 0, 200, 40}, false, &view, {}, 0, {-1, -1});
    view.Paint(&canvas);
    // The colour is worked out even where no box is painted, so it is checked apart from the pixel
    // count.
    EXPECT_EQ(view.ColorBoxColor, c.boxColor);
    EXPECT_EQ(CountPixels(*bitmap, c.boxColor), c.boxPixels);
  }
}

TEST_F(ColorComboBoxTest, CapabilitiesAndClasses) {
  // The three values share no bits, so they add up to 252; hiding the descriptions leaves 220.
  EXPECT_EQ(Properties()->GetEditCapabilities(), 204u | 16u | 32u);
  Properties()->SetShowDescriptions(false);
  EXPECT_EQ(Properties()->GetEditCapabilities(), 204u | 16u);
  EXPECT_EQ(Properties()->GetPopupWindowClass(), &TcxColorComboBoxPopupWindow::StaticClass());
  EXPECT_TRUE(Properties()->UsesValueBounds());
  EXPECT_EQ(Properties()->ColorComboStyle(), cxccsComboEdit);
}

// The button that carries the glyph takes its kind from AllowSelectColor:
// the ellipsis (button 1) or the drop-down (button 0), a glyph either way
// when one is set.
TEST_F(ColorComboBoxTest, GlyphButtonFollowsAllowSelectColor) {
  struct Case {
    const char* name;
    bool allowSelectColor;
    bool glyph;
    int button;
    TcxEditButtonKind kind;
  };
  const Case cases[] = {
      {"drop-down", false, false, 0, bkDown},
      {"ellipsis", true, false, 1, bkEllipsis},
      {"glyph on the drop-down", false, true, 0, bkGlyph},
      {"glyph on the ellipsis", true, true, 1, bkGlyph},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.glyph) {
      std::unique_ptr<TBitmap> glyph = MakeBitmap(8, 8, clRed);
      Properties()->SetButtonGlyph(glyph.get());
    }
    // Switched on and, for the drop-down rows, back off again.
    Properties()->SetAllowSelectColor(true);
    Properties()->SetAllowSelectColor(c.allowSelectColor);
    EXPECT_EQ(Properties()->GlyphButtonIndex(), c.button);
    EXPECT_EQ(Properties()->Buttons()->Items(c.button)->Kind(), c.kind);
    EXPECT_EQ(Properties()->Buttons()->Items(1)->Visible(), c.allowSelectColor);
  }
}

// The popup is wider by the colour box; the open list measures each row,
// the last recent colour 3 pixels higher for its double line.
TEST_F(ColorComboBoxTest, OpenListMeasuresEachRow) {
  Form->SetBounds(100, 100, 400, 360);
  Combo->SetBounds(20, 20, 150, 24);
  Form->Show();
  Properties()->SetColorBoxWidth(10);
  int narrow = Combo->GetPopupContentSize().cx;
  Properties()->SetColorBoxWidth(50);
  // The width grows by exactly the difference of the box widths, 50 - 10.
  EXPECT_EQ(Combo->GetPopupContentSize().cx, narrow + 40);
  Properties()->AddMRUColor(0x800000);
  Combo->SetFocus();
  // Lets the focus change be processed before the key is sent.
  PumpMessages();
  PressKey(VK_F4);
  ASSERT_TRUE(PumpUntil([&] { return Combo->HasPopupWindow(); }));
  auto* list = dynamic_cast<TcxCustomColorComboBoxListBox*>(Combo->LookupData()->List());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items()->Count(), 17);
  // Asks the list window itself, which shows that the heights reached the control and are not
  // merely computed by GetItemHeight.
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 0, 0), list->GetItemHeight(1) + 3);
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 1, 0), list->GetItemHeight(1));
  Combo->CloseUp(false);
}

} // namespace
