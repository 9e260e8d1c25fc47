// The standard positional mask: a mask text such as "!(999) 000-0000;1;_"
// compiled into positions, each a fixed literal or a slot accepting one
// character of a class, with the text transformations the standard mask
// edit mode builds on. A mask never fails to compile: every character that
// is no mask character is a literal.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "editors/namespace.h"

namespace tarnel::editors {

// One position of a standard mask.
class TcxStandardMaskCustomItem {
public:
  virtual ~TcxStandardMaskCustomItem() = default;
  // Whether the position takes c; slots first apply their case rule to c.
  virtual bool Check(char32_t& c) = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
public:
  explicit TcxStandardMaskLiteralItem(char32_t literal) : Literal(literal) {}
  bool Check(char32_t& c) override { return c == Literal; }
  char32_t Literal;
};

// A slot. CaseControl: 0 upper case, 1 lower case, 2 unchanged (ASCII
// letters only). The class test is made on the character as handed in.
class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
  TcxStandardMaskManyItem(unsigned char caseControl, bool optional)
      : CaseControl(caseControl), Optional(optional) {}
  bool Check(char32_t& c) override;
  unsigned char CaseControl;
  bool Optional;

protected:
  virtual bool Accepts(char32_t c) const = 0;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t c) const override;
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t c) const override;
};

class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t) const override { return true; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char32_t c) const override;
};

// Digits and signs; always optional.
class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
public:
  explicit TcxStandardMaskNumericSymbolItem(unsigned char caseControl)
      : TcxStandardMaskManyItem(caseControl, true) {}

protected:
  bool Accepts(char32_t c) const override;
};

class TcxStandardMask {
public:
  TcxStandardMask();
  ~TcxStandardMask();
  TcxStandardMask(const TcxStandardMask&) = delete;
  TcxStandardMask& operator=(const TcxStandardMask&) = delete;

  void Compile(const std::string& mask);
  void Clear();
  // The full mask text made by filling the characters of text into the
  // positions; with useConverted a slot takes the case-converted character.
  // A text with one character per position (or per slot from the first,
  // when literals are not saved) that each position takes is laid one to
  // one; any other text fills the first positions that take its characters. Answers how many
  // characters no position took (blanks and spaces not counted).
  int Format(std::string& text, bool useConverted = true);
  // The edit value of a full mask text.
  void GetEditValue(std::string& text);
  // Whether a full mask text is complete; case rules are applied to it.
  bool IsFullValid(std::string& text);
  void GetEmptyText(std::string& text) const;
  void GetEmptyEditValue(std::string& text) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  TcxStandardMaskCustomItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  bool IsSlot(int index) const;
  char32_t Blank() const { return FBlank; }
  bool SaveLiteralCharacters() const { return FSaveLiteralCharacters; }
  const std::string& Mask() const { return FMask; }

  // Removes one leading "!" (which has no further meaning).
  static void ExtractLeading(std::string& mask);

private:
  void Parse(const std::vector<char32_t>& mask);
  // Whether input holds one character per position (per slot with
  // slotsOnly, where the last slots may be left out), each one its position
  // takes: a slot's character or blank, a literal's own character. places
  // gets the position of each character.
  bool FitsPositions(const std::vector<char32_t>& input, bool slotsOnly, std::vector<size_t>& places) const;

  char32_t FBlank = U'_';
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  bool FSaveLiteralCharacters = true;
  std::string FMask;
};

}  // namespace tarnel::editors
