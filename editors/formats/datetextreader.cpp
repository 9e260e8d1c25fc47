// Date text as users type it, read the way the variant conversion reads it.
#include "editors/formats/formats_internal.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "editors/formats/calendardates.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Reads what users type as a date: two or three parts apart by the date
// separator or blanks, in the order of the short date format, where a
// month may be written by its long or short name (that part is the month
// wherever it stands); a date may end with the separator; a time may
// follow. A text of a time alone gives that time of day 0.
class TDateTextReader {
public:
  TDateTextReader(std::string_view text, const TFormatSettings& settings) : FText(text), FSettings(settings) {}

  bool Read(TDateTime& value) {
    std::vector<Part> parts;
    while (parts.size() < 3) {
      SkipBlanks();
      Part part;
      const size_t start = FPos;
      if (AtDigit()) {
        if (!ReadNumber(part)) return false;
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == FSettings.TimeSeparator) {
          FPos = start;  // the hour of a time
          break;
        }
      } else if (!AtEnd() && FText[FPos] != FSettings.DateSeparator) {
        if (!ReadMonthName(part)) {
          FPos = start;  // maybe a time designator ("PM 10:30")
          break;
        }
      } else {
        break;
      }
      parts.push_back(part);
      SkipBlanks();
      if (!AtEnd() && FText[FPos] == FSettings.DateSeparator) ++FPos;
    }
    TDateTime date = 0;
    if (parts.size() == 1) return false;
    if (!parts.empty() && !EncodeParts(parts, date)) return false;
    SkipBlanks();
    if (AtEnd()) {
      if (parts.empty()) return false;
      value = date;
      return true;
    }
    TDateTime time;
    if (!TryStrToTime(FText.substr(FPos), time, FSettings)) return false;
    value = cxDateWithTime(date, time);
    return true;
  }

private:
  struct Part {
    int Value = 0;
    int Digits = 0;  // 0 for a month name
  };

  bool AtEnd() const { return FPos >= FText.size(); }
  bool AtDigit() const { return !AtEnd() && FText[FPos] >= '0' && FText[FPos] <= '9'; }
  void SkipBlanks() {
    while (!AtEnd() && FText[FPos] == ' ') ++FPos;
  }

  // Up to nine digits; a longer number is no date part.
  bool ReadNumber(Part& part) {
    while (AtDigit()) {
      if (++part.Digits > 9) return false;
      part.Value = part.Value * 10 + (FText[FPos++] - '0');
    }
    return true;
  }

  bool ReadMonthName(Part& part) {
    const size_t start = FPos;
    while (!AtEnd() && FText[FPos] != ' ' && FText[FPos] != FSettings.DateSeparator && !AtDigit()) ++FPos;
    const std::string_view word = FText.substr(start, FPos - start);
    for (int m = 0; m < 12; ++m) {
      if (cxSameLetters(word, FSettings.LongMonthNames[m]) || cxSameLetters(word, FSettings.ShortMonthNames[m])) {
        part.Value = m + 1;
        return true;
      }
    }
    return false;
  }

  // The order of day, month and year in the short date format.
  std::string Order() const {
    std::string order;
    char quote = 0;
    for (char c : FSettings.ShortDateFormat) {
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
        continue;
      }
      const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if ((letter == 'd' || letter == 'm' || letter == 'y') && order.find(letter) == std::string::npos)
        order += letter;
    }
    for (char letter : std::string("mdy"))
      if (order.find(letter) == std::string::npos) order += letter;
    return order;
  }

  bool EncodeParts(const std::vector<Part>& parts, TDateTime& date) const {
    const auto named = std::count_if(parts.begin(), parts.end(), [](const Part& p) { return p.Digits == 0; });
    if (named > 1) return false;
    std::string order = Order();
    if (parts.size() == 2) order.erase(order.find('y'), 1);
    int year = CurrentYear(), month = 0, day = 0, yearDigits = 4;
    // A named month takes the month's place; the numbers fill the other
    // places in the format's order.
    std::string numbers = order;
    if (named) numbers.erase(numbers.find('m'), 1);
    size_t next = 0;
    for (const Part& p : parts) {
      if (p.Digits == 0) {
        month = p.Value;
        continue;
      }
      const char place = numbers[next++];
      if (place == 'd') day = p.Value;
      else if (place == 'm') month = p.Value;
      else year = p.Value, yearDigits = p.Digits;
    }
    if (yearDigits <= 2) year = WindowedYear(year);
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date);
  }

  // Two digits pick the year in the window of that many years before now.
  int WindowedYear(int year) const {
    const int window = FSettings.TwoDigitYearCenturyWindow;
    const int base = CurrentYear() - window;
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
    return year;
  }

  static int CurrentYear() { return cxGetDateElement(Date(), TcxDateElement::deYear); }

  std::string_view FText;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
};

// Reads the text in the order and with the literals of a date format.
class TFormattedDateReader {
public:
  TFormattedDateReader(std::string_view text, const TFormatSettings& settings) : FText(text), FSettings(settings) {}

  bool Read(const std::string& format, TDateTime& value) {
    int day = -1, month = -1, year = -1, yearDigits = 0;
    for (size_t i = 0; i < format.size();) {
      const char starter = format[i];
      const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(starter)));
      if (starter == '\'' || starter == '"') {
        size_t close = format.find(starter, i + 1);
        if (close == std::string::npos) close = format.size();
        if (!Literal(format.substr(i + 1, close - i - 1))) return false;
        i = close < format.size() ? close + 1 : close;
        continue;
      }
      if (letter == 'd' || letter == 'm' || letter == 'y' || letter == 'e') {
        size_t n = 0;
        while (i < format.size() && std::tolower(static_cast<unsigned char>(format[i])) == letter) ++i, ++n;
        SkipBlanks();
        if (letter == 'd' && n >= 5) return false;  // a whole nested date format
        const std::string glued = GluedLiteral(format, i);
        if (letter == 'd' && n >= 3) {
          if (Name(FSettings.LongDayNames, FSettings.ShortDayNames, glued) < 0) return false;
        } else if (letter == 'm' && n >= 3) {
          int k = Name(FSettings.LongMonthNames, FSettings.ShortMonthNames, glued);
          if (k < 0) k = DeclinedMonth();
          if (k < 0) return false;
          month = k + 1;
        } else {
          int number = 0, digits = 0;
          if (!Number(number, digits)) return false;
          if (letter == 'd') day = number;
          else if (letter == 'm') month = number;
          else year = number, yearDigits = digits;
        }
        continue;
      }
      if (std::string_view("hnsztac").find(letter) != std::string_view::npos) return false;
      ++i;
      if (starter == ' ') continue;
      if (!Literal(starter == '/' ? std::string(1, FSettings.DateSeparator) : std::string(1, starter))) return false;
    }
    if (day < 0 || month < 0 || year < 0) return false;
    if (yearDigits <= 2) {
      // Two digits pick the year in the window of that many years before now.
      const int window = FSettings.TwoDigitYearCenturyWindow;
      const int base = cxGetDateElement(Date(), TcxDateElement::deYear) - window;
      year += base / 100 * 100;
      if (window > 0 && year < base) year += 100;
    }
    TDateTime date;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 ||
        !TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date))
      return false;
    SkipBlanks();
    TDateTime time = 0;
    if (FPos < FText.size() && (FPos == 0 || FText[FPos - 1] != ' ' || !TryStrToTime(FText.substr(FPos), time, FSettings)))
      return false;
    value = cxDateWithTime(date, time);
    return true;
  }

private:
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
  }
  bool Literal(const std::string& literal) {
    std::string_view wanted = literal;
    while (!wanted.empty() && wanted.front() == ' ') wanted.remove_prefix(1);
    while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
    SkipBlanks();
    if (FText.substr(FPos, wanted.size()) != wanted) return false;
    FPos += wanted.size();
    return true;
  }
  // Up to four digits, and not a fifth one.
  bool Number(int& value, int& digits) {
    while (FPos < FText.size() && digits < 4 && FText[FPos] >= '0' && FText[FPos] <= '9')
      value = value * 10 + (FText[FPos++] - '0'), ++digits;
    return digits > 0 && !(FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9');
  }
  // The literal text the format puts right after a run of letters, with no
  // blank between (Thai writes a weekday and the word after it as one):
  // quoted text and characters that are no format letters.
  static std::string GluedLiteral(const std::string& format, size_t i) {
    std::string glued;
    while (i < format.size()) {
      const char c = format[i];
      if (c == '\'' || c == '"') {
        size_t close = format.find(c, i + 1);
        if (close == std::string::npos) close = format.size();
        glued.append(format, i + 1, close - i - 1);
        i = close < format.size() ? close + 1 : close;
        continue;
      }
      if (c == ' ' || c == '/' || std::isalpha(static_cast<unsigned char>(c))) break;
      glued += c;
      ++i;
    }
    return glued;
  }
  // The longest of the names at the position, any letter case: its index.
  template <class Names> int Name(const Names& longNames, const Names& shortNames, const std::string& glued) {
    int found = -1;
    size_t length = 0;
    for (const Names* names : {&longNames, &shortNames}) {
      for (size_t k = 0; k < names->size(); ++k) {
        const std::string& name = (*names)[k];
        if (name.empty() || name.size() <= length || FPos + name.size() > FText.size()) continue;
        if (!cxSameLetters(FText.substr(FPos, name.size()), name)) continue;
        // A name ends its word: "січ" is not read out of "січня"; unless the
        // format glues its next text to the name and that text follows.
        const size_t end = FPos + name.size();
        const bool gluedFollows = !glued.empty() && FText.substr(end, glued.size()) == glued;
        if (IsLetterAt(end) && !gluedFollows) continue;
        found = static_cast<int>(k);
        length = name.size();
      }
    }
    FPos += length;
    return found;
  }

  // Any byte of a character outside ASCII counts as a letter.
  bool IsLetterAt(size_t i) const {
    if (i >= FText.size()) return false;
    const auto c = static_cast<unsigned char>(FText[i]);
    return c >= 0x80 || std::isalpha(c);
  }

  // A month written in another case of its name ("січня" for "січень",
  // as long dates of many locales write it): a whole word that begins
  // with the month's short name of three or more characters.
  int DeclinedMonth() {
    size_t end = FPos;
    while (IsLetterAt(end)) ++end;
    const std::string_view word = FText.substr(FPos, end - FPos);
    int found = -1;
    size_t length = 0;
    for (size_t k = 0; k < FSettings.ShortMonthNames.size(); ++k) {
      const std::string& name = FSettings.ShortMonthNames[k];
      if (Utf8Length(name) < 3 || name.size() > word.size() || name.size() <= length) continue;
      if (!cxSameLetters(word.substr(0, name.size()), name)) continue;
      found = static_cast<int>(k);
      length = name.size();
    }
    if (found >= 0) FPos = end;
    return found;
  }

  std::string_view FText;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
};

} // namespace

bool cxReadFormattedDateText(std::string_view text, const std::string& format, const TFormatSettings& settings,
                             TDateTime& value) {
  return !format.empty() && TFormattedDateReader(text, settings).Read(format, value);
}

bool cxReadDateText(std::string_view text, const TFormatSettings& settings, TDateTime& value) {
  return TDateTextReader(text, settings).Read(value);
}

}  // namespace tarnel::editors
