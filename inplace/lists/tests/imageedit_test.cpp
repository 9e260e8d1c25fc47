// The image editor: which image and description a value shows, how a cell
// is painted, choosing values by keys, wheel and first letters, and its
// list opened, used and closed by keys and by the mouse.
#include "inplace/lists/imageedit.h"

#include <gtest/gtest.h>

#include <vector>

#include "listfixture.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"

using namespace tarnel::inplace;

namespace {

// The position in this array is the image's index in the list, so a colour found in a painted cell
// tells which image was drawn: red is 0, lime 1 and blue 2.
constexpr TColor kImageColors[] = {clRed, clLime, clBlue};

// Three 12 by 12 images: red, green, blue.
std::unique_ptr<TCustomImageList> MakeImages(int size = 12) {
  // The null owner leaves the returned pointer as the only thing that frees the list, so it has to
  // outlive its use by an editor.
  auto images = std::make_unique<TCustomImageList>(nullptr, size, size);
  for (TColor color : kImageColors) {
    TBitmap image;
    image.SetSize(size, size);
    image.Canvas()->Brush()->SetColor(color);
    image.Canvas()->FillRect(Rect(0, 0, size, size));
    images->Add(&image, nullptr);
  }
  return images;
}

// The pixels of one colour in a bitmap: how many, and their bounds.
struct TColorSpot {
  int Count = 0;
  // The bounds start inside out so that the first match replaces all four sides: a pixel at (44,
  // 4) gives Left 44, Top 4, Right 45 and Bottom 5. With no match they stay inverted, and only
  // Count means anything.
  TRect Bounds{10000, 10000, -1, -1};
};
TColorSpot FindColor(TBitmap& bitmap, TColor color) {
  TColorSpot spot;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Canvas()->Pixels(x, y) == color) {
        ++spot.Count;
        // Right and Bottom lie one past the last matching pixel, which lets Bounds be compared
        // directly with a Rect of the image's position and size.
        spot.Bounds = TRect{std::min(spot.Bounds.Left, x), std::min(spot.Bounds.Top, y),
                            std::max(spot.Bounds.Right, x + 1), std::max(spot.Bounds.Bottom, y + 1)};
      }
  return spot;
}

// Every test starts with the list closed, the editor focused and the value "g", the middle of
// three, so that a step either way has somewhere to go.
class ImageEdit : public TStandaloneEditorTest<TdxInplaceImageEdit> {
protected:
  void SetUp() override {
    TStandaloneEditorTest::SetUp();
    Images = MakeImages();
    // Both string lists are freed when SetUp returns, while the tests go on using their contents:
    // the editor has to keep strings of its own. The image list is different, as the editor holds
    // the very object, and so it lives in the fixture.
    auto values = MakeList({"r", "g", "b"});
    auto descriptions = MakeList({"Red", "Green", "Blue"});
    Edit->SetValues(values.get());
    Edit->SetDescriptions(descriptions.get());
    Edit->SetImages(Images.get());
    Edit->SetEditValue(Variant(std::string("g")));
  }
  void TearDown() override {
    TStandaloneEditorTest::TearDown();
    // C++ destroys Images before the base class's Form, which owns the editor. The image list is
    // detached here, while both still exist and after the base has closed the drop-down list.
    Edit->SetImages(nullptr);
  }
  // The cell as Draw paints it for `value` into a 100 by 20 white bitmap.
  std::unique_ptr<TBitmap> Paint(const std::string& value) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(100, 20);
    // The caller owns the view data. Putting the value there paints any text, even one that is not
    // among the values, without changing the editor's own value.
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    vd->Value = Variant(value);
    Edit->Draw(bitmap->Canvas()->Handle(), Rect(0, 0, 100, 20), false, vd.get());
    return bitmap;
  }
  std::unique_ptr<TCustomImageList> Images;
};

// Description and image are looked up separately from the value's position. For "c" at position 2,
// two descriptions give -1, while a single image index falls back to image 2. An index that is
// present but not a number gives no image instead of that fallback.
TEST_F(ImageEdit, AValueFindsItsDescriptionAndImage) {
  auto values = MakeList({"a", "b", "c"});
  auto descriptions = MakeList({"A", "B"});
  struct Case {
    const char* name;
    const char* text;
    bool defaultImages;
    std::vector<const char*> indexes;
    int description, image;
  } cases[] = {
      {"default images: its position", "b", true, {"7", "8"}, 1, 1},
      {"image indexes", "b", false, {"7", "8"}, 1, 8},
      {"not a number: no image", "a", false, {"x", "8"}, 0, -1},
      {"past the image indexes: its own position", "c", false, {"7"}, -1, 2},
      {"past the descriptions", "c", true, {}, -1, 2},
      {"not a value", "z", false, {"7", "8", "9"}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList indexes;
    for (const char* i : c.indexes) indexes.Add(i);
    // 99 is no expected answer, so a result the function failed to set would show, also where -1
    // is expected.
    int description = 99, image = 99;
    dxFindImageEditItem(c.text, &indexes, description, image, c.defaultImages, values.get(), descriptions.get());
    EXPECT_EQ(description, c.description);
    EXPECT_EQ(image, c.image);
  }
}

TEST_F(ImageEdit, TheCellShowsTheImageBesideOrAlone) {
  {
    SCOPED_TRACE("with the description: the image at the left");
    auto picture = Paint("g");
    const TColorSpot green = FindColor(*picture, clLime);
    // All 12 * 12 = 144 pixels must be there, so an image that was clipped or partly painted over
    // fails. The top is (20 - 12) / 2 = 4.
    EXPECT_EQ(green.Count, 144);
    EXPECT_EQ(green.Bounds.Left, 0);
    EXPECT_EQ(green.Bounds.Top, 4) << "centred vertically";
  }
  Edit->SetShowDescription(false);
  {
    SCOPED_TRACE("without: the image alone, centred");
    auto picture = Paint("b");
    const TColorSpot blue = FindColor(*picture, clBlue);
    EXPECT_EQ(blue.Count, 144);
    // Centred across the 100 pixel cell, the image starts at (100 - 12) / 2 = 44 and ends at 56.
    EXPECT_EQ(blue.Bounds, Rect(44, 4, 56, 16));
  }
  Edit->SetShowDescription(true);
  // "g" is at position 1, so it meets "nothing". The indexes count only once the default images
  // are switched off below; until then the position itself would pick the green image.
  auto indexes = MakeList({"0", "nothing", "2"});
  Edit->SetImageIndexes(indexes.get());
  Edit->SetDefaultImages(false);
  struct Case {
    const char* name;
    const char* value;
  } none[] = {{"not a value", "zz"}, {"an image index that is no number", "g"}};
  for (const Case& c : none) {
    SCOPED_TRACE(c.name);
    auto picture = Paint(c.value);
    // Each of the three colours is looked for, so drawing the wrong image fails as well as drawing
    // the expected one.
    for (TColor color : kImageColors) EXPECT_EQ(FindColor(*picture, color).Count, 0);
  }
}

// The list stays closed here, and the keys change the value directly. A page is one less than the
// drop-down rows: with 3 rows, Page Down goes from "1" to "3" and Page Up from "5" to "3".
TEST_F(ImageEdit, KeysStepThroughTheValuesWithoutWrapping) {
  auto values = MakeList({"1", "2", "3", "4", "5"});
  Edit->SetValues(values.get());
  Edit->SetDropDownRows(3);
  struct Case {
    const char* name;
    const char* start;
    uint16_t key;
    const char* value;
  } cases[] = {
      {"Down", "2", VK_DOWN, "3"},       {"Right", "2", VK_RIGHT, "3"},   {"Up", "2", VK_UP, "1"},
      {"Left", "2", VK_LEFT, "1"},       {"Up at the first", "1", VK_UP, "1"},
      {"Down at the last", "5", VK_DOWN, "5"}, {"Page Down", "1", VK_NEXT, "3"},
      {"Page Up", "5", VK_PRIOR, "3"},   {"Home", "4", VK_HOME, "1"},     {"End", "2", VK_END, "5"},
      {"not a value: the first", "x", VK_UP, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string(c.start)));
    PressKey(c.key);
    EXPECT_EQ(Edit->GetText(), c.value);
  }
  Edit->SetEditValue(Variant(std::string("2")));
  // The wheel distance is the signed high word of wParam. The cast to WORD keeps the bits of -120,
  // one notch towards the user, without spilling into the rest of the parameter.
  SendMessageW(Edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Edit->GetText(), "3") << "the wheel steps down";
  Edit->SetReadOnly(true);
  PressKey(VK_DOWN);
  EXPECT_EQ(Edit->GetText(), "3") << "read-only";
}

// The search starts after the current value and wraps, unlike the arrow keys. "none" is not a
// value, so the first "b" finds Blue at "1", the second goes on to Black at "2", and the third
// passes Red and returns to "1".
TEST_F(ImageEdit, ALetterCyclesThroughTheDescriptionsThatStartWithIt) {
  auto values = MakeList({"1", "2", "3"});
  auto descriptions = MakeList({"Blue", "Black", "Red"});
  Edit->SetValues(values.get());
  Edit->SetDescriptions(descriptions.get());
  Edit->SetEditValue(Variant(std::string("none")));
  const char* expected[] = {"1", "2", "1"};
  for (const char* value : expected) {
    TypeText("b");
    EXPECT_EQ(Edit->GetText(), value);
  }
  TypeText("R");
  EXPECT_EQ(Edit->GetText(), "3") << "case is ignored";
  TypeText("q");
  EXPECT_EQ(Edit->GetText(), "3") << "no description starts with q";
}

// The search goes by whole characters: a character outside the basic plane
// typed as its two halves is one, and a half without its partner is none.
TEST_F(ImageEdit, ACharacterTypedAsTwoHalvesFindsItsDescription) {
  const std::string smile = "\xF0\x9F\x98\x80";
  auto values = MakeList({"1", "2", "3"});
  // The joined string is a temporary, and its pointer is valid only until the end of this
  // statement. That is enough, as MakeList reads it within the call.
  auto descriptions = MakeList({"Blue", (smile + " happy").c_str(), "Red"});
  Edit->SetValues(values.get());
  Edit->SetDescriptions(descriptions.get());
  Edit->SetEditValue(Variant(std::string("none")));
  TypeText(smile);
  EXPECT_EQ(Edit->GetText(), "2");
  TypeText("r");
  EXPECT_EQ(Edit->GetText(), "3");
  // A lone half is no valid character and cannot be put in the text for TypeText, so it is sent as
  // a raw UTF-16 unit. 0xDE00 lies in the range of second halves, 0xD83D in that of first halves.
  SendMessageW(Edit->Handle(), WM_CHAR, 0xDE00, 0);
  EXPECT_EQ(Edit->GetText(), "3") << "a second half alone";
  SendMessageW(Edit->Handle(), WM_CHAR, 0xD83D, 0);
  TypeText("b");
  EXPECT_EQ(Edit->GetText(), "1") << "a first half alone is dropped, the next key still searches";
}

// There are four values but only three descriptions and three image indexes, so the last item
// shows what happens when the parallel lists run short.
TEST_F(ImageEdit, TheListShowsEveryValueWithItsImage) {
  auto values = MakeList({"r", "g", "b", "x"});
  auto indexes = MakeList({"2", "1", "bad"});
  Edit->SetValues(values.get());
  Edit->SetImageIndexes(indexes.get());
  Edit->SetDefaultImages(false);
  PressKey(VK_F4);
  TdxPopupImageListBox* list = Edit->PopupListBox();
  ASSERT_TRUE(Shown(list));
  EXPECT_EQ(GetFocus(), Edit->Handle()) << "the editor keeps the focus";
  // The trailing comma is the fourth item: it has no description, yet it stays in the list as an
  // empty line, so item positions still match value positions.
  EXPECT_EQ(ListText(list->Items()), "Red,Green,Blue,");
  // The list marks an item without an image as -2, where the editor's lookup answers -1. Here
  // "bad" is not a number and the fourth value has no index, so both get -2.
  const int images[] = {2, 1, -2, -2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TdxPopupImageListBox::ObjectImageIndex(list->Items()->Objects(i)), images[i]);
  EXPECT_EQ(list->ItemIndex(), 1) << "the value's item";
  EXPECT_EQ(list->Images(), Images.get());
  EXPECT_EQ(list->ClientHeight(), 4 * list->RealItemHeight()) << "4 values, 7 rows";
  EXPECT_GE(list->RealItemHeight(), 14) << "at least the images' height plus 2";
  PressKey(VK_ESCAPE);
  // This list belongs to the test alone, so it is detached from the editor again before the test
  // ends and frees it. The popup is closed around each change, and reopening it is what brings in
  // the new images and the item height of at least 20 + 2.
  auto large = MakeImages(20);
  Edit->SetLargeImages(large.get());
  PressKey(VK_F4);
  EXPECT_EQ(list->Images(), large.get()) << "the large images go to the list";
  EXPECT_GE(list->RealItemHeight(), 22);
  PressKey(VK_ESCAPE);
  Edit->SetLargeImages(nullptr);
}

TEST_F(ImageEdit, TheListOpensClosesAndChoosesByKeys) {
  struct Case {
    const char* name;
    uint16_t open;
    TShiftState openShift;
    uint16_t close;
    const char* value;
  } cases[] = {
      {"F4, Down, Enter takes the value", VK_F4, {}, VK_RETURN, "b"},
      {"Alt+Down, Down, Esc leaves it", VK_DOWN, TShiftState{ssAlt}, VK_ESCAPE, "g"},
      {"Alt+Down, Down, Alt+Up takes it", VK_DOWN, TShiftState{ssAlt}, VK_UP, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("g")));
    PressKey(c.open, c.openShift);
    ASSERT_TRUE(Shown(Edit->PopupListBox()));
    PressKey(VK_DOWN);
    EXPECT_EQ(Edit->GetText(), "g") << "the list moves, the value waits";
    // Up closes the list only together with Alt, and it accepts the highlighted item as Enter
    // does; Enter and Esc are sent without a modifier.
    PressKey(c.close, c.close == VK_UP ? TShiftState{ssAlt} : TShiftState{});
    EXPECT_FALSE(Shown(Edit->PopupListBox()));
    EXPECT_EQ(Edit->GetText(), c.value);
  }
}

// The program hands the editor other values while its list is open: the
// list counts them, its highlight stays on the value it was on or leaves a
// value that went, and Enter takes the value then chosen.
TEST_F(ImageEdit, TheOpenListFollowsValuesChangedUnderIt) {
  struct Case {
    const char* name;
    std::vector<const char*> values;
    int highlighted;  // after the change; -2: the list closed
    int downs;        // then pressed before Enter
    const char* value;  // nullptr: the value highlighted before Enter
  } cases[] = {
      {"the highlighted value moved", {"b", "r"}, 0, 0, "b"},
      {"the highlighted value went", {"x", "y"}, -1, 1, nullptr},
      {"no values are left", {}, -2, 0, "g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = MakeList({"r", "g", "b"});
    // The previous case left other values, or none, in the editor, so each pass first restores the
    // three that the highlight at position 2 depends on.
    Edit->SetValues(start.get());
    Edit->SetEditValue(Variant(std::string("g")));
    PressKey(VK_F4);
    ASSERT_TRUE(Shown(Edit->PopupListBox()));
    PressKey(VK_DOWN);
    ASSERT_EQ(Edit->PopupListBox()->ItemIndex(), 2);
    TStringList values;
    for (const char* value : c.values) values.Add(value);
    Edit->SetValues(&values);
    // Any messages the change posted are handled before the list is examined, so the checks see
    // the settled state.
    PumpMessages();
    if (c.highlighted == -2) {
      EXPECT_FALSE(Shown(Edit->PopupListBox()));
    } else {
      ASSERT_TRUE(Shown(Edit->PopupListBox()));
      EXPECT_EQ(Edit->PopupListBox()->Count(), static_cast<int>(c.values.size()));
      EXPECT_EQ(Edit->PopupListBox()->ItemIndex(), c.highlighted);
      for (int i = 0; i < c.downs; ++i) PressKey(VK_DOWN);
      // The highlight is read before Enter closes the list. Where the old value went, the test
      // does not fix which item Down reaches, only that it is a real one and that Enter takes that
      // same one.
      const int chosen = Edit->PopupListBox()->ItemIndex();
      ASSERT_GE(chosen, 0);
      ASSERT_LT(chosen, static_cast<int>(c.values.size()));
      PressKey(VK_RETURN);
      EXPECT_FALSE(Shown(Edit->PopupListBox()));
      EXPECT_EQ(Edit->GetText(), c.value ? c.value : c.values[static_cast<size_t>(chosen)]);
    }
    if (c.highlighted == -2) {
      EXPECT_EQ(Edit->GetText(), c.value);
    }
  }
}

// Pressing in the cell opens the list at once, so one press, move and release can choose an item.
// In the last case the mouse has already been over item 2, and the release outside must still
// leave "g".
TEST_F(ImageEdit, AClickInTheCellOpensTheListAndAClickChooses) {
  struct Case {
    const char* name;
    bool drag;    // pressed in the cell and released over the list
    bool inside;  // released over an item
    const char* value;
  } cases[] = {
      {"a click on an item", false, true, "b"},
      {"a press in the cell released over an item", true, true, "b"},
      {"a press in the cell released outside", true, false, "g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("g")));
    TdxPopupImageListBox* list = Edit->PopupListBox();
    const TPoint cell{10, 8};
    if (c.drag) {
      SendMessageW(Edit->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.X, cell.Y));
      PumpMessages();
      ASSERT_TRUE(Shown(list));
      // The move is sent to the editor, where the press began, so the item's centre is converted
      // from the list's client coordinates through the screen to the editor's.
      const TPoint item = Edit->ScreenToClient(list->ClientToScreen(ItemCentre(list, 2)));
      SendMessageW(Edit->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(item.X, item.Y));
      const TPoint release = c.inside ? ItemCentre(list, 2) : TPoint{-30, -30};
      SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(release.X, release.Y));
      PumpMessages();
    } else {
      MouseClick(Edit, cell);
      ASSERT_TRUE(Shown(list));
      MouseClick(list, ItemCentre(list, 2));
    }
    EXPECT_FALSE(Shown(list));
    EXPECT_EQ(Edit->GetText(), c.value);
  }
}

// The second editor only serves as another place for the focus; the form owns and frees it. Down
// has highlighted "b" by then, so a close that accepted would change the text.
TEST_F(ImageEdit, FocusLossClosesTheListAndKeepsTheValue) {
  auto* other = new TdxInplaceImageEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 100, 100, 22);
  PressKey(VK_F4);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Shown(Edit->PopupListBox()));
  other->SetFocus();
  PumpMessages();
  EXPECT_FALSE(Shown(Edit->PopupListBox()));
  EXPECT_EQ(Edit->GetText(), "g");
}

TEST_F(ImageEdit, TheCloseUpEventMayChangeOrRefuseTheValue) {
  struct Case {
    const char* name;
    const char* replace;
    bool refuse;
    const char* value;
  } cases[] = {{"changed", "r", false, "r"}, {"refused", nullptr, true, "g"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("g")));
    // The handler gets the highlighted value before the editor has taken it. The text afterwards
    // is whatever the handler left in value, or the old "g" if it cleared accept.
    Edit->OnCloseUp = [&](TObject*, Variant& value, bool& accept) {
      EXPECT_EQ(VarToStr(value), "b");
      if (c.replace) value = Variant(std::string(c.replace));
      if (c.refuse) accept = false;
    };
    PressKey(VK_F4);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_EQ(Edit->GetText(), c.value);
  }
}

// A container that records where the editor sends the focus.
class TColumnContainer : public TOpenContainer {
public:
  using TOpenContainer::TOpenContainer;
  // The base is not called, so the focus stays in the editor and the next case can send its key to
  // the same cell. True stands for the prior column.
  void FocusAdjacentColumn(bool prior) override { Moves.push_back(prior); }
  std::vector<bool> Moves;
};

// No descriptions or images are set, as these tests look only at the value, the column moves and
// the focus.
class HostedImageEdit : public THostedEditorTest<TdxInplaceImageEdit, TColumnContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    auto values = MakeList({"r", "g", "b"});
    Edit->SetValues(values.get());
    Edit->ShowEdit(Rect(10, 10, 160, 32));
    Edit->SetEditValue(Variant(std::string("g")));
    PumpMessages();
  }
};

// Left and Right do one thing or the other: a key that moves the column must leave "g", and one
// that steps the value must record no move.
TEST_F(HostedImageEdit, InPlaceLeftAndRightMoveToTheNextColumnUnlessIncremental) {
  struct Case {
    const char* name;
    bool incremental;
    uint16_t key;
    std::vector<bool> moves;
    const char* value;
  } cases[] = {
      {"Left: the prior column", false, VK_LEFT, {true}, "g"},
      {"Right: the next column", false, VK_RIGHT, {false}, "g"},
      {"incremental Right steps", true, VK_RIGHT, {}, "b"},
      {"incremental Left steps", true, VK_LEFT, {}, "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container->Moves.clear();
    Edit->SetEditValue(Variant(std::string("g")));
    Edit->SetIncremental(c.incremental);
    PressKey(c.key);
    EXPECT_EQ(Container->Moves, c.moves);
    EXPECT_EQ(Edit->GetText(), c.value);
  }
}

// The container asks for Tab through WantEditTabs and records each key it is handed, which makes
// the key's onward path visible.
class TabbedImageEdit : public THostedEditorTest<TdxInplaceImageEdit, TTabbingContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    auto values = MakeList({"r", "g", "b"});
    Edit->SetValues(values.get());
    Edit->ShowEdit(Rect(10, 10, 160, 32));
    PumpMessages();
  }
};

// Tab in a cell whose list is open closes the list without taking the
// value highlighted, as the focus leaving does, and goes on to the
// container as it does with the list closed.
TEST_F(TabbedImageEdit, TabClosesTheOpenListKeepingTheValueAndGoesOn) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "the list open, another value highlighted" : "the list closed");
    Edit->SetEditValue(Variant(std::string("g")));
    // The keys are cleared before F4 and Down, so the final comparison also requires that the
    // editor kept those two to itself and passed on Tab alone.
    Container->Keys.clear();
    if (open) {
      PressKey(VK_F4);
      ASSERT_TRUE(Edit->ListVisible());
      PressKey(VK_DOWN);
    }
    PressKey(VK_TAB);
    EXPECT_FALSE(Edit->ListVisible());
    EXPECT_EQ(Edit->GetText(), "g");
    EXPECT_EQ(Container->Keys, std::vector<uint16_t>{VK_TAB}) << "Tab went on to the container";
  }
}

TEST_F(HostedImageEdit, NoFocusFrameInACell) {
  std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
  // This shows that the editor really has the focus, so the next check cannot pass merely because
  // the focus is elsewhere.
  EXPECT_TRUE(Edit->Focused());
  EXPECT_FALSE(vd->Focused);
}

} // namespace
