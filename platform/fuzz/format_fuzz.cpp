// Fuzzes Format and the float picture formats with format strings and
// arguments read from the input:
//
//   line 1: "F" then a Format string, or "P" then a FormatFloat picture;
//   then one argument a line: "i:" integer, "u:" 64-bit integer, "f:" float,
//   "c:" currency, "s:" string, "w:" wide string, "h:" character, "p" pointer.
//
// Each call must return or raise EConvertError; the texts are bounded.
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"
#include "platform/testing/fuzzing.h"

namespace {

std::vector<std::string> Lines(const std::string& input) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = input.find('\n', start);
    lines.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

long double ParseFloat(std::string_view text) {
  long double v = 0;
  TryStrToFloat(text, v, TFormatSettings{});
  return v;
}

std::vector<TVarRec> Arguments(const std::vector<std::string>& lines) {
  static int object = 0;
  std::vector<TVarRec> args;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::string_view value = line.size() > 2 ? line.substr(2) : std::string_view();
    long long number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    switch (line.empty() ? ' ' : line[0]) {
      case 'i': args.emplace_back(static_cast<int>(number)); break;
      case 'u': args.emplace_back(static_cast<long long>(number)); break;
      case 'f': args.emplace_back(ParseFloat(value)); break;
      case 'c': args.emplace_back(Currency::FromRaw(number)); break;
      case 's': args.emplace_back(std::string(value)); break;
      case 'w': args.emplace_back(Utf8ToWide(value)); break;
      case 'h': args.emplace_back(value.empty() ? 'x' : value[0]); break;
      case 'p': args.emplace_back(static_cast<const void*>(&object)); break;
      default: break;
    }
  }
  return args;
}

void Run(const std::string& input) {
  std::vector<std::string> lines = Lines(input);
  if (lines[0].empty()) return;
  std::string_view format = std::string_view(lines[0]).substr(1);
  std::vector<TVarRec> args = Arguments(lines);
  TFormatSettings us;
  TFormatSettings european;
  european.DecimalSeparator = ',';
  european.ThousandSeparator = '.';
  european.CurrencyString = "грн";
  european.CurrencyFormat = 3;
  european.NegCurrFormat = 8;
  if (lines[0][0] == 'P') {
    for (const TVarRec& a : args) {
      if (a.Kind() == TVarRec::vtExtended) {
        FormatFloat(format, a.AsExtended(), us);
        FormatFloat(format, a.AsExtended(), european);
      } else if (a.Kind() == TVarRec::vtCurrency) {
        FormatCurr(format, Currency::FromRaw(a.AsCurrencyValue()), us);
      }
    }
    return;
  }
  for (const TFormatSettings* fs : {&us, &european}) {
    std::string text = Format(format, args, *fs);
    // Every directive is bounded; a few hundred characters of format and
    // arguments cannot make more than this.
    if (text.size() > (size_t(1) << 20) * (format.size() + 1))
      throw std::length_error("Format built " + std::to_string(text.size()) + " bytes");
  }
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "format";
  target.Seeds = {
      "F%d: %.2f\ni:42\nf:3.14159",
      "F[%-10s|%8.3e|%x|%u]\ns:name\nf:-0.000123456\ni:255\ni:-1",
      "F%1:s %0:s %*d %.*f\ns:a\ns:b\ni:6\ni:7\ni:3\nf:2.5",
      "F%n %m %g %p %s%s\nf:1234567.891\nc:-12345678\nf:1e-10\np\nh:Z\nw:Жито",
      "P#,##0.00;(#,##0.00);'zero'\nf:1234.5\nf:-0.004\nf:0\nc:99999",
      "P0.###E+00\nf:6.02214076e23\nf:-1e-300",
  };
  target.Dictionary = {"%d", "%s", "%f", "%.2f", "%*d", "%.*f", "%1:", "%*:", "%-", "%n", "%m", "%e",
                       "%g", "%x", "%u", "%p", "%%", "\ni:", "\nu:", "\nf:", "\nc:", "\ns:", "\nw:", "\nh:",
                       "\np", "#,##0.00", "0.00E+00", ";", "'", "\"", "E-", "e+", "."};
  target.Run = Run;
  return FuzzMain(argc, argv, target);
}
