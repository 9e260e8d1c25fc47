// TCharStyle, element styles, THintParameter and the stylers.
#include "memo/memostyler.h"

#include "memo/memo.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/strings.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// Supplies the rules a memo colours its text by, publishes them as named properties and builds a
// set of SQL defaults. A styler owns a collection of element styles, and IsStyleSeparator walks it
// to decide whether one character belongs to a bracket or symbol style. The collection carries two
// pieces of shared state: a pointer to the memo, from which a new style takes its background, and
// a Modified flag, set when a style is destroyed. Loaded reads that flag to keep or drop the
// styles, so a constructor that adds defaults must leave it false at the end.
IMPLEMENT_ENUM_INFO(TStyleType, "stKeyword", "stBracket", "stSymbol")

// --- TCharStyle ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCharStyle) {
  p.Property("TextColor", &TCharStyle::TextColor, &TCharStyle::SetTextColor).Idents(ColorIdentifiers());
  p.Property("BkColor", &TCharStyle::BkColor, &TCharStyle::SetBkColor).Idents(ColorIdentifiers());
  p.Property("Style", &TCharStyle::Style, &TCharStyle::SetStyle);
}

// Copies the three values only when the source is a TCharStyle. Anything else, null included,
// fails the cast and goes to the base class, which decides how to answer.
void TCharStyle::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TCharStyle*>(source)) {
    FTextColor = s->FTextColor;
    FBkColor = s->FBkColor;
    FStyle = s->FStyle;
    return;
  }
  TPersistent::Assign(source);
}

// --- TElementStyle -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TElementStyle) {
  p.Property("KeyWords", &TElementStyle::KeyWords, &TElementStyle::SetKeyWords);
  p.Property("Font", &TElementStyle::Font, &TElementStyle::SetFont);
  p.Property("BGColor", &TElementStyle::BGColor, &TElementStyle::SetBGColor).Idents(ColorIdentifiers());
  // The defaults given here and on Bracket equal the initial values of FStyleType and FBracket in
  // the class; change both places together.
  p.Property("StyleType", &TElementStyle::StyleType, &TElementStyle::SetStyleType).Default(stKeyword);
  p.Property("Bracket", &TElementStyle::Bracket, &TElementStyle::SetBracket).Default(0);
  p.Property("Symbols", &TElementStyle::Symbols, &TElementStyle::SetSymbols);
  p.Property("Info", &TElementStyle::Info, &TElementStyle::SetInfo);
}

TElementStyle::TElementStyle(TCollection* collection)
    : TCollectionItem(collection), FKeyWords(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()) {
  FFont->SetName("Courier New");
  FFont->SetSize(8);
  FFont->SetColor(clBlack);
  // The cast gives null when the item is made without a collection or in one of another class. The
  // background then stays clWhite, as it also does for styles added before a memo is set, such as
  // those a styler's constructor adds.
  auto* styles = dynamic_cast<TElementStyles*>(collection);
  if (styles && styles->Memo()) FBGColor = styles->Memo()->BkColor();
}

TElementStyle::~TElementStyle() {
  // Destroying an item marks the collection: a form that streams styles
  // has replaced the constructor's ones (see TAdvCustomMemoStyler::Loaded).
  if (auto* styles = dynamic_cast<TElementStyles*>(Collection())) styles->SetModified(true);
}

void TElementStyle::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TElementStyle*>(source);
  // A source that is null or of another class leaves this style as it was and does not reach the
  // base class, unlike in TCharStyle::Assign.
  if (!s) return;
  // The list and the font are filled in place, so pointers obtained earlier from KeyWords() and
  // Font() remain valid after an assignment.
  FKeyWords->Assign(s->FKeyWords.get());
  FFont->Assign(s->FFont.get());
  FBGColor = s->FBGColor;
  FStyleType = s->FStyleType;
  FBracket = s->FBracket;
  FSymbols = s->FSymbols;
  FInfo = s->FInfo;
}

std::string TElementStyle::GetDisplayName() const {
  // Info doubles as the item's caption, so the SQL quote style shows as "Double Quote"; a style
  // with empty Info falls back to the name the collection item gives itself.
  return FInfo.empty() ? TCollectionItem::GetDisplayName() : FInfo;
}

// --- TElementStyles ------------------------------------------------------------------------

IMPLEMENT_CLASS(TElementStyles)

TElementStyles::TElementStyles(TPersistent* owner) : TOwnedCollection(owner, &TElementStyle::StaticClass()) {}

// The items must go while the object is still a TElementStyles. Once the base destructor runs, the
// dynamic_cast in ~TElementStyle no longer finds this class.
TElementStyles::~TElementStyles() { Clear(); }

// --- THintParameter ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(THintParameter) {
  p.Property("TextColor", &THintParameter::TextColor, &THintParameter::SetTextColor).Idents(ColorIdentifiers());
  p.Property("BkColor", &THintParameter::BkColor, &THintParameter::SetBkColor).Idents(ColorIdentifiers());
  p.Property("HintCharStart", &THintParameter::HintCharStart, &THintParameter::SetHintCharStart);
  p.Property("HintCharEnd", &THintParameter::HintCharEnd, &THintParameter::SetHintCharEnd);
  p.Property("HintCharDelimiter", &THintParameter::HintCharDelimiter, &THintParameter::SetHintCharDelimiter);
  p.Property("HintCharWriteDelimiter", &THintParameter::HintCharWriteDelimiter,
             &THintParameter::SetHintCharWriteDelimiter);
  p.Property("Parameters", &THintParameter::Parameters, &THintParameter::SetParameters);
}

THintParameter::THintParameter() : FParameters(std::make_unique<TStringList>()) {}

THintParameter::~THintParameter() = default;

void THintParameter::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<THintParameter*>(source)) {
    FTextColor = s->FTextColor;
    FBkColor = s->FBkColor;
    FHintCharStart = s->FHintCharStart;
    FHintCharEnd = s->FHintCharEnd;
    FHintCharDelimiter = s->FHintCharDelimiter;
    FHintCharWriteDelimiter = s->FHintCharWriteDelimiter;
    // Only the contents of the list are taken over; each THintParameter keeps the list object it
    // made in its constructor.
    FParameters->Assign(s->FParameters.get());
    return;
  }
  TPersistent::Assign(source);
}

// --- TAdvCustomMemoStyler ------------------------------------------------------------------

IMPLEMENT_CLASS(TAdvCustomMemoStyler)

TAdvCustomMemoStyler::TAdvCustomMemoStyler(TComponent* owner)
    : TComponent(owner),
      FAllStyles(std::make_unique<TElementStyles>(this)),
      FCommentStyle(std::make_unique<TCharStyle>()),
      FNumberStyle(std::make_unique<TCharStyle>()),
      FAutoCompletion(std::make_unique<TStringList>()),
      FHintParameter(std::make_unique<THintParameter>()) {
  // A new TCharStyle has 0 for both colours and no font style, so the looks are set here. A
  // derived constructor runs later and may replace them: the SQL styler turns comments from silver
  // to navy and numbers from navy to fuchsia.
  FCommentStyle->SetTextColor(clSilver);
  FCommentStyle->SetBkColor(clWhite);
  FCommentStyle->SetStyle(TFontStyles{fsItalic});
  FNumberStyle->SetTextColor(clNavy);
  FNumberStyle->SetBkColor(clWhite);
  FNumberStyle->SetStyle(TFontStyles{fsBold});
}

TAdvCustomMemoStyler::~TAdvCustomMemoStyler() {
  // A memo still pointing here hears of the removal through Notification;
  // the styles go first so that no item sees a half-destroyed styler.
  FAllStyles->Clear();
}

// The flag alone decides, not the number of styles: the SQL styler's three defaults are dropped if
// it is still false, and whatever the collection holds is kept if it is true. Clearing styles here
// destroys them and so sets the flag as well.
void TAdvCustomMemoStyler::Loaded() {
  TComponent::Loaded();
  // Reading a streamed style list clears the collection first, which
  // destroys the constructor's styles and sets Modified. A styler read from
  // a form therefore has exactly the styles the form streamed: none when
  // the form streamed no list.
  if (!FAllStyles->Modified()) FAllStyles->Clear();
}

void TAdvCustomMemoStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The collection does not own the memo, so its pointer has to be dropped when the memo goes.
  // Otherwise the next style added would ask a destroyed memo for its background colour.
  if (operation == opRemove && component && FAllStyles &&
      static_cast<TComponent*>(FAllStyles->Memo()) == component)
    FAllStyles->SetMemo(nullptr);
}

// Takes one code point and stops at the first style that matches; keyword styles are passed over.
// With the SQL defaults, a comma is found in the symbol style and a double quote in the bracket
// style, while the letter a matches neither and gives false. With no styles the answer is false.
bool TAdvCustomMemoStyler::IsStyleSeparator(char32_t c) const {
  for (int i = 0; i < FAllStyles->Count(); ++i) {
    TElementStyle* style = FAllStyles->Items(i);
    if (style->StyleType() == stSymbol) {
      const std::string& symbols = style->Symbols();
      size_t k = 0;
      // Symbols is read as UTF-8, one whole code point at a time, with Utf8Next moving k on.
      // Comparing single bytes would miss characters beyond ASCII, which take several bytes each.
      while (k < symbols.size())
        if (Utf8Next(symbols, k) == c) return true;
    } else if (style->StyleType() == stBracket) {
      // Bracket 0 means none is set, so it must not match a c of 0. The cast matters where char is
      // signed: byte 0xE9 has to compare as 233, not as a negative value widened to 0xFFFFFFE9.
      if (style->Bracket() != 0 && static_cast<unsigned char>(style->Bracket()) == c) return true;
    }
  }
  return false;
}

// --- TAdvSQLMemoStyler ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAdvSQLMemoStyler) {
  // The base styler publishes nothing itself, so a new styler class has to list the inherited
  // properties it wants, as here. NumberChars is not in the list and can be set from code only.
  p.Property("AutoCompletion", &TAdvSQLMemoStyler::AutoCompletion, &TAdvSQLMemoStyler::SetAutoCompletion);
  p.Property("HintParameter", &TAdvSQLMemoStyler::HintParameter, &TAdvSQLMemoStyler::SetHintParameter);
  p.Property("LineComment", &TAdvSQLMemoStyler::LineComment, &TAdvSQLMemoStyler::SetLineComment);
  p.Property("MultiCommentLeft", &TAdvSQLMemoStyler::MultiCommentLeft, &TAdvSQLMemoStyler::SetMultiCommentLeft);
  p.Property("MultiCommentRight", &TAdvSQLMemoStyler::MultiCommentRight,
             &TAdvSQLMemoStyler::SetMultiCommentRight);
  p.Property("CommentStyle", &TAdvSQLMemoStyler::CommentStyle, &TAdvSQLMemoStyler::SetCommentStyle);
  p.Property("NumberStyle", &TAdvSQLMemoStyler::NumberStyle, &TAdvSQLMemoStyler::SetNumberStyle);
  p.Property("AllStyles", &TAdvSQLMemoStyler::AllStyles, &TAdvSQLMemoStyler::SetAllStyles);
}

// Runs after the base constructor, so the collection, looks and lists already exist and are only
// filled in. The order of the Add calls is the order in which IsStyleSeparator tries the styles.
TAdvSQLMemoStyler::TAdvSQLMemoStyler(TComponent* owner) : TAdvCustomMemoStyler(owner) {
  SetLineComment("'");
  SetMultiCommentLeft("{");
  SetMultiCommentRight("}");
  CommentStyle()->SetTextColor(clNavy);
  CommentStyle()->SetBkColor(clWhite);
  CommentStyle()->SetStyle(TFontStyles{fsItalic});
  NumberStyle()->SetTextColor(clFuchsia);
  NumberStyle()->SetBkColor(clWhite);
  NumberStyle()->SetStyle(TFontStyles{fsBold});

  // The collection keeps the new style; this pointer is only borrowed to set it up. No memo is
  // known yet, so all three styles start with a white background.
  TElementStyle* keywords = AllStyles()->Add();
  keywords->SetInfo("SQL Standard Default");
  keywords->Font()->SetColor(clGreen);
  keywords->Font()->SetStyle({});
  keywords->SetStyleType(stKeyword);
  static const char* const kWords[] = {
      "Proc",   "Procedure", "Begin",    "End",    "While",      "BEGIN",  "END",      "FOR",         "TO",
      "DO",     "NOT",       "IF",       "ELSE",   "WHILE",      "REPEAT", "UNTIL",    "BREAK",       "CONTINUE",
      "EXEC",   "Insert",    "Values",   "Update", "From",       "Delete", "Declare",  "Set",         "Open",
      "Fetch",  "Close",     "Deallocate", "Return", "Rollback", "Transaction", "Trans", "and",       "or",
      "Order",  "By",        "Group",    "Having", "Where",      "Left",   "Right",    "Join",        "Inner",
      "Outer",  "On",        "Create",   "Delete", "Select",     "Like"};
  for (const char* w : kWords) keywords->KeyWords()->Add(w);

  TElementStyle* quote = AllStyles()->Add();
  quote->SetStyleType(stBracket);
  quote->SetInfo("Double Quote");
  quote->Font()->SetColor(clBlue);
  quote->Font()->SetStyle({});
  quote->SetBracket('"');

  TElementStyle* symbols = AllStyles()->Add();
  symbols->SetStyleType(stSymbol);
  symbols->SetInfo("Symbols Delimiters");
  symbols->Font()->SetColor(clTeal);
  symbols->Font()->SetStyle({});
  // The space and the line end characters count as separators too. The double quote is absent
  // because the bracket style above covers it, and the apostrophe that starts a line comment is in
  // neither, so IsStyleSeparator returns false for it. The minus and the full stop also occur in
  // NumberChars.
  symbols->SetSymbols(std::string(" ,;:.(){}[]=-*/^%<>#\r\n"));

  AutoCompletion()->Add("SELECT");
  AutoCompletion()->Add("WHERE");
  // Building the defaults destroyed nothing: a form read over this styler
  // that streams no style list leaves it without styles (Loaded).
  AllStyles()->SetModified(false);
}

void RegisterMemoStylerClasses() {
  // The element style is registered beside the styler that holds it. A further styler class that
  // forms are to stream needs its own entry here.
  RegisterClasses({&TAdvSQLMemoStyler::StaticClass(), &TElementStyle::StaticClass()});
}

}  // namespace tarnel::memo
