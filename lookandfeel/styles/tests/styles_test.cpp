// Styles, style sets with sheets, drawing parameters and streaming.
#include "lookandfeel/styles/styles.h"

#include <gtest/gtest.h>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;

namespace {

// A view's style set with two slots, and the sheet that holds one.
class TTestStyles : public TcxStyles {
  // Slot 0 is Content and slot 1 is Header. Every ValueChanged call lands in Changes, so a test
  // clears that list just before the step whose notifications it wants to see.
  DECLARE_CLASS(TTestStyles, TcxStyles)
public:
  using TcxStyles::TcxStyles;
  TcxStyle* Content() const { return GetValue(0); }
  void SetContent(TcxStyle* value) { SetValue(0, value); }
  TcxStyle* Header() const { return GetValue(1); }
  void SetHeader(TcxStyle* value) { SetValue(1, value); }
  std::vector<int> Changes;
  TFont DefaultFont;
  void ValueChanged(int index) override { Changes.push_back(index); }
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override {
    // The base call must stay: it remembers the highest slot asked, which decides how far
    // DefaultFontChanged looks. It gives no bitmap, and none is set here, so Bitmap stays null.
    TcxStyles::GetDefaultStyleParams(index, data, params);
    ++DefaultRequests;
    params.Color = clWindow;
    params.TextColor = clWindowText;
    // The address of a member is handed out, so tests can tell by pointer whether a font came from
    // the defaults.
    params.Font = &DefaultFont;
  }
  int DefaultRequests = 0;
};
// These property names are what the streamed text carries, as in "Styles.Content = Red".
IMPLEMENT_PUBLISHED_CLASS(TTestStyles) {
  p.Property("Content", &TTestStyles::Content, &TTestStyles::SetContent);
  p.Property("Header", &TTestStyles::Header, &TTestStyles::SetHeader);
}

class TTestStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TTestStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  // SetStyleSheet refuses a sheet of another style-set class, so this answer decides which sets
  // may use the sheet. The static_cast in Styles depends on it too.
  TClass GetStyleSetClass() const override { return &TTestStyles::StaticClass(); }
  TTestStyles* Styles() const { return static_cast<TTestStyles*>(GetStyles()); }
  void SetStylesProp(TTestStyles* value) { SetStyles(value); }
};
IMPLEMENT_PUBLISHED_CLASS(TTestStyleSheet) {
  p.Property("Styles", &TTestStyleSheet::Styles, &TTestStyleSheet::SetStylesProp);
}

// A root that streams the components it owns that have no parent.
class TStyleRoot : public TComponent {
  DECLARE_CLASS(TStyleRoot, TComponent)
public:
  using TComponent::TComponent;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    // Styles and sheets are owned by the root as well, but they report a parent and are written by
    // their repository. Without the HasParent test they would be written twice.
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) proc(Components(i));
  }
};
IMPLEMENT_CLASS(TStyleRoot)

class StylesTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterClasses({&TTestStyleSheet::StaticClass(), &TStyleRoot::StaticClass()});
    Root = std::make_unique<TStyleRoot>(nullptr);
    Root->SetName("Root");
    // Root owns the repository, so the raw pointer is valid as long as Root lives and is never
    // deleted by the fixture.
    Repository = new TcxStyleRepository(Root.get());
    Repository->SetName("Repository");
  }
  TcxStyle* NewStyle(const char* name) {
    // The owner is Root and not the repository, because the repository streams only children owned
    // by the root being written, and FindComponent on the root must find them by name.
    auto* style = static_cast<TcxStyle*>(Repository->CreateStyleEx(&TcxStyle::StaticClass(), Root.get()));
    style->SetName(name);
    return style;
  }
  TTestStyleSheet* NewSheet(const char* name) {
    auto* sheet = static_cast<TTestStyleSheet*>(Repository->CreateSheetEx(&TTestStyleSheet::StaticClass(), Root.get()));
    sheet->SetName(name);
    return sheet;
  }
  std::unique_ptr<TStyleRoot> Root;
  TcxStyleRepository* Repository = nullptr;
};

} // namespace

TEST_F(StylesTest, ValuesCountOnlyWhenAssigned) {
  TcxStyle* style = NewStyle("Style1");
  int changes = 0;
  TTestStyles set(nullptr);
  set.SetContent(style);
  // Drops the notification caused by filling the slot, so the final count covers changes to the
  // style alone.
  set.Changes.clear();
  style->SetColor(clRed);
  EXPECT_EQ(style->AssignedValues(), TcxStyleValues{svColor});
  style->SetColor(clDefault);
  EXPECT_TRUE(style->AssignedValues().Empty());
  // The font is edited in place, without SetFont; the style has to notice the change itself and
  // mark svFont as assigned.
  style->Font()->SetSize(14);
  EXPECT_TRUE(style->AssignedValues().Contains(svFont));
  TBitmap picture;
  picture.SetSize(4, 4);
  style->SetBitmap(&picture);
  EXPECT_TRUE(style->AssignedValues().Contains(svBitmap));
  TBitmap empty;
  // Assigning a bitmap with no size takes the value away again, much as clDefault does for a
  // colour.
  style->SetBitmap(&empty);
  EXPECT_FALSE(style->AssignedValues().Contains(svBitmap));
  style->RestoreDefaults();
  EXPECT_TRUE(style->AssignedValues().Empty());
  EXPECT_EQ(style->Color(), clDefault);
  // Six steps touched the style since the clear: two colours, a font size, two bitmaps and
  // RestoreDefaults. The check is a lower bound, not an exact count.
  EXPECT_GE(set.Changes.size(), 5u);
  EXPECT_FALSE(TcxStyle::IsValueAssigned(nullptr, svColor));
  (void)changes;
}

TEST_F(StylesTest, SlotsResolveThroughSheetsButNotWhileWriting) {
  TcxStyle* content = NewStyle("Content");
  TTestStyleSheet* base = NewSheet("Base");
  TTestStyleSheet* sheet = NewSheet("Sheet");
  // Only the base sheet holds the style, so slot 0 has to be found over two steps: set to sheet,
  // then sheet to base. The set itself keeps no entry, hence the count of 0.
  base->Styles()->SetContent(content);
  sheet->Styles()->SetStyleSheet(base);
  TTestStyles set(Root.get());
  set.SetStyleSheet(sheet);
  EXPECT_EQ(set.GetStyle(0), content);
  EXPECT_EQ(set.GetCount(), 0);
  // Root owns the set, so its csWriting state switches the fallback off. Otherwise a style that
  // merely comes from the sheet would be streamed as the set's own.
  Root->SetComponentStateFlag(csWriting, true);
  EXPECT_EQ(set.GetStyle(0), nullptr);
  // The flag has to go before the next step, which needs the sheet's style to be visible again.
  Root->SetComponentStateFlag(csWriting, false);
  // Assigning what the sheet provides creates no entry and tells nobody.
  set.Changes.clear();
  set.SetContent(content);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_TRUE(set.Changes.empty());
}

TEST_F(StylesTest, FreeingAStyleDetachesItFromEverySlot) {
  TcxStyle* style = NewStyle("Shared");
  TTestStyles set(nullptr);
  set.SetContent(style);
  set.SetHeader(style);
  set.Changes.clear();
  delete style;
  EXPECT_EQ(set.GetCount(), 0);
  // The order in which the two slots are told is not part of the contract, so the indexes are
  // sorted before comparing.
  std::sort(set.Changes.begin(), set.Changes.end());
  EXPECT_EQ(set.Changes, (std::vector<int>{0, 1}));
  EXPECT_EQ(Repository->GetStyleCount(), 0);
}

// A style taken out of one of its two slots still fills the other: the
// set goes on hearing of its changes and of its end.
TEST_F(StylesTest, AStyleLeftInOneOfItsSlotsStaysFollowed) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "header slot given another style" : "header slot cleared");
    TcxStyle* shared = NewStyle("Shared");
    TcxStyle* other = NewStyle("Other");
    TTestStyles set(nullptr);
    set.SetContent(shared);
    set.SetHeader(shared);
    // The set listens to the style once for both slots or once for each; either way, emptying slot
    // 1 must not end the listening that slot 0 still needs.
    set.SetHeader(replaced ? other : nullptr);
    set.Changes.clear();
    shared->SetColor(clRed);
    // Exactly one entry is expected: slot 1 no longer holds the style and must not be reported.
    EXPECT_EQ(set.Changes, (std::vector<int>{0}));
    set.Changes.clear();
    delete shared;
    EXPECT_EQ(set.GetStyle(0), nullptr);
    EXPECT_EQ(set.Changes, (std::vector<int>{0}));
    EXPECT_EQ(set.GetStyle(1), replaced ? other : nullptr);
    // Both styles are gone before the next pass creates components with the same names under the
    // same root. When replaced is true, this also frees a style that the living set still holds in
    // slot 1.
    delete other;
  }
}

TEST_F(StylesTest, SheetsThatWouldFormACycleOrDoNotFitAreRefused) {
  TTestStyleSheet* a = NewSheet("A");
  TTestStyleSheet* b = NewSheet("B");
  b->Styles()->SetStyleSheet(a);
  // Accepting this would make the chain a, b, a, and looking up a slot empty in both would never
  // end. The refusal raises nothing, so the test reads StyleSheet afterwards.
  a->Styles()->SetStyleSheet(b);  // b falls back to a already
  EXPECT_EQ(a->Styles()->StyleSheet(), nullptr);
  a->Styles()->SetStyleSheet(a);  // its own sheet
  EXPECT_EQ(a->Styles()->StyleSheet(), nullptr);
  TcxStyles plain(nullptr);       // another style-set class
  plain.SetStyleSheet(a);
  EXPECT_EQ(plain.StyleSheet(), nullptr);
}

TEST_F(StylesTest, AttachingASheetNotifiesItsSlotsAndFreeingItDetaches) {
  TcxStyle* style = NewStyle("Style1");
  TTestStyleSheet* sheet = NewSheet("Sheet");
  sheet->Styles()->SetHeader(style);
  TTestStyles set(nullptr);
  set.SetStyleSheet(sheet);
  // The sheet fills slot 1 only, so attaching it reports that slot and leaves slot 0 alone.
  EXPECT_EQ(set.Changes, (std::vector<int>{1}));
  EXPECT_EQ(sheet->UserCount(), 1);
  set.Changes.clear();
  // The change travels from the style to the sheet's own style set, from there to the sheet, and
  // on to each user under the same slot number.
  style->SetTextColor(clRed);  // a sheet's style change reaches its users
  EXPECT_EQ(set.Changes, (std::vector<int>{1}));
  // The set outlives the sheet here, so the sheet must clear the pointer its user holds, or later
  // lookups would reach freed memory.
  delete sheet;
  EXPECT_EQ(set.StyleSheet(), nullptr);
}

TEST_F(StylesTest, DrawingParamsLayExtraStyleAndSlotStyleOverDefaults) {
  TcxStyle* slot = NewStyle("Slot");
  TcxStyle* extra = NewStyle("Extra");
  slot->SetColor(clYellow);
  slot->SetTextColor(clNavy);
  extra->SetColor(clRed);
  TTestStyles set(nullptr);
  set.SetContent(slot);
  TcxStyleDrawParams params;
  // Red from the extra style beats the slot's yellow. The extra style has no text colour, so the
  // slot's navy is taken, and the defaults fill only what is still open.
  set.GetStyleParams(0, nullptr, extra, params);
  EXPECT_EQ(params.Color, clRed);
  EXPECT_EQ(params.TextColor, clNavy);
  EXPECT_EQ(params.Font, &set.DefaultFont);  // only the font came from the defaults
  EXPECT_EQ(params.Bitmap, nullptr);
  EXPECT_EQ(set.DefaultRequests, 1);
  // With a font in the slot's style, colour, text colour and font all come from styles, so the
  // request counter must stay at 1.
  slot->Font()->SetSize(12);
  set.GetStyleParams(0, nullptr, extra, params);
  EXPECT_EQ(params.Font, slot->Font());
  EXPECT_EQ(set.DefaultRequests, 1);  // nothing missing: no defaults asked
}

TEST_F(StylesTest, ADefaultFontChangeNotifiesTheSlotsUsingIt) {
  TcxStyle* own = NewStyle("OwnFont");
  own->Font()->SetSize(20);
  TTestStyles set(nullptr);
  set.SetHeader(own);
  TcxStyleDrawParams params;
  // Slot 2 has no style or property; asking for it just raises the highest default index to 2, so
  // slots 0 to 2 are considered below. Slot 1 drops out because its style has its own font.
  set.GetStyleParams(2, nullptr, nullptr, params);  // defaults asked up to slot 2
  set.Changes.clear();
  set.DefaultFontChanged(nullptr, &set.DefaultFont);
  EXPECT_EQ(set.Changes, (std::vector<int>{0, 2}));
  set.Changes.clear();
  TFont other;
  // This font is not the one the defaults hand out, so no slot depends on it and nobody is told.
  set.DefaultFontChanged(nullptr, &other);
  EXPECT_TRUE(set.Changes.empty());
}

TEST_F(StylesTest, CaptionEqualToTheNameIsNotStored) {
  TTestStyleSheet* sheet = NewSheet("Grid1Sheet");
  sheet->SetCaption("GRID1SHEET");
  // The spelling of the name comes back, not the capitals passed in, which shows that the caption
  // was left empty.
  EXPECT_EQ(sheet->GetCaption(), "Grid1Sheet");
  EXPECT_FALSE(sheet->IsCaptionStored());
  sheet->SetCaption("Таблиця");
  EXPECT_EQ(sheet->GetCaption(), "Таблиця");
}

TEST_F(StylesTest, OnlyARepositoryCanBeTheParent) {
  TcxStyle* style = NewStyle("Style1");
  TStyleRoot other(nullptr);
  EXPECT_THROW(style->SetParentComponent(&other), EInvalidCast);
  // The failed call must leave the style in its old repository, so the cast has to be checked
  // before anything is detached.
  EXPECT_EQ(style->StyleRepository(), Repository);
  EXPECT_THROW(Repository->CreateStyle(&TStyleRoot::StaticClass()), EInvalidCast);
}

TEST_F(StylesTest, RepositoryStreamsAndReadsBackEqual) {
  TcxStyle* red = NewStyle("Red");
  red->SetColor(clRed);
  red->Font()->SetStyle({fsBold});
  TcxStyle* plain = NewStyle("Plain");
  plain->SetColor(clWhite);
  plain->SetTextColor(clNavy);
  TTestStyleSheet* sheet = NewSheet("Sheet");
  sheet->SetCaption("Червоний");
  sheet->Styles()->SetContent(red);
  sheet->Styles()->SetHeader(plain);
  std::string text = WriteComponentText(Root.get());
  EXPECT_NE(text.find("object Repository: TcxStyleRepository"), std::string::npos);
  EXPECT_NE(text.find("Styles.Content = Red"), std::string::npos);
  EXPECT_EQ(text.find("TextColor = clDefault"), std::string::npos);  // unassigned values are not written

  TStyleRoot copy(nullptr);
  ReadComponentText(text, &copy);
  // Writing the copy again compares everything streamed at once; the checks that follow look at
  // object identity and counts.
  EXPECT_EQ(WriteComponentText(&copy), text);
  auto* repository = static_cast<TcxStyleRepository*>(copy.FindComponent("Repository"));
  ASSERT_NE(repository, nullptr);
  ASSERT_EQ(repository->GetStyleCount(), 2);
  ASSERT_EQ(repository->GetSheetCount(), 1);
  auto* readSheet = static_cast<TTestStyleSheet*>(repository->GetSheet(0));
  // The reference is stored by name and must resolve to the copy's own Red, not to the style of
  // the same name under the first root.
  EXPECT_EQ(readSheet->Styles()->Content(), copy.FindComponent("Red"));
  EXPECT_EQ(readSheet->Styles()->Content()->Color(), clRed);
  EXPECT_EQ(readSheet->GetCaption(), "Червоний");
}

namespace {
class TStyleTestForm : public TForm {
  DECLARE_CLASS(TStyleTestForm, TForm)
public:
  using TForm::TForm;
};
IMPLEMENT_CLASS(TStyleTestForm)
} // namespace

TEST(StylesFormTest, AFormResourceReadsAndWritesBackEqual) {
  // This test does not use the fixture, so it registers the classes the reader creates by name
  // itself.
  RegisterClasses({&TTestStyleSheet::StaticClass(), &TStyleTestForm::StaticClass()});
  auto form = MakeForm<TStyleTestForm>();
  auto* sheet = static_cast<TTestStyleSheet*>(form->FindComponent("Sheet"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetCaption(), "Таблиця");
  EXPECT_EQ(sheet->Styles()->Content(), form->FindComponent("Content"));
  EXPECT_EQ(sheet->Styles()->Header()->Font()->Name(), "Tahoma");
  EXPECT_EQ(sheet->StyleRepository(), form->FindComponent("Repository"));

  std::string text = WriteComponentText(form.get());
  // TCreateNew makes the form without loading its resource, so the text is read into an empty form
  // and no component appears twice.
  auto copy = TFormPtr<TStyleTestForm>(new TStyleTestForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  // Two forms cannot share a name: the copy's root is renamed.
  auto body = [](const std::string& t) { return t.substr(t.find('\n')); };
  // Only the text from the first line break on is compared, since the first line carries the
  // root's name.
  EXPECT_EQ(body(WriteComponentText(copy.get())), body(text));
}
