// Fuzzes the masks: any standard mask or regular expression and any text
// fed to it. A bad expression must give its error list; a good one must
// take characters one at a time, step back exactly as far as it went, and
// complete and take back forced literals without running away. The modes
// must format any text. An input is "kind\nmask\ntext" with the kind "0"
// (standard), "1" (regular expression) or "2" (with completion).
#include <memory>
#include <stdexcept>
#include <string>

#include "editors/masks/maskcharacters.h"
#include "editors/masks/maskeditmodes.h"
#include "editors/masks/regexpr.h"
#include "editors/masks/standardmask.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::editors;

namespace {

std::string Field(const std::string& input, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = input.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  size_t end = input.find('\n', start);
  return input.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Not one of the platform's exceptions: the fuzz driver counts it a fault.
void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

void FuzzStandard(const std::string& mask, const std::string& text) {
  TcxStandardMask standard;
  standard.Compile(mask);
  std::string formatted = text;
  standard.Format(formatted);
  Check(static_cast<int>(cxMaskChars(formatted).size()) == standard.Count(), "a full text per position");
  std::string value = formatted;
  standard.GetEditValue(value);
  std::string full = formatted;
  standard.IsFullValid(full);
  Check(full.size() == formatted.size() || cxMaskChars(full).size() == cxMaskChars(formatted).size(),
        "case rules keep the length");
  std::string empty;
  standard.GetEmptyText(empty);
  Check(static_cast<int>(cxMaskChars(empty).size()) == standard.Count(), "an empty text per position");
}

void FuzzRegExpr(const std::string& mask, const std::string& text, bool completing) {
  TcxRegExpr expr;
  int completed = 0, removed = 0;
  expr.OnSymbolUpdate = [&](char32_t) { ++completed; };
  expr.OnSymbolDelete = [&] { ++removed; };
  expr.CaseInsensitive = completing;
  expr.SetUpdateOn(completing);
  try {
    expr.Compile(mask);
  } catch (const EcxRegExprError& e) {
    Check(e.Errors().Count() > 0, "an error list that is not empty");
    Check(!expr.Compiled(), "not compiled after an error");
    return;
  }
  int accepted = 0;
  for (char32_t c : cxMaskChars(text))
    if (expr.Next(c)) ++accepted;
  expr.IsFinal();
  // Stepping back ends, and never takes more steps than were taken.
  int back = 0;
  while (expr.Prev()) Check(++back <= accepted + completed, "stepping back runs away");
  Check(removed <= completed, "more literals removed than completed");
  expr.SetUpdateOn(false);
  expr.Reset();
  Check(expr.IsStart(), "reset goes to the start");
  int fed = static_cast<int>(cxMaskChars(expr.NextText(text)).size());
  for (int i = 0; i < fed; ++i) Check(expr.Prev(), "each accepted character steps back");
  Check(expr.IsStart() && !expr.Prev(), "back at the start");
}

void FuzzMode(TcxEditMaskKind kind, const std::string& mask, const std::string& text) {
  std::unique_ptr<TcxMaskEditCustomMode> mode = cxCreateMaskEditMode(kind, nullptr, nullptr);
  try {
    mode->Compile(mask);
  } catch (const EcxMaskEditError&) {
    return;
  }
  std::string formatted = mode->GetFormattedText(text);
  mode->IsFullValid(formatted);
  mode->IsFullValid(text);
  mode->GetDisplayText(formatted);
  mode->GetEmptyString();
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "masks";
  auto repeated = [](const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += part;
    return text;
  };
  target.Seeds = {"0\n!(999) 000-0000;1;_\n5551234567", "0\n>LL<ll\\A;0;*\nabCDж", "1\n\\d\\d/\\d\\d\n12/34",
                  "1\n(a|b)\\1x{2,4}[^0-9]\nabxxx!", "2\n\\(\\d\\d\\d\\)\\d{3}-\\d{4}\n1234567890",
                  "2\n'Tel: '\\d+(-\\d+)?\n12-3", "1\n[А-я]+ \\w* .?\nЖук ab x", "2\n\\d'-->'\\d|x\n5-->6",
                  "1\n(a?){2,}b\naab", "1\n\\x41\\xC0[\\x00-\\xFF]\nAАz",
                  // Long runs of optional items, plain, in blocks and completed.
                  "1\n" + repeated("a?", 2000) + "b\n" + repeated("a", 1500) + "b",
                  "2\n" + repeated("(x'-')?", 700) + "\n" + repeated("x", 500),
                  "1\n" + repeated("\\d?[a-c]?", 600) + "\n" + repeated("1a", 400),
                  // Bracket edge cases: a leading or trailing minus, after the
                  // negation, a closing bracket as the first element, escapes.
                  "1\n[-a]+[^-b][a-][-]\n-a-xa-", "1\n[^-]+[\\]\\-][--/]\nab]-.", "2\n[ - a ]'x'[\\x2D-\\x2F]\n-x.",
                  "1\n[]a][^]][a-]]\n]", "1\n[^]-a]\nb", "1\n[\\d-z][a-\\d]\n5z"};
  target.Dictionary = {"(",  ")",  "|",    "*",     "+",   "?",   "{",   "}",  "{2,}", "{1,3}", "[", "]", "[^",
                       "-",  "\\", "\\d",  "\\w",   "\\s", "\\D", "\\1", "\\x", "'",    "/",     ":", ".", "0",
                       "9",  "#",  "L",    ";1;_",  ";0",  ">",   "<",   "<>", "ж",    "\r\n"};
  // Room for the long runs of the seeds: a graph near its size limit must
  // still compile and walk in time.
  target.MaxInput = 8 * 1024;
  target.Run = [](const std::string& input) {
    std::string kind = Field(input, 0), mask = Field(input, 1), text = Field(input, 2);
    switch (kind.empty() ? '0' : kind[0]) {
    case '1':
      FuzzRegExpr(mask, text, false);
      FuzzMode(emkRegExpr, mask, text);
      break;
    case '2':
      FuzzRegExpr(mask, text, true);
      FuzzMode(emkRegExprEx, mask, text);
      break;
    default:
      FuzzStandard(mask, text);
      FuzzMode(emkStandard, mask, text);
      break;
    }
  };
  return FuzzMain(argc, argv, target);
}
