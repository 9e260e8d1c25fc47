// The standard positional mask.
#include "editors/masks/standardmask.h"

#include "editors/masks/maskcharacters.h"
#include "platform/rtl/formatsettings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

} // namespace

bool TcxStandardMaskManyItem::Check(char32_t& c) {
  char32_t given = c;
  if (CaseControl == 0 && c >= U'a' && c <= U'z') c -= 32;
  if (CaseControl == 1 && c >= U'A' && c <= U'Z') c += 32;
  return Accepts(given);
}

bool TcxStandardMaskAlphaItem::Accepts(char32_t c) const { return IsLetter(c); }
bool TcxStandardMaskAlphaNumericItem::Accepts(char32_t c) const { return IsLetter(c) || IsDigit(c); }
bool TcxStandardMaskNumericItem::Accepts(char32_t c) const { return IsDigit(c); }
bool TcxStandardMaskNumericSymbolItem::Accepts(char32_t c) const { return IsDigit(c) || c == U'+' || c == U'-'; }

TcxStandardMask::TcxStandardMask() = default;

TcxStandardMask::~TcxStandardMask() = default;

void TcxStandardMask::Clear() {
  FItems.clear();
  FBlank = U'_';
  FSaveLiteralCharacters = true;
  FMask.clear();
}

void TcxStandardMask::ExtractLeading(std::string& mask) {
  if (!mask.empty() && mask.front() == '!') mask.erase(0, 1);
}

void TcxStandardMask::Compile(const std::string& mask) {
  Clear();
  FMask = mask;
  std::string rest = mask;
  ExtractLeading(rest);
  Parse(cxMaskChars(rest));
}

bool TcxStandardMask::IsSlot(int index) const {
  return dynamic_cast<TcxStandardMaskManyItem*>(Items(index)) != nullptr;
}

void TcxStandardMask::Parse(const std::vector<char32_t>& mask) {
  const size_t n = mask.size();
  unsigned char caseControl = 2;
  auto literal = [&](char32_t c) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c)); };
  for (size_t i = 0; i < n; ++i) {
    char32_t c = mask[i];
    switch (c) {
    case U'L':
    case U'l': FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(caseControl, c == U'l')); break;
    case U'A':
    case U'a': FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(caseControl, c == U'a')); break;
    case U'C':
    case U'c': FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(caseControl, c == U'c')); break;
    case U'0':
    case U'9': FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(caseControl, c == U'9')); break;
    case U'#': FItems.push_back(std::make_unique<TcxStandardMaskNumericSymbolItem>(caseControl)); break;
    case U'>': caseControl = 0; break;
    case U'<':
      if (i + 1 < n && mask[i + 1] == U'>') {
        caseControl = 2;
        ++i;
      } else {
        caseControl = 1;
      }
      break;
    case U'\\':
      if (i + 1 < n) literal(mask[++i]);
      break;
    case U':': literal(cxMaskCharFrom1251(static_cast<unsigned char>(FormatSettings().TimeSeparator))); break;
    case U'/': literal(cxMaskCharFrom1251(static_cast<unsigned char>(FormatSettings().DateSeparator))); break;
    case U';':
      // ";1;_" at the very end sets the literal saving and the blank;
      // ";1" at the very end only the saving.
      if (i + 4 == n && (mask[i + 1] == U'0' || mask[i + 1] == U'1') && mask[i + 2] == U';') {
        FSaveLiteralCharacters = mask[i + 1] == U'1';
        FBlank = mask[i + 3];
        return;
      }
      if (i + 2 == n && (mask[i + 1] == U'0' || mask[i + 1] == U'1')) {
        FSaveLiteralCharacters = mask[i + 1] == U'1';
        return;
      }
      literal(c);
      break;
    default: literal(c); break;
    }
  }
}

void TcxStandardMask::GetEmptyText(std::string& text) const {
  text.clear();
  for (auto& item : FItems) {
    auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get());
    text += cxMaskCharText(literal ? literal->Literal : FBlank);
  }
}

void TcxStandardMask::GetEmptyEditValue(std::string& text) const {
  text.clear();
  for (auto& item : FItems) {
    auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get());
    if (!literal)
      text += ' ';
    else if (FSaveLiteralCharacters)
      text += cxMaskCharText(literal->Literal);
  }
}

int TcxStandardMask::Format(std::string& text, bool useConverted) {
  int dropped = 0;
  std::string empty;
  GetEmptyText(empty);
  std::vector<char32_t> result = cxMaskChars(empty);
  const std::vector<char32_t> input = cxMaskChars(text);
  // A text laid out as the mask is (a full mask text, or a value that saves
  // its literals) and a value of a character per slot from the first (when
  // literals are not saved) go one to one: their characters stand at their
  // positions, and a character that is also a literal's is data there.
  // Filling them freely would hand a digit to a literal digit, losing it
  // from the value.
  std::vector<size_t> places;
  if (FitsPositions(input, false, places) || (!FSaveLiteralCharacters && FitsPositions(input, true, places))) {
    for (size_t k = 0; k < input.size(); ++k) {
      // A blank or a space the slot does not take leaves the slot blank.
      char32_t candidate = input[k];
      if (FItems[places[k]]->Check(candidate)) result[places[k]] = useConverted ? candidate : input[k];
    }
    text = cxMaskText(result);
    return 0;
  }
  std::vector<bool> used(FItems.size(), false);
  for (char32_t typed : input) {
    char32_t candidate = typed;
    bool taken = false;
    for (size_t i = 0; i < FItems.size() && !taken; ++i) {
      if (used[i]) continue;
      if (FItems[i]->Check(candidate)) {
        result[i] = useConverted ? candidate : typed;
        used[i] = taken = true;
      } else if ((typed == FBlank || typed == U' ') && IsSlot(static_cast<int>(i))) {
        used[i] = taken = true;
      }
    }
    if (!taken && typed != FBlank && typed != U' ') ++dropped;
  }
  text = cxMaskText(result);
  return dropped;
}

bool TcxStandardMask::FitsPositions(const std::vector<char32_t>& input, bool slotsOnly,
                                    std::vector<size_t>& places) const {
  places.clear();
  size_t next = 0;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const bool slot = IsSlot(static_cast<int>(i));
    if (slotsOnly && !slot) continue;
    // A value may leave the last slots out: they stay blank.
    if (next >= input.size()) return slotsOnly && next > 0;
    char32_t c = input[next];
    if (slot) {
      // A slot holds a character it takes, or its blank (a space in values).
      if (c != FBlank && c != U' ' && !FItems[i]->Check(c)) return false;
    } else if (c != static_cast<TcxStandardMaskLiteralItem*>(FItems[i].get())->Literal) {
      return false;
    }
    places.push_back(i);
    ++next;
  }
  return next == input.size() && next > 0;
}

void TcxStandardMask::GetEditValue(std::string& text) {
  std::vector<char32_t> chars = cxMaskChars(text);
  std::string value;
  for (size_t i = 0; i < chars.size() && i < FItems.size(); ++i) {
    if (IsSlot(static_cast<int>(i)))
      value += chars[i] == FBlank ? std::string(" ") : cxMaskCharText(chars[i]);
    else if (FSaveLiteralCharacters)
      value += cxMaskCharText(chars[i]);
  }
  text = value;
}

bool TcxStandardMask::IsFullValid(std::string& text) {
  std::vector<char32_t> chars = cxMaskChars(text);
  if (chars.size() != FItems.size()) return false;
  bool valid = true;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t blankOrSpace = chars[i];
    if (FItems[i]->Check(chars[i])) continue;
    auto* slot = dynamic_cast<TcxStandardMaskManyItem*>(FItems[i].get());
    if ((blankOrSpace == FBlank || blankOrSpace == U' ') && slot && slot->Optional) continue;
    valid = false;
  }
  text = cxMaskText(chars);
  return valid;
}

}  // namespace tarnel::editors
