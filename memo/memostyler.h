// Stylers: what a memo colours and how. TAdvCustomMemoStyler holds the
// comment strings, comment and number looks, the element styles (keyword
// lists, bracket characters, symbol sets) and the completion and hint
// settings; TAdvSQLMemoStyler publishes them and fills SQL defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// Declares the objects that say how source text is coloured and settles who owns them. A styler
// creates its style collection, looks, lists and hint settings once and holds them until it is
// destroyed, so the pointers its getters return stay the same. The setters for these objects pass
// the value to Assign on the styler's own object and do not keep the pointer, which leaves the
// argument with its caller. The one link without ownership is the collection's pointer to the
// memo, which the styler clears when it is told of that memo's removal.
class TAdvCustomMemo;

// Text colour, background and font style of one kind of text.
class TCharStyle : public TPersistent {
  DECLARE_CLASS(TCharStyle, TPersistent)
public:
  TCharStyle() = default;
  void Assign(TPersistent* source) override;
  TColor TextColor() const { return FTextColor; }
  // The plain setters here only store the value and send no notice to a memo.
  void SetTextColor(TColor value) { FTextColor = value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value) { FBkColor = value; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value) { FStyle = value; }

private:
  TColor FTextColor = 0;
  TColor FBkColor = 0;
  TFontStyles FStyle;
};

// IMPLEMENT_ENUM_INFO lists the names in this same order, so a value added or moved here has to be
// added or moved there too. The type picks the member that counts in IsStyleSeparator: Bracket for
// stBracket, Symbols for stSymbol and none for stKeyword.
enum TStyleType : uint8_t { stKeyword, stBracket, stSymbol };
DECLARE_ENUM_INFO(TStyleType)

class TElementStyle : public TCollectionItem {
  DECLARE_CLASS(TElementStyle, TCollectionItem)
public:
  explicit TElementStyle(TCollection* collection);
  ~TElementStyle() override;
  void Assign(TPersistent* source) override;
  std::string GetDisplayName() const override;

  TStringList* KeyWords() const { return FKeyWords.get(); }
  // Fills the style's own list from the value; the caller still owns what it passed in.
  void SetKeyWords(TStringList* value) { FKeyWords->Assign(value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor value) { FBGColor = value; }
  TStyleType StyleType() const { return FStyleType; }
  void SetStyleType(TStyleType value) { FStyleType = value; }
  char Bracket() const { return FBracket; }
  void SetBracket(char value) { FBracket = value; }
  // The text is UTF-8 with nothing between the symbols, so each code point in it, a space
  // included, is a symbol of its own. The reference shows later changes made through SetSymbols.
  const std::string& Symbols() const { return FSymbols; }
  void SetSymbols(const std::string& value) { FSymbols = value; }
  const std::string& Info() const { return FInfo; }
  void SetInfo(const std::string& value) { FInfo = value; }

private:
  std::unique_ptr<TStringList> FKeyWords;
  std::unique_ptr<TFont> FFont;
  // Used when the collection has no memo at the time the style is made; otherwise the constructor
  // replaces it with the memo's background. A later change of the memo's colour does not reach
  // this copy.
  TColor FBGColor = clWhite;
  TStyleType FStyleType = stKeyword;
  // 0 stands for no bracket character. The field holds a single byte, so a character that takes
  // several bytes in UTF-8 does not fit.
  char FBracket = 0;
  std::string FSymbols;
  std::string FInfo;
};

// The collection is typed by the item class its constructor hands to the base, TElementStyle. The
// casts in Add and Items rely on that and check nothing at run time.
class TElementStyles : public TOwnedCollection {
  DECLARE_CLASS(TElementStyles, TOwnedCollection)
public:
  explicit TElementStyles(TPersistent* owner);
  ~TElementStyles() override;
  TElementStyle* Add() { return static_cast<TElementStyle*>(TCollection::Add()); }
  TElementStyle* Items(int index) const { return static_cast<TElementStyle*>(TCollection::Items(index)); }

  // The memo that uses the styler at present.
  TAdvCustomMemo* Memo() const { return FMemo; }
  // Stores the pointer without taking ownership and leaves existing styles alone: only those made
  // afterwards take the memo's background.
  void SetMemo(TAdvCustomMemo* value) { FMemo = value; }
  // Set whenever an item is destroyed.
  bool Modified() const { return FModified; }
  // Passing false marks the present styles as defaults, which Loaded may drop. Call it after the
  // last default is added, since destroying any style on the way would set the flag again.
  void SetModified(bool value) { FModified = value; }

private:
  TAdvCustomMemo* FMemo = nullptr;
  bool FModified = false;
};

// Parameter-hint settings: the characters that delimit and separate
// parameter lists, the hint entries and the hint window's colours.
class THintParameter : public TPersistent {
  DECLARE_CLASS(THintParameter, TPersistent)
public:
  THintParameter();
  ~THintParameter() override;
  void Assign(TPersistent* source) override;

  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor value) { FTextColor = value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value) { FBkColor = value; }
  char HintCharStart() const { return FHintCharStart; }
  void SetHintCharStart(char value) { FHintCharStart = value; }
  char HintCharEnd() const { return FHintCharEnd; }
  void SetHintCharEnd(char value) { FHintCharEnd = value; }
  char HintCharDelimiter() const { return FHintCharDelimiter; }
  void SetHintCharDelimiter(char value) { FHintCharDelimiter = value; }
  char HintCharWriteDelimiter() const { return FHintCharWriteDelimiter; }
  void SetHintCharWriteDelimiter(char value) { FHintCharWriteDelimiter = value; }
  TStringList* Parameters() const { return FParameters.get(); }
  void SetParameters(TStringList* value) { FParameters->Assign(value); }

private:
  TColor FTextColor = clBlack;
  TColor FBkColor = clInfoBk;
  // The constructor only creates the list, so these initial values are the sole source of the
  // defaults. Each delimiter is one byte.
  char FHintCharStart = '(';
  char FHintCharEnd = ')';
  char FHintCharDelimiter = ';';
  char FHintCharWriteDelimiter = ',';
  std::unique_ptr<TStringList> FParameters;
};

// Base for stylers of a particular language. It starts with empty comment strings and no element
// styles; a derived constructor adds them, and its class publishes the properties.
class TAdvCustomMemoStyler : public TComponent {
  DECLARE_CLASS(TAdvCustomMemoStyler, TComponent)
public:
  explicit TAdvCustomMemoStyler(TComponent* owner);
  ~TAdvCustomMemoStyler() override;

  TElementStyles* AllStyles() const { return FAllStyles.get(); }
  // Replaces the styles but not the link to the memo: TElementStyles has no Assign of its own, so
  // FMemo stays what it was.
  void SetAllStyles(TElementStyles* value) { FAllStyles->Assign(value); }
  const std::string& LineComment() const { return FLineComment; }
  void SetLineComment(const std::string& value) { FLineComment = value; }
  const std::string& MultiCommentLeft() const { return FMultiCommentLeft; }
  void SetMultiCommentLeft(const std::string& value) { FMultiCommentLeft = value; }
  const std::string& MultiCommentRight() const { return FMultiCommentRight; }
  void SetMultiCommentRight(const std::string& value) { FMultiCommentRight = value; }
  TCharStyle* CommentStyle() const { return FCommentStyle.get(); }
  void SetCommentStyle(TCharStyle* value) { FCommentStyle->Assign(value); }
  TCharStyle* NumberStyle() const { return FNumberStyle.get(); }
  void SetNumberStyle(TCharStyle* value) { FNumberStyle->Assign(value); }
  TStringList* AutoCompletion() const { return FAutoCompletion.get(); }
  void SetAutoCompletion(TStringList* value) { FAutoCompletion->Assign(value); }
  THintParameter* HintParameter() const { return FHintParameter.get(); }
  void SetHintParameter(THintParameter* value) { FHintParameter->Assign(value); }
  const std::string& NumberChars() const { return FNumberChars; }
  void SetNumberChars(const std::string& value) { FNumberChars = value; }

  // The character is in some symbol style's Symbols or is some bracket
  // style's Bracket.
  bool IsStyleSeparator(char32_t c) const;

  // Drops constructor defaults that were not replaced during streaming. A derived class that
  // overrides it must call it, or those defaults remain.
  void Loaded() override;
  // Must still be reached from any override, since it is what clears the collection's memo
  // pointer.
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TElementStyles> FAllStyles;
  std::string FLineComment;
  std::string FMultiCommentLeft;
  std::string FMultiCommentRight;
  std::unique_ptr<TCharStyle> FCommentStyle;
  std::unique_ptr<TCharStyle> FNumberStyle;
  std::unique_ptr<TStringList> FAutoCompletion;
  std::unique_ptr<THintParameter> FHintParameter;
  // A set of characters, not a pattern: the sign, the decimal point and the ten digits are listed
  // one by one.
  std::string FNumberChars = "+-.0123456789";
};

// Adds no state of its own; it differs from the base in its published properties and in the
// defaults its constructor sets.
class TAdvSQLMemoStyler : public TAdvCustomMemoStyler {
  DECLARE_CLASS(TAdvSQLMemoStyler, TAdvCustomMemoStyler)
public:
  explicit TAdvSQLMemoStyler(TComponent* owner);
};

// Registers the memo's stylers for form streaming.
void RegisterMemoStylerClasses();

}  // namespace tarnel::memo
