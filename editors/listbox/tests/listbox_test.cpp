// The family's list box: construction, stored properties, the bound value,
// read-only input, whole-row heights, owner-drawn and virtual lists.
#include "editors/listbox/listbox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "datacontroller/controller/databinding.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/font.h"
#include "platform/controls/forms.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;

namespace {

// A binding holding one text value, with switches for refusing edits and
// failing to post.
class TFakeBinding : public TcxCustomDataBinding {
  DECLARE_CLASS(TFakeBinding, TcxCustomDataBinding)
public:
  using TcxCustomDataBinding::TcxCustomDataBinding;
  // The value itself, open to the tests: they set it to play the data source and read it to see
  // what the box wrote back.
  std::string Stored;
  // When false, the box must select nothing even if Stored matches an item, as the "no data" case
  // checks.
  bool Available = true;
  // The answer to SetEditMode. On false the box must swallow the keys that move the selection and
  // ignore clicks on rows.
  bool EditAllowed = true;
  // Makes UpdateDataSource throw, which must leave DoExit before OnExit is called.
  bool FailPosting = false;
  int Resets = 0;

  void GetStoredValue(int, bool, Variant& value) override { value = Variant(Stored); }
  void SetStoredValue(int, const Variant& value) override { Stored = VarToStr(value); }
  bool IsDataAvailable() override { return Available; }
  bool SetEditMode() override { return EditAllowed; }
  void Reset() override { ++Resets; }
  void UpdateDataSource() override {
    if (FailPosting) throw std::runtime_error("cannot post");
  }
};
IMPLEMENT_CLASS(TFakeBinding)

class TBoundListBox : public TcxListBox {
  DECLARE_CLASS(TBoundListBox, TcxListBox)
public:
  using TcxListBox::TcxListBox;
  // The cast holds because CreateDataBinding below makes nothing but a TFakeBinding.
  TFakeBinding* Binding() { return static_cast<TFakeBinding*>(DataBinding()); }
  using TcxListBox::DoExit;
  using TcxListBox::KeyDown;
  using TcxListBox::KeyPress;

protected:
  // Names the class the box is to ask for; CreateDataBinding checks that this same class comes
  // back to it.
  TClass GetDataBindingClass() const override { return &TFakeBinding::StaticClass(); }
  std::unique_ptr<TcxCustomDataBinding> CreateDataBinding(TClass cls) override {
    EXPECT_EQ(cls, &TFakeBinding::StaticClass());
    return std::make_unique<TFakeBinding>(this, this);
  }
};
IMPLEMENT_CLASS(TBoundListBox)

class ListBoxTest : public ::testing::Test {
protected:
  // The form owns the box, so Box stays valid as long as Form does and is not deleted here. The
  // form is left hidden; tests that need focus, clicks or painting show it themselves.
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 320, 300);
    Box = new TBoundListBox(Form.get());
    Box->SetName("Box");
    Box->SetParent(Form.get());
    Box->SetLeft(10);
    Box->SetTop(10);
  }
  void Fill(std::initializer_list<const char*> items) {
    for (const char* item : items) Box->Items()->Add(item);
  }
  TFormPtr<TForm> Form;
  TBoundListBox* Box = nullptr;
};

TEST_F(ListBoxTest, MakesItsInnerListBoxAndSize) {
  EXPECT_EQ(Box->Width(), 121);
  EXPECT_EQ(Box->Height(), 97);
  TcxInnerListBox* inner = Box->InnerListBox();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), Box);
  EXPECT_EQ(inner->Container(), Box);
  EXPECT_FALSE(inner->TabStop());
  EXPECT_EQ(inner->BorderStyle(), bsNone);
  // The cast picks the accessor as seen through the base class, which must lead to the same inner
  // control.
  EXPECT_EQ(static_cast<TcxContainer*>(Box)->InnerListBox(), inner);
  // The inner list's scroll bars count as parts of the box, while the inner list itself does not.
  EXPECT_TRUE(Box->IsInternalControl(inner->HScrollBar()));
  EXPECT_TRUE(Box->IsInternalControl(inner->VScrollBar()));
  EXPECT_FALSE(Box->IsInternalControl(inner));
  EXPECT_EQ(GetClass("TcxListBox"), &TcxListBox::StaticClass());
}

// Writes the whole form as text, reads it into a second, empty form and compares the copy's
// properties with what was set.
TEST_F(ListBoxTest, PublishedPropertiesSurviveAFormResource) {
  TStringList items;
  items.Add("one");
  items.Add("two");
  auto* box = new TcxListBox(Form.get());
  box->SetName("Stored");
  box->SetParent(Form.get());
  box->SetItems(&items);
  box->SetAutoComplete(false);
  box->SetColumns(2);
  box->SetExtendedSelect(false);
  box->SetIntegralHeight(true);
  box->SetItemHeight(21);
  box->SetListStyle(lbOwnerDrawFixed);
  box->SetMultiSelect(true);
  box->SetScrollWidth(300);
  box->SetSorted(true);
  box->SetTabWidth(12);
  std::string text = WriteComponentText(Form.get());

  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  // The fixture's own Box sits on the same form and is written too, so its class must be
  // registered before the text can be read.
  RegisterClasses({&TBoundListBox::StaticClass()});
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TcxListBox*>(copy->FindComponent("Stored"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Items()->Text(), box->Items()->Text());
  EXPECT_FALSE(read->AutoComplete());
  EXPECT_EQ(read->Columns(), 2);
  EXPECT_FALSE(read->ExtendedSelect());
  EXPECT_TRUE(read->IntegralHeight());
  EXPECT_EQ(read->ItemHeight(), 21);
  EXPECT_EQ(read->ListStyle(), lbOwnerDrawFixed);
  EXPECT_TRUE(read->MultiSelect());
  EXPECT_EQ(read->ScrollWidth(), 300);
  EXPECT_TRUE(read->Sorted());
  EXPECT_EQ(read->TabWidth(), 12);
}

// Setting the items must look the stored text up again: "beta" among alpha, beta, gamma gives
// index 1, while an unknown text or missing data gives -1.
TEST_F(ListBoxTest, SelectionFollowsTheBoundText) {
  struct Case {
    const char* name;
    const char* stored;
    bool available;
    int expected;
  };
  const Case cases[] = {
      {"present", "beta", true, 1},
      {"absent", "delta", true, -1},
      {"no data", "beta", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Plain fields tell the box nothing when they change, so they are set before SetItems, the
    // step that has to pick them up.
    Box->Binding()->Stored = c.stored;
    Box->Binding()->Available = c.available;
    TStringList items;
    for (const char* item : {"alpha", "beta", "gamma"}) items.Add(item);
    Box->SetItems(&items);
    // One box serves all the cases, so a count of 3 each time also shows that SetItems replaces
    // the old items and doesn't add to them.
    EXPECT_EQ(Box->Count(), 3);
    EXPECT_EQ(Box->ItemIndex(), c.expected);
  }
}

TEST_F(ListBoxTest, StoresTheSelectedTextOrNothing) {
  Fill({"alpha", "beta"});
  Box->SetItemIndex(1);
  Box->Binding()->UpdateData();
  EXPECT_EQ(Box->Binding()->Stored, "beta");
  // Stored still holds "beta" here, so the empty text below proves that having no selection is
  // written too, not skipped.
  Box->SetItemIndex(-1);
  Box->Binding()->UpdateData();
  EXPECT_EQ(Box->Binding()->Stored, "");
}

// Keys that would move the selection go through only if the binding allows editing; a refused key
// is set to zero. Tab and Delete don't move it and pass even when editing is refused.
TEST_F(ListBoxTest, KeysAskTheBindingForEditing) {
  struct Case {
    const char* name;
    uint16_t key;
    bool allowed;
    bool kept;
  };
  const Case downs[] = {
      {"down allowed", VK_DOWN, true, true},     {"down refused", VK_DOWN, false, false},
      {"page up refused", VK_PRIOR, false, false}, {"left refused", VK_LEFT, false, false},
      {"tab refused", VK_TAB, false, true},      {"delete refused", VK_DELETE, false, true},
  };
  for (const Case& c : downs) {
    SCOPED_TRACE(c.name);
    Box->Binding()->EditAllowed = c.allowed;
    // KeyDown takes the key by reference and may clear it, so each case works on its own copy.
    uint16_t key = c.key;
    Box->KeyDown(key, {});
    EXPECT_EQ(key != 0, c.kept);
  }
  // A typed letter can move the selection as well, so KeyPress must clear it while editing is
  // refused.
  Box->Binding()->EditAllowed = false;
  wchar_t ch = L'a';
  Box->KeyPress(ch);
  EXPECT_EQ(ch, 0);
  // Escape resets the binding even while editing is refused. The count of 1 also shows that the
  // refused letter before it caused no reset.
  ch = L'\x1b';
  Box->KeyPress(ch);
  EXPECT_EQ(Box->Binding()->Resets, 1);
  Box->Binding()->EditAllowed = true;
  ch = L'a';
  Box->KeyPress(ch);
  EXPECT_EQ(ch, L'a');
}

// DoExit posts the value first and calls OnExit after that. An exception from posting therefore
// leaves the count at 1, and the next exit that posts brings it to 2.
TEST_F(ListBoxTest, ExitPostsAndAFailedPostKeepsTheExitEventBack) {
  Form->Show();
  PumpMessages();
  int exits = 0;
  Box->OnExit = [&](TObject*) { ++exits; };
  Box->DoExit();
  EXPECT_EQ(exits, 1);
  Box->Binding()->FailPosting = true;
  EXPECT_THROW(Box->DoExit(), std::runtime_error);
  EXPECT_EQ(exits, 1);
  Box->Binding()->FailPosting = false;
  Box->DoExit();
  EXPECT_EQ(exits, 2);
}

TEST_F(ListBoxTest, AReadOnlyBindingKeepsTheSelectionOnClicks) {
  // Owner-drawn rows of 16 pixels fix where each row lies, whatever the font, so the click points
  // below can be worked out.
  Box->SetListStyle(lbOwnerDrawFixed);
  Box->SetItemHeight(16);
  Fill({"alpha", "beta", "gamma"});
  Form->Show();
  PumpMessages();
  int clicks = 0;
  Box->OnClick = [&](TObject*) { ++clicks; };
  Box->SetItemIndex(0);
  // Refused only after SetItemIndex(0), so that the list starts from a known selection.
  Box->Binding()->EditAllowed = false;
  // Row 2 covers y from 32 to 47, and the click lands at 2 * 16 + 5 = 37.
  MouseClick(Box->InnerListBox(), Point(10, 2 * 16 + 5));
  PumpMessages();
  EXPECT_EQ(Box->ItemIndex(), 0);
  // The refused click still moves the focus into the list; only the selection and OnClick are held
  // back.
  EXPECT_EQ(GetFocus(), Box->InnerListBox()->Handle());
  EXPECT_EQ(clicks, 0);
  Box->Binding()->EditAllowed = true;
  MouseClick(Box->InnerListBox(), Point(10, 2 * 16 + 5));
  PumpMessages();
  EXPECT_EQ(Box->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
}

// List box messages sent to the outer window must act on the inner list, so code that knows only
// the box's handle can still use them.
TEST_F(ListBoxTest, NativeListMessagesReachTheInnerList) {
  Fill({"alpha", "beta"});
  Form->Show();
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETCOUNT, 0, 0), 2);
  SendMessageW(Box->Handle(), LB_SETCURSEL, 1, 0);
  EXPECT_EQ(Box->ItemIndex(), 1);
}

// Whole rows: the border plus n rows, the nearest at or below the request.
TEST_F(ListBoxTest, IntegralHeightTakesWholeRows) {
  // The expected heights are built on the measured border, so the cases don't depend on its
  // thickness.
  TRect extent = Box->GetBorderExtent();
  int border = extent.Top + extent.Bottom;
  struct Case {
    const char* name;
    TAlign align;
    int requested;
    // For the client-aligned case neither this nor expected is used; the loop handles that case
    // apart.
    int expected;
  };
  const Case cases[] = {
      {"exact", alNone, border + 6 * 16, border + 6 * 16},
      {"between rows", alNone, border + 6 * 16 + 10, border + 6 * 16},
      {"just below the next", alNone, border + 7 * 16 - 1, border + 6 * 16},
      {"smaller than a row", alNone, 3, border + 16},
      {"client aligned", alClient, 0, -1},
  };
  // Fixes the row at 16 pixels, the unit of the table above. A request of border + 111 holds six
  // whole rows, 96 pixels, and the 15 left over are cut; a request of 3 still gets one row.
  Box->SetListStyle(lbOwnerDrawFixed);
  Box->SetItemHeight(16);
  Box->SetIntegralHeight(true);
  Form->Show();
  PumpMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box->SetAlign(c.align);
    // A client-aligned box has to fill its parent, so no rounding applies: it takes the form's
    // full client height, and IntegralHeightFor returns the 110 unchanged.
    if (c.align == alClient) {
      EXPECT_EQ(Box->Height(), Form->ClientHeight());
      EXPECT_EQ(Box->IntegralHeightFor(Box->Width(), 110), 110);
      Box->SetAlign(alNone);
      continue;
    }
    Box->SetHeight(c.requested);
    EXPECT_EQ(Box->Height(), c.expected);
    // The inner list gets what is left inside the border, which is exactly the whole rows.
    EXPECT_EQ(Box->InnerListBox()->Height(), c.expected - border);
  }
}

// A probe form with the same font and frame gives the row height and border. The text then asks
// for 3 pixels more than a whole number of rows, and the box read from it must come out without
// them.
TEST_F(ListBoxTest, IntegralHeightReadFromAFormKeepsTheBorder) {
  struct Case {
    const char* name;
    const char* style;
    const char* formFont;
    bool border3D;  // a frame of its own instead of the transparent border
    int rows;
  };
  const Case cases[] = {
      {"owner-drawn rows", "lbOwnerDrawFixed", "", false, 6},
      {"text rows", "lbStandard", "", false, 6},
      {"text rows in the form's font", "lbStandard", "  Font.Height = -16\n  Font.Name = 'Tahoma'\n", false, 5},
      {"a 3-D frame", "lbOwnerDrawFixed", "", true, 6},
  };
  const char* frame = "    Style.BorderStyle = cbs3D\n    Style.HotTrack = False\n    Style.TransparentBorder = False\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The height asked is a whole number of rows plus the border, plus 3.
    auto probe = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    // Has to match the Font lines in formFont, or the row measured on the probe would differ from
    // the row of the form that is read.
    if (*c.formFont) {
      probe->Font()->SetHeight(-16);
      probe->Font()->SetName("Tahoma");
    }
    auto* sample = new TcxListBox(probe.get());
    sample->SetParent(probe.get());
    if (c.border3D) {
      sample->Style()->SetBorderStyle(cbs3D);
      sample->Style()->SetHotTrack(false);
      sample->Style()->SetTransparentBorder(false);
    }
    probe->Show();
    PumpMessages();
    // Text rows are as high as the font, so the stored ItemHeight of 16 counts only for the
    // owner-drawn cases.
    int row = std::string(c.style) == "lbStandard" ? sample->Canvas()->FontHeight(sample->Font()) : 16;
    TRect extent = sample->GetBorderExtent();
    // For six owner-drawn rows this is the border plus 96; the text asks for the border plus 99.
    int expected = extent.Top + extent.Bottom + c.rows * row;
    // Height stands before IntegralHeight, ItemHeight, ListStyle and the frame's style lines, and
    // properties are read in the order written. The result must follow the final values, not those
    // in force when Height arrives.
    std::string text = std::string("object Form1: TForm\n") + c.formFont +
                       "  Left = 0\n  Top = 0\n  Width = 320\n  Height = 300\n"
                       "  object Read: TcxListBox\n"
                       "    Left = 8\n    Top = 8\n    Width = 121\n    Height = " +
                       std::to_string(expected + 3) +
                       "\n    IntegralHeight = True\n    ItemHeight = 16\n    ListStyle = " + c.style + "\n" +
                       (c.border3D ? frame : "") + "  end\nend\n";
    auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    ReadComponentText(text, form.get());
    auto* read = dynamic_cast<TcxListBox*>(form->FindComponent("Read"));
    ASSERT_NE(read, nullptr);
    form->Show();
    PumpMessages();
    EXPECT_EQ(read->Height(), expected);
    // Fails if the border is left out or taken off twice, even when the outer height is right.
    EXPECT_EQ(read->InnerListBox()->Height(), expected - extent.Top - extent.Bottom);
  }
}

TEST_F(ListBoxTest, IntegralHeightCountsMeasuredRowsAndTheHorizontalBar) {
  TRect extent = Box->GetBorderExtent();
  int border = extent.Top + extent.Bottom;
  Box->SetListStyle(lbOwnerDrawVariable);
  // The height of the rows past the last item, which have no index to measure.
  Box->SetItemHeight(10);
  Fill({"a", "b"});
  std::vector<int> measured;
  Box->OnMeasureItem = [&](TcxListBox* control, int index, int& height) {
    EXPECT_EQ(control, Box);
    measured.push_back(index);
    // Three times ItemHeight, so a result that ignored the event would be told apart.
    height = 30;
  };
  Box->SetIntegralHeight(true);
  // Two measured rows of 30, then rows of ItemHeight.
  EXPECT_EQ(Box->IntegralHeightFor(121, border + 60 + 10), border + 70);
  // One pixel short of a third row, so the 9 spare pixels are dropped.
  EXPECT_EQ(Box->IntegralHeightFor(121, border + 60 + 9), border + 60);
  EXPECT_FALSE(measured.empty());
  // A scroll width above the client width adds the horizontal bar.
  int bar = GetSystemMetrics(SM_CYHSCROLL);
  // Far wider than the 121 pixels of the box, so the horizontal bar is needed.
  Box->SetScrollWidth(500);
  // The bar takes its height on top of the rows: 60 + 10 pixels of rows fit only if the request
  // has room for the bar as well.
  EXPECT_EQ(Box->IntegralHeightFor(121, border + 60 + 10 + bar), border + 70 + bar);
  // One pixel less costs the last row of 10, but the bar's height stays in the result.
  EXPECT_EQ(Box->IntegralHeightFor(121, border + 60 + 10 + bar - 1), border + 60 + bar);
}

TEST_F(ListBoxTest, OwnerDrawnItemsPaintThroughTheEvent) {
  Box->SetListStyle(lbOwnerDrawFixed);
  Box->SetItemHeight(20);
  Fill({"alpha", "beta", "gamma"});
  std::vector<int> drawn;
  Box->OnDrawItem = [&](TcxListBox* control, TcxCanvas* canvas, int index, const TRect& rect, TOwnerDrawState) {
    EXPECT_EQ(control, Box);
    // In a lambda ASSERT_NE returns from the handler alone; the test itself goes on.
    ASSERT_NE(canvas, nullptr);
    drawn.push_back(index);
    // One red row between two lime ones lets the picture's pixel counts tell the rows apart.
    canvas->SetBrushColor(index == 1 ? clRed : clLime);
    canvas->FillRect(rect);
  };
  Form->Show();
  PumpMessages();
  auto picture = RenderControl(Form.get());
  // Each row fills its own colour: a row of the inner list box's width,
  // 20 pixels high.
  TRect whole = Rect(0, 0, picture->Width(), picture->Height());
  int rowArea = Box->InnerListBox()->ClientWidth() * 20;
  EXPECT_EQ(CountColor(*picture, whole, clRed), rowArea);
  // The two other rows, less the focused row's dotted focus frame.
  int lime = CountColor(*picture, whole, clLime);
  // More than one row's area proves that both lime rows were painted, even with the focus frame's
  // dots missing from one of them.
  EXPECT_GT(lime, rowArea);
  EXPECT_LE(lime, 2 * rowArea);
  EXPECT_FALSE(drawn.empty());
  // With no handler set, painting must still run through without one.
  Box->OnDrawItem = nullptr;
  drawn.clear();
  RenderControl(Form.get());
  EXPECT_TRUE(drawn.empty());
}

// The list holds no items of its own: SetCount gives the number of rows, and OnData supplies a
// row's text when it is asked for.
TEST_F(ListBoxTest, VirtualListAsksForItsData) {
  Box->SetListStyle(lbVirtual);
  Box->SetCount(50);
  std::vector<int> asked;
  Box->OnData() = [&](TWinControl*, int index, std::string& data) {
    asked.push_back(index);
    data = "Item " + std::to_string(index);
  };
  // Finds a row by its text, with -1 for no match.
  Box->OnDataFind() = [&](TWinControl*, const std::string& text) { return text == "Item 7" ? 7 : -1; };
  Form->Show();
  PumpMessages();
  // Painting needs the texts of the visible rows, so it makes the list call OnData.
  RenderControl(Form.get());
  EXPECT_EQ(Box->Count(), 50);
  EXPECT_FALSE(asked.empty());
  Box->SetItemIndex(7);
  EXPECT_EQ(Box->ItemIndex(), 7);
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETCOUNT, 0, 0), 50);
}

} // namespace
