// Memo benchmark (run by hand): colouring a 100,000-line PL/SQL source
// beside the SQL token scanner over the same text, then opening that source
// in a read-only memo and scrolling it from top to bottom.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dataaccess/store/parser.h"
#include "memo/memo.h"
#include "memo/memocolouring.h"
#include "memo/memostyler.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/classes/streams.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::dataaccess;
using namespace tarnel::memo;

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::string> MakeSource(int lines) {
  static const char* const kBody[] = {
      "  -- Коментар: крок обробки рядка",
      "  v_total := v_total + NVL(p_amount, 0) * 1.25;",
      "  SELECT name, salary INTO v_name, v_salary FROM emp WHERE id = p_id AND dept = 'SALES';",
      "  IF v_salary > 10000 THEN raise_application_error(-20001, 'Too much: ' || v_name); END IF;",
      "  /* a block comment that",
      "     spans two lines */ v_flag := 'Y';",
      "  UPDATE emp SET salary = salary * 1.1 WHERE id = p_id; -- see http://example.com/docs",
      "  FOR r IN (SELECT * FROM dept ORDER BY 1) LOOP NULL; END LOOP;"};
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(lines));
  out.push_back("CREATE OR REPLACE PACKAGE BODY demo_pkg AS");
  while (static_cast<int>(out.size()) < lines - 1) out.push_back(kBody[out.size() % 8]);
  out.push_back("END demo_pkg;");
  return out;
}

class TCountingSink : public TRunSink {
public:
  void Run(std::string_view text, const TLineColorState&) override {
    ++Runs;
    Bytes += text.size();
  }
  size_t Runs = 0;
  size_t Bytes = 0;
};

} // namespace

int main(int argc, char** argv) {
  // "open": the open alone, without the long scroll.
  const bool openOnly = argc > 1 && std::string(argv[1]) == "open";
  // "file": the open from a file alone (for profiling it).
  const bool fileOnly = argc > 1 && std::string(argv[1]) == "file";
  Startup({MemoModule()});
  const int kLines = 100000;
  std::vector<std::string> source = MakeSource(kLines);
  std::string text;
  for (const std::string& line : source) text += line + "\r\n";

  TAdvSQLMemoStyler styler(nullptr);
  styler.SetLineComment("--");
  styler.SetMultiCommentLeft("/*");
  styler.SetMultiCommentRight("*/");
  styler.AllStyles()->Items(1)->SetBracket('\'');

  // The best of five runs of each, alternating, so that other work on the
  // machine weighs on both alike.
  double scan = 1e9, colour = 1e9;
  size_t tokens = 0;
  TCountingSink sink;
  for (int run = 0; run < (fileOnly ? 0 : 5); ++run) {
    auto t0 = TClock::now();
    TParser parser(text.c_str());
    std::string token;
    tokens = 0;
    while (parser.GetNext(token) != tcEnd) ++tokens;
    scan = std::min(scan, Seconds(t0));

    t0 = TClock::now();
    TLineColorizer colorizer(TColorRules{&styler, false, true});
    TLineColorState state;
    sink = TCountingSink();
    for (const std::string& line : source) colorizer.ColorLine(line, state, sink);
    colour = std::min(colour, Seconds(t0));
  }
  auto t0 = TClock::now();

  std::printf("lines %d, bytes %zu\n", kLines, text.size());
  std::printf("token scanner: %8.3f s (%zu tokens), best of 5\n", scan, tokens);
  std::printf("colouring:     %8.3f s (%zu runs), best of 5, ratio %.2fx\n", colour, sink.Runs, colour / scan);

  TForm* form = TCustomForm::Create<TForm>(nullptr, TCreateNew{});
  form->SetBounds(0, 0, 800, 600);
  auto* memo = new TAdvMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetReadOnly(true);
  memo->SetSyntaxStyles(&styler);
  form->Show();

  // The floor of adding the lines: copies of them into a plain vector, the
  // memory they take asked for anew as the memo's list asks for it. The
  // floor and the memo's open take turns round by round; the medians count,
  // and the first round, which meets memory never touched before, is shown
  // as well. Freeing the lines (the floor's vector, the memo's Clear) lies
  // outside the timings.
  constexpr int kOpenRounds = 5;
  std::vector<double> copyings, addings, paints;
  for (int round = 0; round < (fileOnly ? 1 : kOpenRounds); ++round) {
    std::vector<std::string> copies;
    t0 = TClock::now();
    for (const std::string& line : source) copies.push_back(line);
    copyings.push_back(Seconds(t0));
    copies = {};

    memo->Lines()->Clear();
    memo->Update();
    t0 = TClock::now();
    for (const std::string& line : source) memo->Lines()->Add(line);
    addings.push_back(Seconds(t0));
    t0 = TClock::now();
    memo->Update();
    paints.push_back(Seconds(t0));
  }
  const double copying = Median(copyings), adding = Median(addings), paint = Median(paints);

  // Opening the source from a file, as a user opens one: LoadFromFile and
  // the first paint, beside the floor of reading the file whole with the C
  // library and splitting it into a std::vector<std::string>; the rounds
  // interleaved as above.
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::string path = WideToUtf8(std::wstring_view(folder)) + "memo_bench_source.sql";
  {
    TFileStream out(path, fmCreate);
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
  std::vector<double> fileFloors, fileLoads, filePaints;
  size_t floorLines = 0;
  for (int round = 0; round < kOpenRounds; ++round) {
    t0 = TClock::now();
    {
      std::vector<std::string> lines;
      std::string whole;
      if (FILE* in = _wfopen(Utf8ToWide(path).c_str(), L"rb")) {
        std::fseek(in, 0, SEEK_END);
        whole.resize(static_cast<size_t>(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        whole.resize(std::fread(whole.data(), 1, whole.size(), in));
        std::fclose(in);
      }
      for (size_t p = 0; p < whole.size();) {
        size_t end = whole.find_first_of("\r\n", p);
        if (end == std::string::npos) end = whole.size();
        lines.emplace_back(whole, p, end - p);
        p = end;
        if (p < whole.size() && whole[p] == '\r') ++p;
        if (p < whole.size() && whole[p] == '\n') ++p;
      }
      floorLines = lines.size();
      fileFloors.push_back(Seconds(t0));
    }

    memo->Lines()->Clear();
    memo->Update();
    t0 = TClock::now();
    memo->Lines()->LoadFromFile(path);
    fileLoads.push_back(Seconds(t0));
    t0 = TClock::now();
    memo->Update();
    filePaints.push_back(Seconds(t0));
  }
  DeleteFileW(Utf8ToWide(path).c_str());
  if (floorLines != static_cast<size_t>(memo->Lines()->Count())) std::printf("line counts differ\n");
  const double fileFloor = Median(fileFloors), fileLoad = Median(fileLoads), filePaint = Median(filePaints);

  std::printf("open (Add per line, first paint), medians of %d rounds interleaved with the floor's:\n", kOpenRounds);
  std::printf("  open %8.3f s (adding the lines %.3f s, first paint %.3f s); first round %.3f s (%.3f + %.3f)\n",
              adding + paint, adding, paint, addings[0] + paints[0], addings[0], paints[0]);
  std::printf("  floor of adding: the lines copied into a std::vector<std::string>: %.3f s; first round %.3f s\n",
              copying, copyings[0]);
  std::printf("open from a file (LoadFromFile, first paint), medians of %d rounds interleaved with the floor's:\n",
              kOpenRounds);
  std::printf("  open %8.3f s (loading %.3f s, first paint %.3f s); first round %.3f s (%.3f + %.3f)\n",
              fileLoad + filePaint, fileLoad, filePaint, fileLoads[0] + filePaints[0], fileLoads[0], filePaints[0]);
  std::printf("  floor of loading: the file read whole and split into a std::vector<std::string>: %.3f s\n", fileFloor);
  if (!openOnly && !fileOnly) {
    t0 = TClock::now();
    int pages = 0;
    double moving = 0;
    for (int top = 0; top < kLines; top += memo->VisibleRows()) {
      auto m0 = TClock::now();
      memo->SetTopLine(top);
      moving += Seconds(m0);
      memo->Update();
      ++pages;
    }
    double scroll = Seconds(t0);
    std::printf("scroll to the end page by page (%d pages): %8.3f s (%.2f ms a page; moving the top line %.2f ms, "
                "painting %.2f ms)\n",
                pages, scroll, scroll * 1000 / pages, moving * 1000 / pages, (scroll - moving) * 1000 / pages);
  }
  form->Free();
  styler.AllStyles()->SetMemo(nullptr);
  Shutdown();
  return 0;
}
