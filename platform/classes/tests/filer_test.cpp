// Form-resource streaming: text and binary forms, property kinds, nested
// components, defined properties, references within and across forms,
// Loaded order, and failures that leave nothing half-built.
#include <gtest/gtest.h>

#include <set>

#include <cstring>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

// The order of the enumerators matters beyond this declaration: the name tables given to
// IMPLEMENT_ENUM_INFO further down match names to values by position.
enum TTestStyle : uint8_t { tsBold, tsItalic, tsUnderline };
using TTestStyles = TSet<TTestStyle>;
enum TTestAlign : uint8_t { taNone, taTop, taClient };

// Counts the living TTestItem objects, forms included, since TTestForm derives from TTestItem. A
// test with one empty form therefore sees 1, and 0 is expected once its locals are gone.
int liveItems = 0;
// Loaded writes here only while a test has set the pointer. That test clears it again before its
// local vector ends.
std::vector<std::string>* loadedLog = nullptr;

// A sub-object written as "Font.Name", "Font.Style".
class TTestFont : public TPersistent {
  DECLARE_CLASS(TTestFont, TPersistent)
public:
  std::string Name = "Tahoma";
  int Size = 8;
  TTestStyles Style;
  void Assign(TPersistent* source) override {
    if (auto* f = dynamic_cast<TTestFont*>(source)) {
      Name = f->Name;
      Size = f->Size;
      Style = f->Style;
      return;
    }
    TPersistent::Assign(source);
  }
};

// A collection item streamed between "item" and "end".
class TTestColumn : public TCollectionItem {
  DECLARE_CLASS(TTestColumn, TCollectionItem)
public:
  // The address is registered for the life of the column, so that a setter called later can tell a
  // living column from a freed one.
  explicit TTestColumn(TCollection* collection) : TCollectionItem(collection) { Live().insert(this); }
  ~TTestColumn() override { Live().erase(this); }
  std::string Caption;
  int Width = 64;
  // An item standing for something temporary is not written.
  bool Temporary = false;
  bool IsStored() const override { return !Temporary; }
  // A reference that may be read before its target; setting it on a
  // column already freed is counted.
  TComponent* Target = nullptr;
  TComponent* GetTarget() const { return Target; }
  void SetTarget(TComponent* v) {
    // Only the address is looked up before anything is written, so a late reference to a freed
    // column is counted instead of being stored into memory that is no longer its own.
    if (!Live().count(this)) ++DeadWrites;
    else Target = v;
  }
  // The set is a local static, made at the first call, so it exists before the first column is
  // entered.
  static std::set<const TTestColumn*>& Live() {
    static std::set<const TTestColumn*> live;
    return live;
  }
  static inline int DeadWrites = 0;
};

// What a typed reference property points at; reading one into a property
// of another class would use the component through the wrong type.
class TTestAction : public TComponent {
  DECLARE_CLASS(TTestAction, TComponent)
public:
  using TComponent::TComponent;
  // Sits in TTestAction itself, past the TComponent part. Incrementing it through a pointer to
  // some other component would write outside that object or into another field.
  int Uses = 0;
};

// A control-like component with most property kinds.
class TTestItem : public TComponent {
  DECLARE_CLASS(TTestItem, TComponent)
public:
  explicit TTestItem(TComponent* owner) : TComponent(owner) { ++liveItems; }
  ~TTestItem() override { --liveItems; }

  int Left() const { return FLeft; }
  void SetLeft(int v) { FLeft = v; }
  TTestAlign Align() const { return FAlign; }
  void SetAlign(TTestAlign v) { FAlign = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TTestFont* Font() const { return FFont.get(); }
  // The font object is created with the item and stays the same one for its whole life. Assigning
  // copies name, size and style, so the caller's font is neither kept nor freed.
  void SetFont(TTestFont* v) { FFont->Assign(v); }
  TComponent* Link() const { return FLink; }
  void SetLink(TComponent* v) {
    FLink = v;
    // Asks the target to report its end even when it belongs to another form, so that Notification
    // can clear FLink.
    if (v) v->FreeNotification(this);
  }
  TTestItem* Parent() const { return FParent; }
  TTestAction* Action() const { return FAction; }
  void SetAction(TTestAction* v) {
    FAction = v;
    // Touches the target as a TTestAction at once, which is why the reader has to check the class
    // before it calls this setter.
    if (v) ++v->Uses;
  }

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  // Children are appended in the order they are given their parent, and GetChildren hands them out
  // in that same order when the form is written. A parent that is no TTestItem leaves FParent
  // null.
  void SetParentComponent(TComponent* value) override {
    FParent = dynamic_cast<TTestItem*>(value);
    if (FParent) FParent->FChildren.push_back(this);
  }
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (TTestItem* c : FChildren) proc(c);
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == FLink) FLink = nullptr;
    if (op == opRemove && c == FAction) FAction = nullptr;
  }
  void Loaded() override {
    TComponent::Loaded();
    // The link's name is logged along with the item's own, so the log shows whether the reference
    // had already been set when Loaded ran.
    if (loadedLog) loadedLog->push_back(Name() + (FLink ? "->" + FLink->Name() : std::string()));
  }
  // One declaration serves both directions: a reader calls the first function when it meets the
  // name, a writer calls the second only if the last argument is true. A false OldFlag and empty
  // Data are therefore not written.
  void DefineProperties(TFiler& filer) override {
    TComponent::DefineProperties(filer);
    // An old boolean kept under its former name, and raw bytes.
    filer.DefineProperty("OldFlag", [this](TReader& r) { OldFlag = r.ReadBoolean(); },
                         [this](TWriter& w) { w.WriteBoolean(OldFlag); }, OldFlag);
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          // The string gets its full length before the read, because ReadBuffer copies straight
          // into its storage.
          Data.resize(static_cast<size_t>(s.Size()));
          s.ReadBuffer(Data.data(), s.Size());
        },
        [this](TStream& s) { s.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size())); },
        !Data.empty());
  }

  TStringList* Lines() const { return FLines.get(); }
  void SetLines(TStringList* v) { FLines->Assign(v); }
  TCollection* Columns() const { return FColumns.get(); }
  void SetColumns(TCollection* v) { FColumns->Assign(v); }

  std::string Caption;
  double Ratio = 0;
  int64_t Big = 0;
  char Accel = 0;
  int Modifiers = 0;
  TNotifyEvent OnClick;
  bool OldFlag = false;
  std::string Data;
  std::vector<TTestItem*> FChildren;

private:
  int FLeft = 0;
  TTestAlign FAlign = taNone;
  bool FVisible = true;
  std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  // The collection gets this item as its owner and TTestColumn as the class to create for each
  // item entry in the text. The columns are freed with the collection when the item is destroyed.
  std::unique_ptr<TCollection> FColumns = std::make_unique<TOwnedCollection>(this, &TTestColumn::StaticClass());
  TComponent* FLink = nullptr;
  TTestAction* FAction = nullptr;
  TTestItem* FParent = nullptr;
};

// A form-like root: it writes its owned components that have no parent,
// then its parented children, and publishes event handlers.
class TTestForm : public TTestItem {
  DECLARE_CLASS(TTestForm, TTestItem)
public:
  using TTestItem::TTestItem;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    // Components with a parent are skipped here because their parent writes them. Passing them on
    // as well would write them twice. A component that is no TTestItem, such as a TTestAction, has
    // no such parent and is written by the form.
    for (int i = 0; i < ComponentCount(); ++i) {
      auto* item = dynamic_cast<TTestItem*>(Components(i));
      if (!item || item->Parent() == nullptr) proc(Components(i));
    }
    TTestItem::GetChildren(proc, root);
  }
  bool HasParent() const override { return false; }
  // The sender is cast without a check, so this may be called only with a component as sender, as
  // the OnClick of an item does.
  void ButtonClick(TObject* sender) { Clicks.push_back(static_cast<TComponent*>(sender)->Name()); }
  // Takes an int, not a TObject pointer, so the form publishes a method whose name exists but
  // whose signature does not fit OnClick.
  void WrongHandler(int) {}
  std::vector<std::string> Clicks;
};

class TOtherForm : public TTestForm {
  DECLARE_CLASS(TOtherForm, TTestForm)
public:
  using TTestForm::TTestForm;
};

// A frame-like component: it owns the components read inside it.
class TTestFrame : public TTestItem {
  DECLARE_CLASS(TTestFrame, TTestItem)
public:
  using TTestItem::TTestItem;
  // Children read between the frame's header and its end are owned by the frame, so they count in
  // its ComponentCount and not in the form's.
  TComponent* GetChildOwner() override { return this; }
  // The calls are recorded as text, for example "B at 0", to show which headers gave a position
  // and what it was.
  void SetChildOrder(TComponent* child, int order) override {
    Orders.push_back(child->Name() + " at " + std::to_string(order));
  }
  std::vector<std::string> Orders;
};

// Columns whose owner refuses them when an update ends, as a statement
// refuses a macro value it cannot scan: a column needs a caption.
class TRefusingColumns : public TOwnedCollection {
public:
  using TOwnedCollection::TOwnedCollection;
  // Runs when the collection's update ends, with all items in place. The first one without a
  // caption raises, and its index goes into the message: the second item gives "column 1 has no
  // caption".
  void Update(TCollectionItem* item) override {
    TOwnedCollection::Update(item);
    for (int i = 0; i < Count(); ++i)
      if (static_cast<TTestColumn*>(Items(i))->Caption.empty())
        throw EInvalidOperation("column " + std::to_string(i) + " has no caption");
  }
};

class TTestGrid : public TTestItem {
  DECLARE_CLASS(TTestGrid, TTestItem)
public:
  using TTestItem::TTestItem;
  TCollection* Checked() const { return FChecked.get(); }
  void SetChecked(TCollection* v) { FChecked->Assign(v); }

private:
  std::unique_ptr<TCollection> FChecked = std::make_unique<TRefusingColumns>(this, &TTestColumn::StaticClass());
};

} // namespace

namespace {
// The names stand in the order of the enumerators, so a new enumerator needs its name at the same
// place in the list.
DECLARE_ENUM_INFO(TTestStyle)
IMPLEMENT_ENUM_INFO(TTestStyle, "tsBold", "tsItalic", "tsUnderline")
DECLARE_ENUM_INFO(TTestAlign)
IMPLEMENT_ENUM_INFO(TTestAlign, "taNone", "taTop", "taClient")
} // namespace

// A value equal to its Default is not written, so each default here has to match the field's
// initial value: a size of 8 left out of the text must read back as 8. Name has no default, which
// is why Font.Name = 'Tahoma' is written for items that never changed it.
IMPLEMENT_PUBLISHED_CLASS(TTestFont) {
  p.Property("Name", &TTestFont::Name);
  p.Property("Size", &TTestFont::Size).Default(8);
  p.Property("Style", &TTestFont::Style).Default(TTestStyles{});
}

IMPLEMENT_PUBLISHED_CLASS(TTestColumn) {
  p.Property("Caption", &TTestColumn::Caption);
  p.Property("Width", &TTestColumn::Width).Default(64);
  p.Property("Target", &TTestColumn::GetTarget, &TTestColumn::SetTarget);
}

// Properties are written in the order they are declared here, and the ones from DefineProperties
// follow them. Reordering these lines changes the text that WriterOutputHasTheTextFormLayout
// expects. An empty Caption and a zero Ratio are left out although they declare no default.
IMPLEMENT_PUBLISHED_CLASS(TTestItem) {
  p.Property("Left", &TTestItem::Left, &TTestItem::SetLeft).Default(0);
  p.Property("Align", &TTestItem::Align, &TTestItem::SetAlign).Default(taNone);
  p.Property("Visible", &TTestItem::Visible, &TTestItem::SetVisible).Default(true);
  p.Property("Caption", &TTestItem::Caption);
  p.Property("Ratio", &TTestItem::Ratio);
  p.Property("Big", &TTestItem::Big).Default(0);
  p.Property("Accel", &TTestItem::Accel).Default(0);
  // A name longer than any value tag, for the reader's end-of-list checks.
  p.Property("AcceleratorKeyModifiers", &TTestItem::Modifiers).Default(0);
  p.Property("Font", &TTestItem::Font, &TTestItem::SetFont);
  p.Property("Lines", &TTestItem::Lines, &TTestItem::SetLines);
  p.Property("Columns", &TTestItem::Columns, &TTestItem::SetColumns);
  p.Property("Link", &TTestItem::Link, &TTestItem::SetLink);
  p.Property("Action", &TTestItem::Action, &TTestItem::SetAction);
  p.Event("OnClick", &TTestItem::OnClick);
}

// Event values in a form are method names looked up in the root's published methods, so a handler
// that is not listed here cannot be named in the text.
IMPLEMENT_PUBLISHED_CLASS(TTestForm) {
  p.Method("ButtonClick", &TTestForm::ButtonClick);
  p.Method("WrongHandler", &TTestForm::WrongHandler);
}

IMPLEMENT_CLASS(TOtherForm)
IMPLEMENT_CLASS(TTestFrame)
IMPLEMENT_CLASS(TTestAction)
IMPLEMENT_PUBLISHED_CLASS(TTestGrid) { p.Property("Checked", &TTestGrid::Checked, &TTestGrid::SetChecked); }

namespace {

class StreamingTest : public ::testing::Test {
protected:
  // The reader turns class names from the text into objects through the registry. TTestFont and
  // TTestColumn need no entry: the font exists inside its item, and the columns are created by
  // their collection.
  void SetUp() override {
    RegisterClasses({&TTestItem::StaticClass(), &TTestForm::StaticClass(), &TOtherForm::StaticClass(),
                     &TTestAction::StaticClass(), &TTestGrid::StaticClass(), &TTestFrame::StaticClass()});
  }
  void TearDown() override {
    UnRegisterClass(&TTestFrame::StaticClass());
    UnRegisterClass(&TTestGrid::StaticClass());
    UnRegisterClass(&TTestAction::StaticClass());
    UnRegisterClass(&TTestItem::StaticClass());
    UnRegisterClass(&TTestForm::StaticClass());
    UnRegisterClass(&TOtherForm::StaticClass());
    // The test body has returned by now and its local forms are destroyed, so any item still
    // counted was created by a read and never freed.
    EXPECT_EQ(liveItems, 0) << "components leaked";
  }
};

// A text whose read must fail, and the message it fails with.
struct TReadFailure {
  const char* name;
  std::string text;
  const char* message;
};

// Reads each case's text into a form of its own: the read must fail with
// the case's message and leave no component it created behind.
template <class Cases>
void ExpectReadsFail(const Cases& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    // The form passed in stays the caller's even when the read fails. Only what the reader itself
    // created has to go.
    EXPECT_RAISES(EReadError, ReadComponentText(c.text, &form), c.message);
    // Counts the form's own components, while the next check also finds items that ended up under
    // another owner or under none.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(liveItems, 1);  // just the form itself
  }
}

// One form that uses the property kinds together. Button1 refers to Timer1, which comes later, so
// that reference can be set only after more of the text is read. The empty string in Lines and the
// NUL byte in Data are there because both are easily lost on the way.
const char* const kForm =
    "object Form1: TTestForm\n"
    "  Left = 120\n"
    "  Caption = 'Майстер '#13#10'it''s'\n"
    "  Ratio = 1.25\n"
    "  Big = 5000000000\n"
    "  Accel = 'K'\n"
    "  Font.Name = 'Courier New'\n"
    "  Font.Style = [tsBold, tsUnderline]\n"
    "  OldFlag = True\n"
    "  Lines.Strings = (\n"
    "    'перший'\n"
    "    ''\n"
    "    'third')\n"
    "  Columns = <\n"
    "    item\n"
    "      Caption = 'Name'\n"
    "      Width = 120\n"
    "    end\n"
    "    item\n"
    "      Caption = 'Type'\n"
    "    end>\n"
    "  object Panel1: TTestItem\n"
    "    Align = taTop\n"
    "    Visible = False\n"
    "    Data = {\n"
    "      00FF10}\n"
    "    object Button1: TTestItem\n"
    "      Link = Timer1\n"
    "      OnClick = ButtonClick\n"
    "    end\n"
    "  end\n"
    "  object Timer1: TTestItem\n"
    "    Caption = 'a' +\n"
    "      'b'\n"
    "  end\n"
    "end\n";

} // namespace

TEST_F(StreamingTest, TextFormReadsIntoComponentsWithEveryPropertyKind) {
  std::vector<std::string> log;
  loadedLog = &log;
  TTestForm form(nullptr);
  ReadComponentText(kForm, &form);
  // Logging stops before the form and its items are destroyed and before the vector goes out of
  // scope.
  loadedLog = nullptr;

  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Left(), 120);
  EXPECT_EQ(form.Caption, "Майстер \r\nit's");
  EXPECT_DOUBLE_EQ(form.Ratio, 1.25);
  EXPECT_EQ(form.Big, 5000000000LL);
  EXPECT_EQ(form.Accel, 'K');
  EXPECT_EQ(form.Font()->Name, "Courier New");
  EXPECT_EQ(form.Font()->Style, (TTestStyles{tsBold, tsUnderline}));
  EXPECT_TRUE(form.OldFlag);
  // Each string ends in a CR LF pair, so the empty second string shows as two pairs in a row.
  EXPECT_EQ(form.Lines()->Text(), "перший\r\n\r\nthird\r\n");
  ASSERT_EQ(form.Columns()->Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(form.Columns()->Items(0))->Width, 120);
  EXPECT_EQ(static_cast<TTestColumn*>(form.Columns()->Items(1))->Caption, "Type");
  // The second item gives no Width, so it keeps the initial 64 and takes nothing over from the 120
  // of the item before it.
  EXPECT_EQ(static_cast<TTestColumn*>(form.Columns()->Items(1))->Width, 64);

  auto* panel = dynamic_cast<TTestItem*>(form.FindComponent("Panel1"));
  auto* button = dynamic_cast<TTestItem*>(form.FindComponent("Button1"));
  auto* timer = dynamic_cast<TTestItem*>(form.FindComponent("Timer1"));
  ASSERT_TRUE(panel && button && timer);
  EXPECT_EQ(panel->Align(), taTop);
  EXPECT_FALSE(panel->Visible());
  // The length is given explicitly because the first byte is NUL, at which a plain C string would
  // end.
  EXPECT_EQ(panel->Data, std::string("\x00\xFF\x10", 3));
  EXPECT_EQ(button->Parent(), panel);
  EXPECT_EQ(button->Owner(), &form);
  EXPECT_EQ(button->Link(), timer);  // a reference to a component read later
  EXPECT_EQ(timer->Caption, "ab");

  // The event was bound to the root form's ButtonClick while reading. Calling it with the button
  // as sender adds the button's name to the form's Clicks.
  button->OnClick(button);
  EXPECT_EQ(form.Clicks, std::vector<std::string>{"Button1"});
  EXPECT_EQ(button->OnClick.MethodName(), "ButtonClick");

  // Loaded runs after every reference is fixed up, in reading order.
  EXPECT_EQ(log, (std::vector<std::string>{"Form1", "Panel1", "Button1->Timer1", "Timer1"}));
  EXPECT_FALSE(button->ComponentState().Contains(csLoading));
  EXPECT_FALSE(button->ComponentState().Contains(csReading));
}

// Strings are taken from the text in place when they are one quoted run
// and built otherwise; a built one must survive the strings after it.
TEST_F(StreamingTest, StringValuesReadAsWritten) {
  // Each case goes through both a property and a string list. In the list a blank separates two
  // strings, while a plus sign or a # code continues the same one: ('p''' + 'q' 'r') is p'q and
  // then r.
  struct Case {
    const char* name;
    const char* caption;  // the value's text
    const char* lines;    // the text of Lines.Strings' list
    std::string captionRead, linesRead;
  };
  const Case cases[] = {
      {"one run", "'plain'", "('a')", "plain", "a\r\n"},
      {"one run beyond ASCII", "'Привіт'", "('ї' 'a')", "Привіт", "ї\r\na\r\n"},
      {"doubled quotes", "'it''s'", "('x''y' 'z''w')", "it's", "x'y\r\nz'w\r\n"},
      {"a code first", "#1055'ривіт'", "(#65 #66'c')", "Привіт", "A\r\nBc\r\n"},
      {"a code between runs", "'a'#9'b'", "('' '''')", "a\tb", "\r\n'\r\n"},
      {"joined built strings", "'a''' + #10 + 'b'", "('p''' + 'q' 'r')", "a'\nb", "p'q\r\nr\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    ReadComponentText(std::string("object F: TTestForm\n  Caption = ") + c.caption + "\n  Lines.Strings = " + c.lines +
                          "\nend\n",
                      &form);
    EXPECT_EQ(form.Caption, c.captionRead);
    EXPECT_EQ(form.Lines()->Text(), c.linesRead);
  }
  // A sign before a digit begins a number, never a joined string.
  TTestForm form(nullptr);
  // The sign and the digit form one number token, so the string 'a' is complete and +1 stands
  // where the next property name is due.
  EXPECT_RAISES(EReadError, ReadComponentText("object F: TTestForm\n  Caption = 'a' +1\nend\n", &form),
                "line 2: expected a property name, found '+1'");
}

TEST_F(StreamingTest, WrittenFormReadsBackToTheSameValues) {
  TTestForm form(nullptr);
  ReadComponentText(kForm, &form);
  // The first writing is the reference: the copy read from it must hold the same values and,
  // written again, give the same text.
  std::string text = WriteComponentText(&form);

  TTestForm copy(nullptr);
  ReadComponentText(text, &copy);
  EXPECT_EQ(copy.Caption, form.Caption);
  EXPECT_EQ(copy.Big, form.Big);
  EXPECT_EQ(copy.Font()->Style, form.Font()->Style);
  EXPECT_EQ(copy.Lines()->Text(), form.Lines()->Text());
  ASSERT_EQ(copy.Columns()->Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(copy.Columns()->Items(0))->Caption, "Name");
  auto* button = dynamic_cast<TTestItem*>(copy.FindComponent("Button1"));
  ASSERT_NE(button, nullptr);
  // References are resolved by name within the form being read, so the copy's button has to point
  // at the copy's own Timer1 and not at the one in the first form.
  EXPECT_EQ(button->Link(), copy.FindComponent("Timer1"));
  EXPECT_EQ(button->Parent(), copy.FindComponent("Panel1"));
  EXPECT_EQ(dynamic_cast<TTestItem*>(copy.FindComponent("Panel1"))->Data, std::string("\x00\xFF\x10", 3));
  EXPECT_EQ(button->OnClick.MethodName(), "ButtonClick");
  // Writing the copy gives the same text again.
  EXPECT_EQ(WriteComponentText(&copy), text);
  // Defaults are not written; set values are.
  EXPECT_EQ(text.find("Visible = True"), std::string::npos);
  // Visible defaults to true, so only Panel1, which sets it to False, has a line for it.
  EXPECT_NE(text.find("Visible = False"), std::string::npos);
  EXPECT_NE(text.find("Font.Style = [tsBold, tsUnderline]"), std::string::npos);
}

TEST_F(StreamingTest, TextAndBinaryFormsConvertBothWays) {
  TPointerStream in(kForm, static_cast<int64_t>(std::strlen(kForm)));
  TMemoryStream binary;
  ObjectTextToBinary(in, binary);
  std::string binaryBytes(static_cast<const char*>(binary.Memory()), static_cast<size_t>(binary.Size()));
  EXPECT_EQ(binaryBytes.substr(0, 4), "TPF0");
  std::string text = ObjectBinaryToText(binaryBytes);

  // The text made from the binary form is converted once more. Equal bytes show that nothing was
  // lost in either direction, even if the text is laid out differently from kForm.
  TPointerStream in2(text.data(), static_cast<int64_t>(text.size()));
  TMemoryStream binary2;
  ObjectTextToBinary(in2, binary2);
  std::string binaryBytes2(static_cast<const char*>(binary2.Memory()), static_cast<size_t>(binary2.Size()));
  EXPECT_EQ(binaryBytes2, binaryBytes);

  // Converting has left the stream at its end, so it must go back to the start before it can be
  // read.
  binary.SetPosition(0);
  TTestForm form(nullptr);
  ReadComponentBinary(binary, &form);
  EXPECT_EQ(form.Caption, "Майстер \r\nit's");
}

// The words that shape a form are taken in any letter case, and a name
// that only begins like one of them is a name.
TEST_F(StreamingTest, FormWordsInAnyLetterCaseConvertAlike) {
  auto binaryOf = [](const std::string& text) {
    TPointerStream in(text.data(), static_cast<int64_t>(text.size()));
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
  };
  // Endless begins like end and Items like item. If a keyword were matched by its first letters
  // alone, these component names would close the object or open a collection item.
  const std::string lower =
      "object F: TTestForm\n  Columns = <\n    item\n      Width = 1\n    end>\n"
      "  inherited Endless: TTestItem\n  end\n  inline Items: TTestItem\n  end\nend\n";
  const std::string expected = binaryOf(lower);
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"upper", "OBJECT F: TTestForm\n  Columns = <\n    ITEM\n      Width = 1\n    END>\n"
                "  INHERITED Endless: TTestItem\n  END\n  INLINE Items: TTestItem\n  END\nEND\n"},
      {"mixed", "Object F: TTestForm\n  Columns = <\n    Item\n      Width = 1\n    End>\n"
                "  Inherited Endless: TTestItem\n  eNd\n  InLine Items: TTestItem\n  enD\nEnd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing bytes is stricter than reading both forms: object, inherited, inline, item and end
    // in any case must leave no trace of how they were spelled.
    EXPECT_EQ(binaryOf(c.text), expected);
  }
  // Names, unlike those words, keep the spelling they have in the text.
  EXPECT_NE(expected.find("Endless"), std::string::npos);
}

// A property or class name starts with its length byte where a list could
// end, and a set's first element name with its length byte after the set's
// tag; neither length may be taken for a value tag.
TEST_F(StreamingTest, NameLengthsAreNeverTakenForValueTags) {
  // The lengths at stake are 11 for tsUnderline, the first and only element of the set, and 23 for
  // AcceleratorKeyModifiers, which follows the set directly. Left comes last to show that the
  // reader is still in step after both.
  const char* text =
      "object Form1: TTestForm\n"
      "  Font.Style = [tsUnderline]\n"
      "  AcceleratorKeyModifiers = 3\n"
      "  Left = 4\n"
      "end\n";
  TTestForm form(nullptr);
  ReadComponentText(text, &form);
  EXPECT_EQ(form.Font()->Style, TTestStyles{tsUnderline});
  EXPECT_EQ(form.Modifiers, 3);
  EXPECT_EQ(form.Left(), 4);
  // Writing and reading back repeats the check for text that the writer itself produced.
  std::string written = WriteComponentText(&form);
  EXPECT_NE(written.find("Font.Style = [tsUnderline]"), std::string::npos) << written;
  TTestForm copy(nullptr);
  ReadComponentText(written, &copy);
  EXPECT_EQ(copy.Font()->Style, TTestStyles{tsUnderline});
}

TEST_F(StreamingTest, ReferencesToAnotherFormWaitUntilThatFormIsLoaded) {
  TTestForm form1(nullptr);
  ReadComponentText(
      "object Wizard: TTestForm\n"
      "  object Tree: TTestItem\n"
      "    Link = Reports.ImageList\n"
      "  end\n"
      "end\n",
      &form1);
  auto* tree = dynamic_cast<TTestItem*>(form1.FindComponent("Tree"));
  ASSERT_NE(tree, nullptr);
  // The name before the dot is a form that is not there yet. The read succeeds all the same, and
  // Link stays null while the reference waits.
  EXPECT_EQ(tree->Link(), nullptr);

  TOtherForm form2(nullptr);
  ReadComponentText(
      "object Reports: TOtherForm\n"
      "  object ImageList: TTestItem\n"
      "  end\n"
      "end\n",
      &form2);
  // Announcing the form as a root is what resolves the waiting reference: reading form2 alone does
  // not make it known under the name Reports.
  AddRootComponent(&form2);
  EXPECT_EQ(tree->Link(), form2.FindComponent("ImageList"));
  // The target belongs to another form, so it is written with that form's name in front and can
  // wait again when the text is read the next time.
  EXPECT_EQ(WriteComponentText(&form1).find("Link = Reports.ImageList") != std::string::npos, true);
}

// The inner block ends form1, and with it item X, while X.Link is still waiting for Later.Thing.
// Freeing the item has to withdraw that entry, because the later form does bring a component of
// that name.
TEST_F(StreamingTest, AFormFreedBeforeItsReferenceResolvesLeavesNoPendingFixup) {
  {
    TTestForm form1(nullptr);
    ReadComponentText("object A: TTestForm\n  object X: TTestItem\n    Link = Later.Thing\n  end\nend\n", &form1);
  }
  TOtherForm later(nullptr);
  ReadComponentText("object Later: TOtherForm\n  object Thing: TTestItem\n  end\nend\n", &later);
  AddRootComponent(&later);  // would write into the freed component if the fixup stayed
  SUCCEED();
}

TEST_F(StreamingTest, ACrossFormReferenceOfAnotherClassIsReportedAndNotAssigned) {
  std::vector<std::string> reported;
  // The handler gets the error as an exception_ptr, so it has to be rethrown to learn its class
  // and message. The mismatch shows only when the other form arrives, long after the first read
  // returned, so there is no caller of that read left to catch it.
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const EReadError& e) {
      reported.push_back(e.Message());
    }
  });
  TTestForm wizard(nullptr);
  // The reference is well formed but leads to a TTestItem, while Action takes a TTestAction. The
  // reader cannot know this yet and keeps the line for later.
  ReadComponentText("object Wizard: TTestForm\n  object Tree: TTestItem\n    Action = Reports.Panel\n  end\nend\n",
                    &wizard);
  TOtherForm reports(nullptr);
  ReadComponentText("object Reports: TOtherForm\n  object Panel: TTestItem\n  end\nend\n", &reports);
  AddRootComponent(&reports);
  // The handler writes into the local vector, so the previous one is put back before the checks,
  // where a failed assertion can no longer skip it.
  SetApplicationExceptionHandler(previous);
  EXPECT_EQ(static_cast<TTestItem*>(wizard.FindComponent("Tree"))->Action(), nullptr);
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "line 3: 'Reports.Panel' (TTestItem) cannot be assigned to Tree.Action, which takes a "
                          "TTestAction"}));
}

// Text, and the same nesting as a binary stream, MaxStreamNesting deep and
// far deeper. Deep input must fail with a message, not overflow the stack.
std::string NestedObjectsText(int depth) {
  // The form counts as the first level, so a depth of 3 gives F, P1 and P2 and then three ends.
  // Each header has a line of its own, which puts the first level beyond the limit on line
  // MaxStreamNesting + 1.
  std::string text;
  for (int i = 0; i < depth; ++i) text += (i == 0 ? "object F: TTestForm\n" : "object P" + std::to_string(i) + ": TTestItem\n");
  for (int i = 0; i < depth; ++i) text += "end\n";
  return text;
}

// Builds by hand what ObjectTextToBinary would make: after the signature, each object is its class
// name and then its name, each with a length byte in front, and a zero that ends its empty
// property list. The zeros at the end close the child lists, one for each level.
std::string NestedObjectsBinary(int depth) {
  auto shortString = [](const std::string& v) { return std::string(1, char(v.size())) + v; };
  std::string bytes = "TPF0" + shortString("TTestForm") + shortString("F") + '\0';
  for (int i = 1; i < depth; ++i) bytes += shortString("TTestItem") + shortString("P" + std::to_string(i)) + '\0';
  bytes.append(size_t(depth), '\0');
  return bytes;
}

TEST_F(StreamingTest, NestingUpToTheLimitReadsAndDeeperFailsCleanly) {
  {
    TTestForm form(nullptr);
    ReadComponentText(NestedObjectsText(MaxStreamNesting), &form);
    // One of the levels is the form itself, which does not count among its own components.
    EXPECT_EQ(form.ComponentCount(), MaxStreamNesting - 1);
  }
  const std::string tooDeep = "nested deeper than " + std::to_string(MaxStreamNesting) + " levels";
  const std::string limitLine = "line " + std::to_string(MaxStreamNesting + 1) + ": ";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"objects", NestedObjectsText(100000), limitLine + tooDeep},
      {"lists", "object F: TTestForm\n  Lines.Strings = " + std::string(100000, '(') + "\nend\n", "line 2: " + tooDeep},
      {"collections", "object F: TTestForm\n  Columns = <\n" + [] {
         std::string items;
         for (int i = 0; i < 100000; ++i) items += "item\nCaption = <\n";
         return items;
       }(), "line " + std::to_string(MaxStreamNesting * 2) + ": " + tooDeep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    try {
      ReadComponentText(c.text, &form);
      ADD_FAILURE() << "expected EReadError";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // Whatever levels were built before the limit was met must be gone again, as after any other
    // failed read.
    EXPECT_EQ(form.ComponentCount(), 0);
  }

  // The binary reader counts the levels below its root.
  for (int depth : {MaxStreamNesting + 1, MaxStreamNesting + 2, 100000}) {
    SCOPED_TRACE(depth);
    std::string bytes = NestedObjectsBinary(depth);
    TPointerStream in(bytes.data(), static_cast<int64_t>(bytes.size()));
    TTestForm form(nullptr);
    // The root is not counted here, so one level more than in the text still reads. The next
    // depth, MaxStreamNesting + 2, is the first to fail.
    if (depth == MaxStreamNesting + 1) {
      ReadComponentBinary(in, &form);
      EXPECT_EQ(form.ComponentCount(), MaxStreamNesting);
      continue;
    }
    try {
      ReadComponentBinary(in, &form);
      ADD_FAILURE() << "expected EReadError";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(tooDeep), std::string::npos) << e.Message();
    }
    EXPECT_EQ(form.ComponentCount(), 0);
    // The converter has a walk of its own over the nested objects and needs the same limit.
    EXPECT_THROW(ObjectBinaryToText(bytes), EReadError);
  }

  // Lists in a property value, as the binary-to-text conversion meets them.
  std::string lists = "TPF0" + std::string("\x09TTestForm\x01" "F", 12) + "\x0DLines.Strings" +
                      std::string(100000, '\x01') + std::string(100000, '\0') + std::string(2, '\0');
  try {
    // No component is created on this way, so only the nesting of the value itself can stop the
    // conversion.
    ObjectBinaryToText(lists);
    ADD_FAILURE() << "expected EReadError";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find(tooDeep), std::string::npos) << e.Message();
  }
}

TEST_F(StreamingTest, MalformedFormsNameTheLineAndCreateNothing) {
  const TReadFailure cases[] = {
      {"unknown property",
       "object F: TTestForm\n  object Grid1: TTestItem\n    Left = 1\n    Colr = 5\n  end\nend\n",
       "line 4: unknown property 'Colr' of Grid1"},
      {"bad enumeration value", "object F: TTestForm\n  object P: TTestItem\n    Align = taLeft\n  end\nend\n",
       "line 3: invalid value 'taLeft' for property 'Align'"},
      {"bad set element", "object F: TTestForm\n  Font.Style = [tsBold, tsHuge]\nend\n",
       "line 2: invalid value 'tsHuge' for property 'Style'"},
      {"property after a child", "object F: TTestForm\n  object P: TTestItem\n  end\n  Left = 'x'\nend\n",
       "line 4: expected 'end', found 'Left'"},
      {"bad collection item", "object F: TTestForm\n  Columns = <\n    item\n      Wdth = 3\n    end>\nend\n",
       "line 4: unknown property 'Wdth' of TTestColumn"},
      {"string list of numbers", "object F: TTestForm\n  Lines.Strings = (\n    1)\nend\n",
       "line 2: expected a string, found integer"},
      {"string for integer", "object F: TTestForm\n  Left = 'x'\nend\n",
       "line 2: invalid value string for property 'Left'"},
      {"unterminated string", "object F: TTestForm\n  Caption = 'abc\nend\n", "line 2: unterminated string"},
      {"string of bytes that are no UTF-8", "object F: TTestForm\n  Left = 1\n  Caption = 'a\xC3(b'\nend\n",
       "line 3: string is not valid UTF-8"},
      {"string of bytes that are no UTF-8 before a code", "object F: TTestForm\n  Caption = 'a\xC3'#40'b'\nend\n",
       "line 2: string is not valid UTF-8"},
      {"missing end", "object F: TTestForm\n  object P: TTestItem\n  end\n", "line 4: expected 'end', found end of text"},
      {"unknown method", "object F: TTestForm\n  object B: TTestItem\n    OnClick = NoSuchClick\n  end\nend\n",
       "line 3: method 'NoSuchClick' not found in TTestForm"},
      {"mismatched method", "object F: TTestForm\n  OnClick = WrongHandler\nend\n",
       "line 2: method 'WrongHandler' of TTestForm does not match event 'OnClick'"},
      {"unknown reference", "object F: TTestForm\n  object B: TTestItem\n    Link = Nowhere\n  end\nend\n",
       "line 3: component 'Nowhere' referenced by B.Link not found"},
      {"reference of another class",
       "object F: TTestForm\n  object A: TTestItem\n  end\n  object B: TTestItem\n    Action = A\n  end\nend\n",
       "line 5: 'A' (TTestItem) cannot be assigned to B.Action, which takes a TTestAction"},
      {"duplicate name", "object F: TTestForm\n  object B: TTestItem\n  end\n  object B: TTestItem\n  end\nend\n",
       "line 4: A component named B already exists"},
      {"odd hex digits", "object F: TTestForm\n  Data = {\n    ABC}\nend\n", "line 2: odd number of hex digits in binary data"},
      {"missing '='", "object F: TTestForm\n  object P: TTestItem\n    Left\n      5\n  end\nend\n",
       "line 4: expected '=', found '5'"},
      {"integer beyond its property's width", "object F: TTestForm\n  object P: TTestItem\n    Left = 5000000000\n  end\nend\n",
       "line 3: integer 5000000000 out of range for property 'Left'"},
      {"negative beyond its property's width", "object F: TTestForm\n  object P: TTestItem\n    Left = -2147483649\n  end\nend\n",
       "line 3: integer -2147483649 out of range for property 'Left'"},
  };
  ExpectReadsFail(cases);
  // A NUL after a number is no float suffix: the value is never read.
  TTestForm form(nullptr);
  // The length has to be given, since the NUL would otherwise end the string after the 5. The text
  // is 37 bytes long: 20 for the first line, 11 up to the digit, the NUL, the line end and 4 for
  // the last line.
  const std::string nul("object F: TTestForm\n  Ratio = 5\0\nend\n", 37);
  EXPECT_THROW(ReadComponentText(nul, &form), EReadError);
  EXPECT_EQ(form.Ratio, 0);
}

// Components read inside a frame belong to it; when the read fails, what
// it created goes whichever owner it was given, before or after the frame.
TEST_F(StreamingTest, AFailedReadFreesWhatItCreatedUnderEveryOwner) {
  const char* const frame = "  object Fr: TTestFrame\n    object A: TTestItem\n    end\n    object B: TTestItem\n    end\n  end\n";
  {
    TTestForm form(nullptr);
    ReadComponentText(std::string("object F: TTestForm\n") + frame + "end\n", &form);
    // Only the frame belongs to the form. A and B are found one level down, which is why a cleanup
    // that looked at the form's own components alone would not be enough when the frame was never
    // attached.
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0)->ComponentCount(), 2);
    EXPECT_EQ(form.Components(0)->Components(1)->Name(), "B");
  }
  // The two cases fail on either side of the frame's end: once when the frame and its children are
  // complete, and once while the frame is still being read and a plain item X comes before it.
  const TReadFailure cases[] = {
      {"after the frame", std::string("object F: TTestForm\n") + frame + "  object C: TTestItem\n    Colr = 1\n  end\nend\n",
       "line 9: unknown property 'Colr' of C"},
      {"inside the frame",
       "object F: TTestForm\n  object X: TTestItem\n  end\n  object Fr: TTestFrame\n    object A: TTestItem\n    end\n"
       "    object B: TTestItem\n      Colr = 1\n    end\n  end\nend\n",
       "line 8: unknown property 'Colr' of B"},
  };
  ExpectReadsFail(cases);
}

// Headers read from the text itself come out as their binary form does: a
// child position, an inherited component read into, an inline one; a
// position beyond 32 bits and a missing ancestor are refused with their line.
TEST_F(StreamingTest, ComponentHeadersReadFromTheTextAsFromTheirBinaryForm) {
  // The position in brackets belongs to B alone, so SetChildOrder is called once and Orders holds
  // a single entry.
  const std::string first =
      "object F: TTestForm\n  object Fr: TTestFrame\n    object A: TTestItem\n    end\n"
      "    object B: TTestItem [0]\n      Left = 2\n    end\n  end\nend\n";
  // Meant to be read into a form that already went through the first text. The inherited header
  // finds the existing Fr and changes it, while the inline one creates C.
  const std::string derived =
      "object F: TTestForm\n  inherited Fr: TTestFrame\n    Left = 7\n  end\n  inline C: TTestItem\n  end\nend\n";
  auto read = [](bool fromText, const std::string& text, TTestForm& form) {
    // The cast to void drops the returned component, which is the form passed in, and lets this
    // branch leave a lambda that returns nothing.
    if (fromText) return (void)ReadComponentText(text, &form);
    TPointerStream in(text.data(), static_cast<int64_t>(text.size()));
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    binary.SetPosition(0);
    ReadComponentBinary(binary, &form);
  };
  for (bool fromText : {true, false}) {
    SCOPED_TRACE(fromText ? "text" : "binary");
    TTestForm form(nullptr);
    read(fromText, first, form);
    read(fromText, derived, form);
    // A second Fr would make this 3: the inherited header must not create anything.
    ASSERT_EQ(form.ComponentCount(), 2);
    auto* frame = dynamic_cast<TTestFrame*>(form.Components(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(form.Components(1)->Name(), "C");
    EXPECT_EQ(frame->Left(), 7);
    ASSERT_EQ(frame->ComponentCount(), 2);
    // B was not mentioned in the second text, so the value from the first has to survive it.
    EXPECT_EQ(static_cast<TTestItem*>(frame->Components(1))->Left(), 2);
    EXPECT_EQ(frame->Orders, std::vector<std::string>{"B at 0"});
  }
  // Many positions around a failing line: each header's binary length
  // counts towards the place the message names.
  auto positioned = [](int from) {
    std::string items;
    for (int i = from; i < from + 100; ++i)
      items += "  object I" + std::to_string(i) + ": TTestItem [" + std::to_string(i * 1000) + "]\n    Left = 1\n  end\n";
    return items;
  };
  const TReadFailure cases[] = {
      {"position beyond 32 bits", "object F: TTestForm\n  object A: TTestItem\n  end\n  object B: TTestItem [5000000000]\n  end\nend\n",
       "line 4: integer 5000000000 out of range"},
      {"no ancestor", "object F: TTestForm\n  object A: TTestItem\n  end\n  inherited Z: TTestItem\n  end\nend\n",
       "line 4: ancestor for 'Z' not found"},
      {"among many positions",
       "object F: TTestForm\n" + positioned(0) + "  object B: TTestItem\n    Colr = 1\n  end\n" + positioned(100) + "end\n",
       "line 303: unknown property 'Colr' of B"},
  };
  ExpectReadsFail(cases);
}

// A 32-bit property takes any value of its width, signed or as the bit
// pattern a hex colour is written as; what lies beyond is refused above.
TEST_F(StreamingTest, IntegersReadWithinTheirPropertysWidth) {
  // A hex value that fills 32 bits is taken as a bit pattern: $FFFFFFFF is -1, and $8000000F is 15
  // above the smallest integer, -2147483633. A decimal number gets no such treatment and must lie
  // between INT32_MIN and INT32_MAX.
  const std::pair<const char*, int> cases[] = {
      {"$FFFFFFFF", -1}, {"$8000000F", -2147483633}, {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}};
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    TTestForm form(nullptr);
    ReadComponentText(std::string("object F: TTestForm\n  object P: TTestItem\n    Left = ") + text + "\n  end\nend\n",
                      &form);
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(static_cast<TTestItem*>(form.Components(0))->Left(), want);
  }
}

// Numbers of every shape a form writes: short decimals, those with a sign
// or leading zeros, the 64-bit extremes, hex, and floats whose digits begin
// as an integer's do. Past 64 bits a number is refused, never wrapped.
TEST_F(StreamingTest, NumbersReadAsWritten) {
  // Each case sets either Big or Ratio, and the other is expected to stay 0. Any number of 18
  // digits fits in 64 bits, but one of 19 may not, so the digit count cannot settle that case, and
  // leading zeros must not count as digits at all.
  struct Case {
    const char* name;
    const char* value;
    int64_t big;
    double ratio;
  } cases[] = {
      {"short", "Big = 42", 42, 0},
      {"signed", "Big = -42", -42, 0},
      {"plus sign", "Big = +42", 42, 0},
      {"minus zero", "Big = -0", 0, 0},
      {"leading zeros", "Big = 007", 7, 0},
      {"18 digits", "Big = 123456789012345678", 123456789012345678, 0},
      {"19 digits", "Big = 1234567890123456789", 1234567890123456789, 0},
      {"many leading zeros", "Big = 00000000000000000000000000001", 1, 0},
      {"largest", "Big = 9223372036854775807", INT64_MAX, 0},
      {"smallest", "Big = -9223372036854775808", INT64_MIN, 0},
      {"hex", "Big = $7FFFFFFFFFFFFFFF", INT64_MAX, 0},
      {"fraction", "Ratio = 12.5", 0, 12.5},
      {"exponent", "Ratio = 12e2", 0, 1200},
      {"single suffix", "Ratio = 3s", 0, 3},
      {"fraction and exponent", "Ratio = -1.5E-1", 0, -0.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    // Left follows the tested number, so a number that ended too early or ran on into the next
    // line would spoil it.
    ReadComponentText(std::string("object F: TTestForm\n  ") + c.value + "\n  Left = 1\nend\n", &form);
    EXPECT_EQ(form.Big, c.big);
    EXPECT_DOUBLE_EQ(form.Ratio, c.ratio);
    EXPECT_EQ(form.Left(), 1);
  }
  // Both values are one step beyond the extremes read above. The negative limit is one further
  // from zero than the positive one, so the sign has to be known before the range is judged.
  const TReadFailure bad[] = {
      {"beyond 64 bits", "object F: TTestForm\n  Left = 1\n  Big = 9223372036854775808\nend\n",
       "line 3: integer 9223372036854775808 out of range"},
      {"below 64 bits", "object F: TTestForm\n  Big = -9223372036854775809\nend\n",
       "line 2: integer -9223372036854775809 out of range"},
  };
  ExpectReadsFail(bad);
}

// The owner of a collection hears of its items when the reading of the
// collection ends; what it raises then is the reader's error at the
// collection's line, and the process goes on.
TEST_F(StreamingTest, ACollectionRefusedByItsOwnerIsReportedWithItsLine) {
  const TReadFailure cases[] = {
      {"refused", "object F: TTestForm\n  object G: TTestGrid\n    Left = 1\n    Checked = <\n      item\n"
                  "        Caption = 'a'\n      end\n      item\n        Width = 5\n      end>\n  end\nend\n",
       "line 4: column 1 has no caption"},
      {"an error inside an item comes first",
       "object F: TTestForm\n  object G: TTestGrid\n    Checked = <\n      item\n        Wdth = 3\n      end>\n"
       "  end\nend\n",
       "line 5: unknown property 'Wdth' of TTestColumn"},
  };
  ExpectReadsFail(cases);
  TTestForm form(nullptr);
  // The same grid accepts a list whose only column has a caption, so the refusals above come from
  // the contents and not from the property itself.
  ReadComponentText("object F: TTestForm\n  object G: TTestGrid\n    Checked = <\n      item\n"
                    "        Caption = 'a'\n      end>\n  end\nend\n",
                    &form);
  auto* grid = static_cast<TTestGrid*>(form.FindComponent("G"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Checked()->Count(), 1);
}

// The text of a form whose many items (four lines each, from line 2) make
// its binary form many times longer than the reader's window.
std::string ManyItemsForm(int items, const std::string& tail) {
  std::string text = "object F: TTestForm\n";
  for (int i = 0; i < items; ++i)
    text += "  object Item" + std::to_string(i) + ": TTestItem\n    Left = " + std::to_string(i) +
            "\n    Caption = 'Item number " + std::to_string(i) + "'\n  end\n";
  return text + tail;
}

// A large form is converted piece by piece while it is read: every value
// arrives whole, however long, and an error found late names its line and
// leaves nothing created.
TEST_F(StreamingTest, ALargeFormReadsWholeAndFailsLateWithItsLine) {
  constexpr int kItems = 3000;
  const std::string bytes = [] {
    // Stepping by 7 modulo 256 passes through all 256 byte values before repeating, so a byte lost
    // or shifted anywhere in the 70000 changes the result.
    std::string b;
    for (int i = 0; i < 70000; ++i) b += static_cast<char>(i * 7 % 256);
    return b;
  }();
  std::string hex;
  // The characters are taken as unsigned, because a negative value shifted right would index
  // before the start of the digit string.
  for (unsigned char c : bytes) {
    hex += "0123456789ABCDEF"[c >> 4];
    hex += "0123456789ABCDEF"[c & 15];
  }
  const std::string caption(50000, 'c');
  {
    TTestForm form(nullptr);
    // Data and Caption are each far longer than the small values around them, and Left comes after
    // both. If the reader lost its place while piecing a long value together, Left would not be 5.
    ReadComponentText(ManyItemsForm(kItems, "  object Big: TTestItem\n    Data = {" + hex + "}\n    Caption = '" +
                                                caption + "'\n    Left = 5\n  end\nend\n"),
                      &form);
    ASSERT_EQ(form.ComponentCount(), kItems + 1);
    // The first two, the middle and the last item are looked at. Each carries its own number in
    // name, Left and Caption, so a value that slipped to a neighbour would show.
    for (int i : {0, 1, kItems / 2, kItems - 1}) {
      SCOPED_TRACE(i);
      auto* item = static_cast<TTestItem*>(form.Components(i));
      EXPECT_EQ(item->Name(), "Item" + std::to_string(i));
      EXPECT_EQ(item->Left(), i);
      EXPECT_EQ(item->Caption, "Item number " + std::to_string(i));
    }
    auto* big = static_cast<TTestItem*>(form.Components(kItems));
    EXPECT_EQ(big->Data, bytes);
    EXPECT_EQ(big->Caption, caption);
    EXPECT_EQ(big->Left(), 5);
  }
  // The lines after the items.
  const std::string after = std::to_string(4 * kItems + 2), second = std::to_string(4 * kItems + 3);
  struct Case {
    const char* name;
    std::string tail, message;
  };
  // The faults are of different kinds: some are noticed while the text is split into tokens,
  // others only when components are created. The latter need the line of a place the converter has
  // already passed.
  const Case cases[] = {
      {"missing end", "", "line " + after + ": expected 'end', found end of text"},
      {"text after the end", "end\nobject", "line " + second + ": text after the final 'end': 'object'"},
      {"unknown property", "  object Last: TTestItem\n    Colr = 5\n  end\nend\n",
       "line " + second + ": unknown property 'Colr' of Last"},
      {"bad character", "  object Last: TTestItem\n    ?\n  end\nend\n", "line " + second + ": unexpected character '?'"},
      {"duplicate name", "  object Item7: TTestItem\n  end\nend\n", "line " + after + ": A component named Item7 already exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    // All 3000 items exist by the time the fault is met, so this also checks that a large number
    // of components is freed again.
    EXPECT_RAISES(EReadError, ReadComponentText(ManyItemsForm(kItems, c.tail), &form), c.message);
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(liveItems, 1);  // just the form itself
  }
}

// Properties of one token are read from the text itself, the rest from
// its binary form: both ways give the same values, and a message after
// many properties of each kind still names its line.
TEST_F(StreamingTest, PropertiesOfOneTokenReadAsTheirBinaryFormAndKeepLaterLines) {
  constexpr int kItems = 300;  // three lines each, from line 2, before and after the failing one
  struct Case {
    const char* name;
    std::string property;  // "Name = value"
  };
  // The integers are chosen to need one, two, four and eight bytes in binary form, and the strings
  // to need different encodings. The last three entries take more than a single token or are no
  // published property, so they go the other way.
  const Case cases[] = {
      {"byte", "Left = -7"},
      {"word", "Left = 300"},
      {"long", "Left = $12345"},
      {"64-bit", "Big = 5000000000"},
      {"short string", "Caption = 'it'"},
      {"string of 300 characters", "Caption = '" + std::string(300, 's') + "'"},
      {"UTF-8 string", "Caption = 'Привіт'"},
      {"built string", "Caption = 'a'#9'b'"},
      {"empty string", "Caption = ''"},
      {"False", "Visible = False"},
      {"true in lower case", "Visible = true"},
      {"enumeration", "Align = taTop"},
      {"path", "Font.Name = 'Arial'"},
      {"reference", "Link = F"},
      {"nil", "Link = nil"},
      {"event", "OnClick = ButtonClick"},
      {"joined string", "Caption = 'a' + 'b'"},
      {"set", "Font.Style = [tsBold]"},
      {"defined property", "OldFlag = True"},
  };
  // The same property is repeated 300 times before and 300 times after the failing part. A small
  // error in counting the place for one kind of value would add up and move the reported line.
  auto form = [](const std::string& property, const std::string& failing) {
    std::string text = "object F: TTestForm\n";
    auto items = [&](int from) {
      for (int i = from; i < from + kItems; ++i)
        text += "  object Item" + std::to_string(i) + ": TTestItem\n    " + property + "\n  end\n";
    };
    items(0);
    text += failing;
    items(kItems);
    return text + "end\n";
  };
  const std::string last = std::to_string(3 * kItems + 3);
  struct Failing {
    const char* name;
    std::string text, message;
  };
  // An unknown property fails on the spot. A missing reference may still be met by a later
  // component, so it is reported only after the rest was read, and its line must have been kept
  // until then.
  const Failing failing[] = {
      {"unknown property", "  object Last: TTestItem\n    Colr = 5\n  end\n",
       "line " + last + ": unknown property 'Colr' of Last"},
      {"missing reference", "  object Last: TTestItem\n    Link = Nowhere\n  end\n",
       "line " + last + ": component 'Nowhere' referenced by Last.Link not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = form(c.property, "");
    TTestForm fromText(nullptr), fromBinary(nullptr);
    ReadComponentText(text, &fromText);
    TPointerStream in(text.data(), static_cast<int64_t>(text.size()));
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    binary.SetPosition(0);
    ReadComponentBinary(binary, &fromBinary);
    ASSERT_EQ(fromText.ComponentCount(), 2 * kItems);
    // The written text covers the whole form at once, so the two ways are compared without naming
    // the properties of each case.
    EXPECT_EQ(WriteComponentText(&fromText), WriteComponentText(&fromBinary));
    for (const Failing& f : failing) {
      SCOPED_TRACE(f.name);
      TTestForm failed(nullptr);
      // Each failing text gets its own form, since a form that was partly read could already hold
      // components with the same names.
      EXPECT_RAISES(EReadError, ReadComponentText(form(c.property, f.text), &failed), f.message);
      EXPECT_EQ(failed.ComponentCount(), 0);
    }
  }
}

TEST_F(StreamingTest, UnknownClassIsReportedWithItsLine) {
  TTestForm form(nullptr);
  const char* text = "object F: TTestForm\n  object A: TTestItem\n  end\n  object G: TNoSuchGrid\n  end\nend\n";
  // A missing class has its own exception class, but like a read error it carries the line of the
  // header, and A, made before it, is freed.
  EXPECT_RAISES(EClassNotFound, ReadComponentText(text, &form), "line 4: class TNoSuchGrid not found");
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(StreamingTest, ReadingWithoutARootCreatesTheStreamedClass) {
  // Without a root the reader creates the object from the class named in the text, and it has no
  // owner, so the caller has to delete it.
  TComponent* made = ReadComponentText("object Made: TOtherForm\n  Left = 7\nend\n", nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassName(), "TOtherForm");
  EXPECT_EQ(static_cast<TTestItem*>(made)->Left(), 7);
  delete made;
  // Nobody gets a pointer to the object here, so the reader must free it itself. TearDown would
  // count it as leaked otherwise.
  EXPECT_THROW(ReadComponentText("object M: TOtherForm\n  Lft = 7\nend\n", nullptr), EReadError);
}

TEST_F(StreamingTest, TruncatedBinaryStreamsFailCleanly) {
  TPointerStream in(kForm, static_cast<int64_t>(std::strlen(kForm)));
  TMemoryStream binary;
  ObjectTextToBinary(in, binary);
  std::string bytes(static_cast<const char*>(binary.Memory()), static_cast<size_t>(binary.Size()));
  // The cuts fall inside the four-byte signature, inside the root's class name, in the middle of
  // the contents, and just before the last byte. Without that byte all components are read, but
  // the stream is still not complete.
  for (size_t cut : {size_t(3), size_t(10), bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    TPointerStream part(bytes.data(), static_cast<int64_t>(cut));
    TTestForm form(nullptr);
    EXPECT_THROW(ReadComponentBinary(part, &form), EReadError);
    EXPECT_EQ(form.ComponentCount(), 0);
  }
}

// A stream in memory is read in place, any other through its calls: both
// must read the same and fail at the same place, wherever a stream ends.
TEST_F(StreamingTest, MemoryAndOtherStreamsReadAlikeWhereverTheyEnd) {
  TPointerStream in(kForm, static_cast<int64_t>(std::strlen(kForm)));
  TMemoryStream binary;
  ObjectTextToBinary(in, binary);
  const std::string bytes(static_cast<const char*>(binary.Memory()), static_cast<size_t>(binary.Size()));
  // Turns a read into one string, either the error or the form written as text, so that success
  // and failure can be compared the same way. The form is local, so no read influences the next.
  auto outcome = [](TStream& stream) {
    TTestForm form(nullptr);
    try {
      ReadComponentBinary(stream, &form);
    } catch (const EReadError& e) {
      EXPECT_EQ(form.ComponentCount(), 0);
      return "error: " + e.Message();
    }
    return WriteComponentText(&form);
  };
  // Goes from an empty stream to the complete one, including both ends, so the stream stops at
  // each possible byte once.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    TPointerStream inPlace(bytes.data(), static_cast<int64_t>(cut));
    // Holds its own copy of the first bytes and is read through its methods, while the pointer
    // stream above looks at the original bytes where they are.
    TStringStream throughCalls(bytes.substr(0, cut));
    const std::string expected = outcome(throughCalls);
    EXPECT_EQ(outcome(inPlace), expected);
    // Two equal errors would satisfy the comparison above, so the complete stream is also required
    // to read without one.
    if (cut == bytes.size()) {
      EXPECT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
    }
  }
}

TEST_F(StreamingTest, WriterOutputHasTheTextFormLayout) {
  TTestForm form(nullptr);
  ReadComponentText(kForm, &form);
  // Compared with kForm, lines end in CR LF, the joined string of Timer1 has become 'ab', and
  // OldFlag has moved behind the published properties. The items gain a Font.Name line because
  // that property has no default. Font.Size stays out, as it is 8 throughout.
  const char* expected =
      "object Form1: TTestForm\r\n"
      "  Left = 120\r\n"
      "  Caption = 'Майстер '#13#10'it''s'\r\n"
      "  Ratio = 1.25\r\n"
      "  Big = 5000000000\r\n"
      "  Accel = 'K'\r\n"
      "  Font.Name = 'Courier New'\r\n"
      "  Font.Style = [tsBold, tsUnderline]\r\n"
      "  Lines.Strings = (\r\n"
      "    'перший'\r\n"
      "    ''\r\n"
      "    'third')\r\n"
      "  Columns = <\r\n"
      "    item\r\n"
      "      Caption = 'Name'\r\n"
      "      Width = 120\r\n"
      "    end\r\n"
      "    item\r\n"
      "      Caption = 'Type'\r\n"
      "    end>\r\n"
      "  OldFlag = True\r\n"
      "  object Panel1: TTestItem\r\n"
      "    Align = taTop\r\n"
      "    Visible = False\r\n"
      "    Font.Name = 'Tahoma'\r\n"
      "    Data = {\r\n"
      "      00FF10}\r\n"
      "    object Button1: TTestItem\r\n"
      "      Font.Name = 'Tahoma'\r\n"
      "      Link = Timer1\r\n"
      "      OnClick = ButtonClick\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Timer1: TTestItem\r\n"
      "    Caption = 'ab'\r\n"
      "    Font.Name = 'Tahoma'\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(WriteComponentText(&form), expected);
}

TEST_F(StreamingTest, ACollectionReadTwiceDropsTheFirstItemsWaitingReferences) {
  // The first reading's items refer forward to a component read later;
  // the second reading frees them before the references are fixed up.
  TTestForm form(nullptr);
  // The first list has three items and the second only one, each waiting for Later. When Later is
  // read, the references of the three freed columns must be gone from the waiting ones, and the
  // single new one must still be there.
  ReadComponentText("object F: TTestForm\n"
                    "  Columns = <\n    item\n      Target = Later\n    end\n"
                    "    item\n      Target = Later\n    end\n    item\n      Target = Later\n    end>\n"
                    "  Columns = <\n    item\n      Caption = 'Second'\n      Target = Later\n    end>\n"
                    "  object Later: TTestItem\n  end\nend\n",
                    &form);
  EXPECT_EQ(TTestColumn::DeadWrites, 0) << "a reference was set on a freed item";
  // The second list replaces the first and does not add to it, so one column remains and not four.
  ASSERT_EQ(form.Columns()->Count(), 1);
  auto* column = static_cast<TTestColumn*>(form.Columns()->Items(0));
  EXPECT_EQ(column->Caption, "Second");
  EXPECT_EQ(column->Target, form.FindComponent("Later"));
}

TEST_F(StreamingTest, TransientComponentsTheirReferencesAndUnstoredItemsAreLeftOut) {
  TTestForm form(nullptr);
  ReadComponentText(kForm, &form);
  // Taken before anything temporary exists, so the later comparison shows that the additions leave
  // no trace at all, not even an empty line or property.
  const std::string before = WriteComponentText(&form);
  // Things of the moment: a component the form owns, a reference to it and
  // a column.
  auto* temporary = new TTestItem(&form);
  temporary->SetName("Temporary");
  temporary->SetTransient(true);
  auto* panel = dynamic_cast<TTestItem*>(form.FindComponent("Panel1"));
  ASSERT_NE(panel, nullptr);
  // Panel1 itself is lasting and is written, but a Link to a component missing from the text could
  // not be resolved when reading it back, so that one property is left out.
  panel->SetLink(temporary);
  auto* column = static_cast<TTestColumn*>(form.Columns()->Add());
  column->Caption = "Now";
  // The column is already in the collection and counts there. Only the writer asks IsStored and
  // passes over it.
  column->Temporary = true;
  EXPECT_EQ(WriteComponentText(&form), before);
  // Lasting again, they are written.
  temporary->SetTransient(false);
  // With both marks taken back, the same objects are written in full, so leaving them out has not
  // removed them or the panel's link.
  column->Temporary = false;
  std::string after = WriteComponentText(&form);
  EXPECT_NE(after.find("object Temporary: TTestItem"), std::string::npos) << after;
  EXPECT_NE(after.find("Link = Temporary"), std::string::npos);
  EXPECT_NE(after.find("Caption = 'Now'"), std::string::npos);
}
