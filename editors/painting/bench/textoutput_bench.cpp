// Benchmark, run by hand: measuring and drawing 100,000 cell texts through
// the editors' text output beside plain GetTextExtentPoint32W and DrawTextW
// into the same bitmap, in the same run.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/painting/textoutput.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsmodule.h"
#include "platform/classes/classesmodule.h"
#include "platform/rtl/startup.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

using Clock = std::chrono::steady_clock;

// Times the editors' text routines against the plain Win32 calls on one memory bitmap and prints
// each pair of times with their ratio. main first starts the modules, builds the same texts as
// UTF-8 and UTF-16, and then runs four comparisons: measuring, drawing, word-broken layout and
// layout with tabs. Each comparison restarts one shared clock variable, so a time must be read
// before the next start is set. Results add up in two checksums printed at the end.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A ratio above 1 means the editors' routine took longer: 0.200 s against 0.100 s prints 2.00.
void Report(const char* what, double ours, double baseline) {
  std::printf("%-44s %9.3f s  baseline %9.3f s  ratio %6.2f\n", what, ours, baseline, ours / baseline);
}

} // namespace

int main() {
  RunModules({ClassesModule(), GraphicsModule()});
  const int count = 100000;
  std::vector<std::string> texts;
  std::vector<std::wstring> wide;
  texts.reserve(count);
  for (int i = 0; i < count; ++i) {
    // The product peaks at 99999 * 7919 = 791,892,081, which fits an int. For i = 0 the text is
    // "Cell 0 довший текст", for i = 1 it is "Рядок 7919", so scripts and lengths are mixed.
    texts.push_back((i % 3 ? "Рядок " : "Cell ") + std::to_string(i * 7919 % 100003) + (i % 5 ? "" : " довший текст"));
    // Converted before any clock starts, so the baseline loops do not pay for the conversion.
    wide.push_back(Utf8ToWide(texts.back()));
  }
  TBitmap bitmap;
  bitmap.SetSize(400, 300);
  HDC dc = bitmap.Canvas()->Handle();
  const TRect cell{2, 2, 120, 20};

  // Measuring: calculate-only text output against the plain extent.
  auto start = Clock::now();
  // The two sums add different things, such as row counts here and pixel heights in plain, so they
  // are not meant to match. Printing them keeps the results in use.
  long long ours = 0;
  for (const std::string& t : texts) {
    // A fresh copy per text, so nothing the call may do to r reaches the next round.
    TRect r = cell;
    ours += cxTextOut(dc, t, r, 0, 0, 0, clNone, clNone, 0, 0, cxtoSingleLine | cxtoCalcRect);
  }
  double measureOurs = Seconds(start);
  start = Clock::now();
  long long plain = 0;
  for (const std::wstring& t : wide) {
    SIZE size;
    GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &size);
    plain += size.cy;
  }
  double measurePlain = Seconds(start);
  Report("measure 100,000 cell texts", measureOurs, measurePlain);

  // Drawing: single-line, end ellipsis, vertically centred.
  start = Clock::now();
  for (const std::string& t : texts) {
    TRect r = cell;
    cxTextOut(dc, t, r, 0, 0, 0, clNone, clNone, 0, 0, cxtoSingleLine | cxtoEndEllipsis | cxtoCenterVert);
  }
  double drawOurs = Seconds(start);
  start = Clock::now();
  for (const std::wstring& t : wide) {
    RECT r{cell.Left, cell.Top, cell.Right, cell.Bottom};
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
  }
  double drawPlain = Seconds(start);
  Report("draw 100,000 cell texts", drawOurs, drawPlain);

  // Word-broken layout of one long text, Latin and Cyrillic: each row costs
  // its own length, so the time grows with the text, not its square.
  for (const wchar_t* word : {L"Latin ", L"\u0422\u0435\u043a\u0441\u0442 "}) {
    for (size_t length : {10000u, 40000u}) {
      // Whole words are appended until the length is reached. Both words have 6 characters, so
      // 10,000 becomes 1,667 words or 10,002 characters.
      std::wstring longText;
      while (longText.size() < length) longText += word;
      // The height of 1,048,576 pixels leaves the 300-pixel width as the limit that shapes the
      // rows.
      const TRect page{0, 0, 300, 1 << 20};
      const int rounds = 5;
      start = Clock::now();
      for (int i = 0; i < rounds; ++i) {
        // The parameters are built anew in each round, so their cost is part of the measured
        // layout time.
        TcxTextParams p;
        cxMakeTextParams(dc, cxtoWordBreak, p);
        TcxTextRows rows;
        cxMakeTextRows(dc, longText, page, 0, rows, p);
        ours += static_cast<long long>(rows.size());
      }
      // Dividing by the rounds gives the seconds for one layout; the baseline is divided the same
      // way.
      const double layoutOurs = Seconds(start) / rounds;
      start = Clock::now();
      for (int i = 0; i < rounds; ++i) {
        RECT r{page.Left, page.Top, page.Right, page.Bottom};
        plain += DrawTextW(dc, longText.c_str(), static_cast<int>(longText.size()), &r, DT_WORDBREAK | DT_CALCRECT);
      }
      const double layoutPlain = Seconds(start) / rounds;
      char what[64];
      std::snprintf(what, sizeof what, "lay out %zu %s characters", length, word[0] == L'L' ? "Latin" : "Cyrillic");
      Report(what, layoutOurs, layoutPlain);
    }
  }
  // A long word with tabs expanded: the walk measures each character once,
  // so 8,000 and 32,000 characters cost in proportion.
  for (size_t length : {8000u, 32000u}) {
    // For 8,000 the string has 8,007 characters: "a", a tab, "b", the run of w and " end". The run
    // has no space in it and is far wider than the page.
    const std::wstring word = L"a\tb" + std::wstring(length, L'w') + L" end";
    const TRect page{0, 0, 300, 1 << 20};
    const int rounds = 5;
    start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      TcxTextParams p;
      // Tab expansion must be asked for on both sides, here and by DT_EXPANDTABS below, or the two
      // layouts would do different work.
      cxMakeTextParams(dc, cxtoWordBreak | cxtoExpandTabs, p);
      TcxTextRows rows;
      cxMakeTextRows(dc, word, page, 0, rows, p);
      ours += static_cast<long long>(rows.size());
    }
    const double layoutOurs = Seconds(start) / rounds;
    start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      RECT r{page.Left, page.Top, page.Right, page.Bottom};
      plain += DrawTextW(dc, word.c_str(), static_cast<int>(word.size()), &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
    }
    const double layoutPlain = Seconds(start) / rounds;
    char what[64];
    std::snprintf(what, sizeof what, "lay out a %zu-character tabbed word", length);
    Report(what, layoutOurs, layoutPlain);
  }
  std::printf("(checksums %lld %lld)\n", ours, plain);
  Shutdown();
  return 0;
}
