// Fuzzes what the time and currency edits take as text: keys and characters
// typed into the focused editor, and texts pasted into it with Ctrl+V.
//
//   the first byte: bits 0-1 the run (0 the time edit typed, 1 the time
//   edit pasted into, 2 the currency edit typed, 3 the currency edit pasted
//   into), bit 2 the Ukrainian regional settings instead of the English
//   ones, bit 3 the time edit's 12-hour form; the rest is the text. Typed,
//   the bytes 1 to 7 are Home, Left, Right, Up, Down, PageUp and Delete,
//   every other character is typed as it stands.
//
// After every key the time edit's text must still be a time of day and
// its value keep the days; a character the currency edit takes must leave
// a number of at most two decimals (or one waiting for its exponent's
// digits), and a paste that is no number must leave the text as it was.
// Enter then either takes the text or refuses it with the value unchanged.
#include <cmath>
#include <stdexcept>
#include <string>

#include "editors/core/editorsmodule.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/timeedit/timeedit.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/testing/fuzzing.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::logic_error(what);
}

constexpr double kDays = 2;
constexpr double kStart = kDays + (10 * 60 + 59) / 1440.0;  // two days and 10:59:00

// The pieces of a typed run: one key byte, or one character (a whole UTF-8
// sequence, or a stray byte alone).
std::string NextPiece(const std::string& text, size_t& i) {
  size_t n = 1;
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead >= 0xC0) {
    while (i + n < text.size() && n < 4 && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
  }
  std::string piece = text.substr(i, n);
  i += n;
  return piece;
}

bool PressedKey(const std::string& piece) {
  static const uint16_t keys[] = {VK_HOME, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_DELETE};
  if (piece.size() != 1 || piece[0] < 1 || piece[0] > 7) return false;
  PressKey(keys[piece[0] - 1]);
  return true;
}

// Presses Enter; the error text it raised, if any.
std::string PressEnter() {
  std::string error;
  Application->OnException = [&](TObject*, const Exception& e) { error = e.Message(); };
  try {
    PressKey(VK_RETURN);
  } catch (const Exception& e) {
    error = e.Message();
  }
  Application->OnException = nullptr;
  return error;
}

// The time edit's text is a time of day in its form; its value keeps the
// days it started with.
void CheckTime(TcxTimeEdit* edit, const std::string& where) {
  const std::string text = edit->Text();
  TcxCustomTimeEditProperties* properties = edit->ActiveProperties();
  const int digits = properties->TimeDigitCount();
  Check(static_cast<int>(Utf8Length(text)) >= digits, where + ": the time text lost its digits: " + text);
  for (int i = 0; i < digits; ++i) {
    const char c = text[static_cast<size_t>(i)];
    Check(i % 3 == 2 ? c == FormatSettings().TimeSeparator : c >= '0' && c <= '9',
          where + ": no time text: " + text);
  }
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  if (properties->Use24HourFormat())
    Check(hour <= 23, where + ": an hour past 23: " + text);
  else  // Delete and Backspace blank an hour digit to 0: 00 AM stands for 12 AM
    Check(hour <= 12, where + ": a 12-hour hour past 12: " + text);
  for (int i = 3; i < digits; i += 3)
    Check(text[static_cast<size_t>(i)] <= '5', where + ": minutes or seconds past 59: " + text);
  const double time = edit->Time();
  Check(time >= 0 && time < 1, where + ": the time left the day");
  Check(std::trunc(edit->EditValue().AsDouble()) == kDays, where + ": the days were lost");
}

// A text the currency edit may hold after a character it took: empty, a
// lone sign, or an amount of at most two decimals.
bool IsAmountText(const std::string& text) {
  if (text.empty() || text == "-") return true;
  double value = 0;
  if (!TextToCurrencyValue(text, value)) {
    // A decimal separator typed before the whole part or after it, its
    // digits yet to come (",", "-,", "5,"): an amount once they do.
    const size_t at = text.find(FormatSettings().DecimalSeparator);
    if (at != std::string::npos) {
      const auto isDigit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
      std::string filled = text;
      if (!isDigit(at + 1)) filled.insert(at + 1, 1, '0');
      if (at == 0 || !isDigit(at - 1)) filled.insert(at, 1, '0');
      if (filled != text) return IsAmountText(filled);
    }
    // An amount waiting for its exponent's digits ("1.5E", "1.5E-").
    const size_t e = text.find_first_of("Ee");
    const std::string sign = e == std::string::npos ? std::string("x") : text.substr(e + 1);
    if (e == 0 || (!sign.empty() && sign != "+" && sign != "-")) return false;
    return IsAmountText(text.substr(0, e));
  }
  const size_t point = text.find(FormatSettings().DecimalSeparator);
  if (point == std::string::npos) return true;
  size_t exponent = text.find_first_of("Ee", point);
  if (exponent == std::string::npos) exponent = text.size();
  return exponent - point - 1 <= 2;
}

struct TEdits {
  TEdits() : Form(nullptr, TCreateNew{}) {
    Form.SetBounds(0, 0, 300, 120);
    Time = new TcxTimeEdit(&Form);
    Time->SetParent(&Form);
    Time->SetBounds(10, 10, 120, 21);
    Currency = new TcxCurrencyEdit(&Form);
    Currency->SetParent(&Form);
    Currency->SetBounds(10, 50, 120, 21);
    Currency->Properties()->SetMinValue(0);
    Currency->Properties()->SetMaxValue(1000);
    Form.Show();
  }
  TForm Form;
  TcxTimeEdit* Time = nullptr;
  TcxCurrencyEdit* Currency = nullptr;
};

void RunTime(TcxTimeEdit* edit, bool paste, const std::string& text) {
  edit->SetFocus();
  edit->SetEditValue(VarFromDateTime(kStart));
  PumpMessages();
  CheckTime(edit, "the start");
  if (paste) {
    Clipboard()->SetAsText(text);
    edit->SetSelection(0, 0);
    PressKey('V', {ssCtrl});
    PumpMessages();
    CheckTime(edit, "a paste");
  } else {
    for (size_t i = 0; i < text.size();) {
      const std::string piece = NextPiece(text, i);
      if (!PressedKey(piece)) TypeText(piece);
      CheckTime(edit, "typing");
    }
  }
  const std::string typed = TrimRight(edit->Text());
  const std::string error = PressEnter();
  CheckTime(edit, "Enter");
  if (error.empty()) Check(TrimRight(edit->Text()) == typed, "Enter changed the time text");
}

void RunCurrency(TcxCurrencyEdit* edit, bool paste, const std::string& text) {
  edit->SetFocus();
  edit->SetValue(12.5);
  edit->SetFocus();
  edit->SelectAll();
  PumpMessages();
  const double before = edit->Value();
  if (paste) {
    const std::string old = edit->Text();
    Clipboard()->SetAsText(text);
    PressKey('V', {ssCtrl});
    PumpMessages();
    double number = 0;
    Check(edit->Text() == old || TryStrToFloat(edit->Text(), number, FormatSettings()),
          "a paste that is no number stayed: " + edit->Text());
  } else {
    for (size_t i = 0; i < text.size();) {
      const std::string previous = edit->Text();
      const std::string piece = NextPiece(text, i);
      if (PressedKey(piece)) continue;
      TypeText(piece);
      if (static_cast<unsigned char>(piece[0]) >= 32 && edit->Text() != previous)
        Check(IsAmountText(edit->Text()), "a typed character left no amount: " + edit->Text());
    }
  }
  const std::string typed = edit->Text();
  const std::string error = PressEnter();
  if (!error.empty()) {
    Check(edit->Value() == before, "a refused amount changed the value");
    // The refused text would hold the focus when the next run leaves it.
    edit->SetEditValue(Variant(before));
    return;
  }
  double number = 0;
  if (TextToCurrencyValue(typed, number) && !typed.empty())
    Check(edit->Value() == number, "a taken amount is not the value: " + typed);
  Check(edit->Value() >= 0 && edit->Value() <= 1000, "a value past the bounds was taken: " + typed);
}

void Run(const std::string& input) {
  if (input.empty()) return;
  static TEdits* edits = new TEdits;  // lives for the whole run
  static TMemoryClipboard clipboard;
  static TServiceOverride<TClipboardService> useClipboard(clipboard);
  // An error raised outside Enter would otherwise wait in a message box.
  static TMessageBoxRecorder boxes;
  const auto head = static_cast<unsigned char>(input[0]);
  const std::string text = input.substr(1);
  TFormatSettingsOverride settings((head & 4) ? UkrainianSettings() : EnglishSettings());
  edits->Time->Properties()->SetUse24HourFormat((head & 8) == 0);
  switch (head & 3) {
  case 0: RunTime(edits->Time, false, text); break;
  case 1: RunTime(edits->Time, true, text); break;
  case 2: RunCurrency(edits->Currency, false, text); break;
  default: RunCurrency(edits->Currency, true, text); break;
  }
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editors_ext_edittext";
  target.Seeds = {
      std::string("\0", 1) + "083015",
      std::string("\0", 1) + "\1\3\3\3\4\4\6\5",
      std::string("\0", 1) + "\1" "3" "\3\3\3" "7x",
      std::string("\x08", 1) + "\1" "115959\5\5",
      "\x01" "23:59:59",
      "\x01" "99:99:99",
      "\x09" "12:00 PM",
      "\x02" "45.678",
      "\x02" "-1.5E3",
      "\x06" "1 234,56",
      "\x03" "abc",
      "\x03" "1500",
      "\x07" "12,5",
  };
  target.Dictionary = {"0", "9", "23", "59", ":", ".", ",", "-", "+", "E", "e", "E308", "E-324", " ",
                       "\x08", "\x16", "\x18", "\x1A", "\1", "\3", "\4", "\5", "\6", "\7", "AM", "PM", "дп"};
  target.Run = Run;
  target.Modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) target.Modules.push_back(step);
  target.MaxInput = 64;
  return FuzzMain(argc, argv, target);
}
