// The list box of lookup items: made by the lookup data in the editor's
// look, rows drawn from the item texts without copying them, the row
// height of the font, hot tracking and the wheel, and its selection going
// back to the lookup data.
#include "editors/textedit/lookupdata.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "editors/styles/editstyle.h"
#include "editors/textedit/textedit.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;

// A list box that records which texts it was asked for and can draw rows
// itself; it counts the lists alive.
class TRecordingEditListBox : public TcxCustomEditListBox {
  DECLARE_CLASS(TRecordingEditListBox, TcxCustomEditListBox)
public:
  // Alive goes up here and down in the destructor, so a list that leaks or is freed too early
  // shows in the count.
  explicit TRecordingEditListBox(TComponent* owner) : TcxCustomEditListBox(owner) { ++Alive; }
  ~TRecordingEditListBox() override { --Alive; }
  std::string GetItemText(int index) override {
    Asked.push_back(index);
    return TcxCustomEditListBox::GetItemText(index);
  }
  bool DoDrawItem(int, const TRect& rect, TOwnerDrawState) override {
    // Returning false lets DrawItem go on to its own background and text.
    if (!DrawsItself) return false;
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(rect);
    return true;
  }
  using TcxCustomEditListBox::DoMouseWheel;
  // Row numbers in the order their texts were requested.
  std::vector<int> Asked;
  bool DrawsItself = false;
  // Shared by all tests in the program, so each test must leave it at 0 for the next one's count
  // to hold.
  static inline int Alive = 0;
};
IMPLEMENT_CLASS(TRecordingEditListBox)

class TListedLookupData : public TcxCustomTextEditLookupData {
  DECLARE_CLASS(TListedLookupData, TcxCustomTextEditLookupData)
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  // Last link of a chain of class overrides: the editor names its properties class, that names
  // this lookup data class, and this names the list box that InitializeListBox creates.
  TClass GetListBoxClass() const override { return &TRecordingEditListBox::StaticClass(); }
};
IMPLEMENT_CLASS(TListedLookupData)

class TListedTextEditProperties : public TcxTextEditProperties {
  DECLARE_CLASS(TListedTextEditProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TClass GetLookupDataClass() const override { return &TListedLookupData::StaticClass(); }
};
IMPLEMENT_CLASS(TListedTextEditProperties)

class TListedTextEdit : public TcxTextEdit {
  DECLARE_CLASS(TListedTextEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  TClass GetPropertiesClass() const override { return &TListedTextEditProperties::StaticClass(); }
};
IMPLEMENT_CLASS(TListedTextEdit)

namespace {

// Shows a form with an editor holding three lookup items. There is no real drop-down: OpenList
// does its part by initialising, placing and showing the list on the same form.
class EditListBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 320, 300);
    // The form owns the editor, hence the plain pointer; a test that deletes the editor itself
    // sets Edit to null afterwards.
    Edit = new TListedTextEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    // The Cyrillic item takes two bytes per letter in UTF-8, so its row also exercises the
    // conversion to wide text.
    for (const char* item : {"Альфа", "Beta", "Gamma"}) Edit->Properties()->LookupItems()->Add(item);
    Form->Show();
    PumpMessages();
  }
  // The list, made and placed under the editor.
  TRecordingEditListBox* OpenList(int rows = 3) {
    // Confirms that the class overrides took effect before the list is relied on.
    EXPECT_NE(dynamic_cast<TListedTextEditProperties*>(Edit->ActiveProperties()), nullptr);
    EXPECT_NE(dynamic_cast<TListedLookupData*>(Edit->LookupData()), nullptr);
    Edit->LookupData()->InitializeListBox(Form.get());
    auto* list = dynamic_cast<TRecordingEditListBox*>(Edit->LookupData()->List());
    // An ASSERT macro cannot be used in a function that returns a value, so a missing list ends
    // the test with an exception.
    if (!list) throw std::runtime_error("no list box was made");
    // The height can be asked for only after InitializeListBox has given the list the editor's
    // font. With rows 16 high, three rows would span 40 to 88.
    Edit->LookupData()->SetListBoxBounds({10, 40, 160, 40 + list->GetHeightForRows(rows)});
    list->Show();
    PumpMessages();
    return list;
  }
  // Measures the same sample text in the editor's font on a separate bitmap, so the expected
  // height does not come from the list under test.
  int RowHeight() {
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Edit->Style()->Font());
    return measure.Canvas()->TextHeight("Wg");
  }
  TFormPtr<TForm> Form;
  TListedTextEdit* Edit = nullptr;
};

TEST_F(EditListBoxTest, MadeOnceInTheEditorsLookWithEmptyItems) {
  // Set before the list is made, because InitializeListBox copies the colour at the time of the
  // call.
  Edit->Style()->SetColor(clYellow);
  // No list exists yet: the key is only remembered and must appear as the selected row once the
  // list is made.
  Edit->LookupData()->SetCurrentKey(1);
  TRecordingEditListBox* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Edit(), Edit);
  EXPECT_EQ(list->Parent(), Form.get());
  EXPECT_EQ(list->Color(), clYellow);
  EXPECT_EQ(list->Style(), lbOwnerDrawVariable);
  EXPECT_EQ(list->BorderStyle(), bsNone);
  EXPECT_EQ(list->ItemIndex(), 1);
  // The items are placeholders: the texts stay with the lookup data.
  ASSERT_EQ(list->Items()->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->Items()->Strings(i), "");
  Edit->Properties()->LookupItems()->Add("Delta");
  // The lookup data is told of the added item explicitly; ListChanged then brings the list to four
  // rows.
  Edit->LookupData()->ListChanged();
  EXPECT_EQ(list->Items()->Count(), 4);
  // A second initialisation keeps the list.
  Edit->LookupData()->InitializeListBox(Form.get());
  EXPECT_EQ(Edit->LookupData()->List(), list);
  EXPECT_EQ(TRecordingEditListBox::Alive, 1);
  // The form, which is the list's parent, is still alive here, so it is the lookup data's
  // destructor that must free the list.
  delete Edit;
  Edit = nullptr;
  EXPECT_EQ(TRecordingEditListBox::Alive, 0);
}

TEST_F(EditListBoxTest, AListFreedWithTheWindowItSitsOnIsForgotten) {
  auto popup = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  Edit->LookupData()->InitializeListBox(popup.get());
  ASSERT_NE(Edit->LookupData()->List(), nullptr);
  // The list's destructor reports to the lookup data through ListDestroyed, which clears the
  // pointer checked below.
  popup.reset();  // frees the list with its other children
  EXPECT_EQ(TRecordingEditListBox::Alive, 0);
  EXPECT_EQ(Edit->LookupData()->List(), nullptr);
  // With the list gone this must only update the lookup data and not touch the freed control.
  Edit->LookupData()->ListChanged();
  // The next initialisation makes a new list; freeing the editor frees it once.
  TRecordingEditListBox* list = OpenList();
  EXPECT_EQ(list->Items()->Count(), 3);
  delete Edit;
  Edit = nullptr;
  EXPECT_EQ(TRecordingEditListBox::Alive, 0);
}

TEST_F(EditListBoxTest, RowsAreDrawnFromTheItemTextsOrByTheListItself) {
  struct Case {
    const char* name;
    bool drawsItself;
    bool textAsked;
    bool textPixels;
    bool limePixels;
  };
  const Case cases[] = {
      {"item texts", false, true, true, false},
      {"drawn by the list", true, false, false, true},
  };
  TRecordingEditListBox* list = OpenList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->DrawsItself = c.drawsItself;
    // Showing the list in OpenList may already have asked for texts, so only requests from the
    // rendering below are to count.
    list->Asked.clear();
    auto picture = RenderControl(list);
    EXPECT_EQ(!list->Asked.empty(), c.textAsked);
    if (c.textAsked) {
      // Drawing starts with the top row.
      EXPECT_EQ(list->Asked.front(), 0);
    }
    TRect firstRow = ClientOnPicture(list, {0, 0, list->ClientWidth(), RowHeight()});
    // A row of item text shows the list's colour with the text's ink on it.
    int area = firstRow.Width() * firstRow.Height();
    int background = CountColor(*picture, firstRow, list->Color());
    // Some but not all pixels must have the list's colour: none would mean the row was painted
    // over, as with lime, and all would mean a row without text.
    EXPECT_EQ(background > 0 && background < area, c.textPixels);
    EXPECT_EQ(AreaHasColor(*picture, firstRow, clLime), c.limePixels);
  }
}

TEST_F(EditListBoxTest, RowsTakeTheHeightOfTheFont) {
  // A negative height sets the size of the characters without the internal leading. It has to be
  // set before OpenList, which copies the font to the list.
  Edit->Style()->Font()->SetHeight(-20);
  TRecordingEditListBox* list = OpenList(5);
  int row = RowHeight();
  EXPECT_EQ(list->GetItemHeight(0), row);
  EXPECT_EQ(list->GetHeightForRows(5), 5 * row);
  // Asks the native control itself, to show that the height given by MeasureItem reached the
  // window.
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 2, 0), row);
  // The list has no border, so bounds made for five rows leave a client area of exactly five rows.
  EXPECT_EQ(list->ClientHeight(), 5 * row);
}

TEST_F(EditListBoxTest, SelectionAndHotTrackingReachTheLookupData) {
  TRecordingEditListBox* list = OpenList();
  // The list's own SetItemIndex raises OnSelectItem, through which the lookup data reads the row
  // back.
  list->SetItemIndex(2);
  EXPECT_EQ(Edit->LookupData()->HighlightedIndex(), 2);
  int row = RowHeight();
  // The middle of the first row. Row 2 is selected before, so a highlight of 0 can only come from
  // the mouse.
  MouseMove(list, {20, row / 2});
  PumpMessages();
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(Edit->LookupData()->HighlightedIndex(), 0);
  MouseMove(list, {20, row + row / 2});
  PumpMessages();
  EXPECT_EQ(Edit->LookupData()->HighlightedIndex(), 1);
  // Over the list or beside it, in screen points.
  TPoint inside = list->ClientToScreen({5, 5});
  // Five pixels past the right edge, at the same height as the point inside.
  TPoint beside = list->ClientToScreen({list->Width() + 5, 5});
  EXPECT_TRUE(Edit->LookupData()->IsMouseOverList(inside));
  EXPECT_FALSE(Edit->LookupData()->IsMouseOverList(beside));
}

TEST_F(EditListBoxTest, TheWheelScrollsTheSystemsLineCount) {
  // Together with the three items this makes 43 rows for five visible ones, leaving room to
  // scroll.
  for (int i = 0; i < 40; ++i) Edit->Properties()->LookupItems()->Add("Item " + std::to_string(i));
  TRecordingEditListBox* list = OpenList(5);
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  ASSERT_EQ(SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
  // A negative delta scrolls down. With a setting of three lines the top row goes from 0 to 3, and
  // the opposite turn below brings it back to 0.
  EXPECT_TRUE(list->DoMouseWheel({}, -WHEEL_DELTA, {0, 0}));
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), static_cast<LRESULT>(lines));
  EXPECT_TRUE(list->DoMouseWheel({}, WHEEL_DELTA, {0, 0}));
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
}

} // namespace
