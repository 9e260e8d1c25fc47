// The format controller and its global instance.
#include "editors/formats/formatcontroller.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "editors/formats/formats_internal.h"
#include "platform/controls/application.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Derives display formats and edit masks from the platform's format settings and keeps them in a
// controller that one global pointer can reach. The first controller constructed claims that
// pointer, and the accessors at the end create, look up or delete it. The helpers work on the
// format text run by run, a run being one letter repeated in either case, and treat quoted text
// apart from it. While listeners are registered, a hidden window receives the settings-change
// message, on which the settings are re-read, the formats rebuilt and the listeners called, in
// that order.
TcxFormatController*& GlobalController() {
  static TcxFormatController* controller = nullptr;
  return controller;
}

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes
// outside ASCII can have.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The length of the run of the letter at `i`, either case.
size_t RunLength(std::string_view s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && Lower(s[j]) == Lower(s[i])) ++j;
  return j - i;
}

bool IsDateLetter(char c) {
  c = Lower(c);
  return c == 'd' || c == 'e' || c == 'm' || c == 'y';
}

bool HasEra(std::string_view format) {
  return format.find_first_of("gG") != std::string_view::npos;
}

// "," and "." of a currency symbol are quoted so that the number format
// shows them as they are instead of reading them as separators.
std::string CurrencyDisplayFormatOf(const TFormatSettings& settings) {
  const std::string number = ",0." + std::string(settings.CurrencyDecimals, '0');
  std::string symbol;
  for (char c : settings.CurrencyString) {
    if (c == ',' || c == '.') symbol += std::string("'") + c + "'";
    else symbol += c;
  }
  // With two decimals and the symbol "$", layout 0 gives "$,0.00", so the result is
  // "$,0.00;-$,0.00". An empty symbol leaves the bare number, without the blank that layouts 2 and
  // 3 would add.
  std::string text = number;
  if (!symbol.empty()) {
    switch (settings.CurrencyFormat) {
    case 0: text = symbol + number; break;
    case 1: text = number + symbol; break;
    case 2: text = symbol + " " + number; break;
    default: text = number + " " + symbol; break;
    }
  }
  return Format("%s;-%s", {text, text});
}

// Day, era-year, month and year runs become digit or letter positions; a
// literal the standard mask would read as a position or a directive is
// escaped so that it stays a literal.
std::string StandardDateEditMaskOf(std::string_view format) {
  if (HasEra(format)) return {};
  std::string mask = "!";
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      // Quoted text is written as it is, quotes left out.
      const size_t close = format.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? format.size() : close;
      for (char q : format.substr(i + 1, end - i - 1)) {
        // Unlike unquoted text below, quoted text also has "/" and ":" escaped; outside quotes
        // these two pass through as the mask's separators.
        if (std::string_view("LlAaCc09#<>\\/:").find(q) != std::string_view::npos) mask += '\\';
        mask += q;
      }
      i = end < format.size() ? end + 1 : end;
      continue;
    }
    if (!IsDateLetter(c)) {
      if (std::string_view("LlAaCc09#<>\\").find(c) != std::string_view::npos) mask += '\\';
      mask += c;
      ++i;
      continue;
    }
    const size_t n = RunLength(format, i);
    // A single letter gets two positions as well, since a day or month may need two digits.
    if (n <= 2) mask += "99";
    else if (Lower(c) == 'e') mask += "99";
    else if (Lower(c) == 'y') mask += "9999";
    else mask += "lll";
    i += n;
  }
  return mask + ";1; ";
}

// "d/m/yyyy" becomes "dd/mm/yyyy"; a lone year letter stays single. Quotes are kept here, so later
// readers of the format can still tell literals from directives.
std::string DateEditFormatOf(std::string_view format) {
  std::string result;
  for (size_t i = 0; i < format.size();) {
    // Quoted text is written as it is: its letters are no directives.
    if (format[i] == '\'' || format[i] == '"') {
      const size_t close = format.find(format[i], i + 1);
      const size_t end = close == std::string_view::npos ? format.size() : close + 1;
      result.append(format.substr(i, end - i));
      i = end;
      continue;
    }
    const size_t n = RunLength(format, i);
    result.append(format.substr(i, n));
    const char c = Lower(format[i]);
    if (n == 1 && (c == 'd' || c == 'm')) result += format[i];
    i += n;
  }
  return result;
}

std::string ShortMonthsOf(std::string format) {
  for (size_t i = 0; i < format.size();) {
    if (format[i] == '\'' || format[i] == '"') {
      const size_t close = format.find(format[i], i + 1);
      i = close == std::string::npos ? format.size() : close + 1;
      continue;
    }
    const size_t n = RunLength(format, i);
    // Only the first long month run is cut: "dd mmmm yyyy" becomes "dd mmm yyyy".
    if (Lower(format[i]) == 'm' && n > 3) {
      format.erase(i + 3, n - 3);
      break;
    }
    i += n;
  }
  return format;
}

} // namespace

IMPLEMENT_CLASS(TcxFormatController)

TcxFormatController::TcxFormatController() {
  const bool global = !GlobalController();
  if (global) GlobalController() = this;
  try {
    CalculateFormats();
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the global pointer has to be
    // cleared here or it would dangle.
    if (global) GlobalController() = nullptr;
    throw;
  }
}

TcxFormatController::~TcxFormatController() {
  if (FWindow) DeallocateHWnd(FWindow);
  // A further controller made beside the global one leaves the pointer alone when it goes.
  if (GlobalController() == this) GlobalController() = nullptr;
}

void TcxFormatController::AddListener(IcxFormatControllerListener* listener) {
  if (!listener || std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end()) return;
  FListeners.push_back(listener);
  if (!FWindow) FWindow = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

void TcxFormatController::RemoveListener(IcxFormatControllerListener* listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
  if (FListeners.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TcxFormatController::CalculateFormats() {
  const TFormatSettings& settings = FormatSettings();
  FCurrencyDisplayFormat = CurrencyDisplayFormatOf(settings);
  // The locale counts from Monday (0); ours from Sunday.
  FFirstWeekDay = static_cast<unsigned char>((settings.FirstDayOfWeek + 1) % 7);
  FStandardDateEditMask = StandardDateEditMaskOf(settings.ShortDateFormat);
  // Must come before the next two lines, which both build on the editing format.
  FDateEditFormat = DateEditFormatOf(settings.ShortDateFormat);
  FDateEditFormatShortMonths = ShortMonthsOf(FDateEditFormat);
  FDateEditRegExprMask = cxBuildDateRegExprMask(FDateEditFormat, true);
}

void TcxFormatController::NotifyListeners() {
  // A listener may remove itself or others: tell those still registered.
  const std::vector<IcxFormatControllerListener*> listeners = FListeners;
  // Walking a copy keeps the loop valid when the list changes; a listener added meanwhile is first
  // told at the next change.
  for (IcxFormatControllerListener* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end()) listener->FormatChanged();
}

void TcxFormatController::WndProc(TMessage& message) {
  try {
    // LParam is tested for null before it is read as text. The application is asked only for an
    // "intl" change, and having no application counts as consent.
    if (message.Msg == WM_WININICHANGE && message.WParam == 0 && message.LParam != 0 &&
        std::wstring_view(reinterpret_cast<const wchar_t*>(message.LParam)) == L"intl" &&
        (!Application || Application->UpdateFormatSettings())) {
      GetFormatSettings();
      CalculateFormats();
      NotifyListeners();
      message.Result = 0;
      return;
    }
    CallDefaultWindowProc(FWindow, message);
  } catch (...) {
    // Exceptions stop here because they must not pass into the system code that called the window
    // procedure.
    HandleCallbackException(this);
  }
}

TcxFormatController* cxGetFormatController() {
  if (!GlobalController()) new TcxFormatController;  // registers itself
  return GlobalController();
}

TcxFormatController* cxExistingFormatController() { return GlobalController(); }

// The destructor resets the pointer, so a repeated call deletes null, which does nothing, and the
// next cxGetFormatController builds a new controller without the old listeners.
void cxFreeFormatController() { delete GlobalController(); }

}  // namespace tarnel::editors
