// Printing on the recording printer (job title, pages, title and footer
// lines, the last page, a failing printer) and the HTML export.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "memo/memo.h"
#include "memo/memoprint.h"
#include "memo/tests/memotesting.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/tempfolder.h"

using namespace tarnel::memo;

namespace {

// The line height on the recording printer's pages.
int PrintLineHeight(TAdvMemo* memo) {
  Printer()->BeginDoc();
  Printer()->Canvas()->SetFont(memo->Font());
  int h = Printer()->Canvas()->TextHeight("gh") + 2;
  Printer()->Abort();
  return h;
}

struct TPrintFixture {
  TPrintFixture() : Use(Target) {}
  void Fill(int lines) {
    F.Memo->Lines()->Clear();
    for (int i = 0; i < lines; ++i) F.Memo->Lines()->Add("line " + std::to_string(i + 1));
  }
  int Pages() { return static_cast<int>(Target.Documents.back()->Pages.size()); }
  TMemoForm F;
  TRecordingPrinterTarget Target{{"Recording printer"}, 400, 300, 100};
  TServiceOverride<TPrinterTarget> Use;
};

// A printer that fails when a second page starts.
class TFailingTarget : public TRecordingPrinterTarget {
public:
  TFailingTarget() : TRecordingPrinterTarget({"Broken"}, 400, 300, 100) {}
  std::unique_ptr<TPrintJob> StartJob(const std::string& printer, const std::string& title,
                                      TPrinterOrientation orientation) override {
    class TJob : public TPrintJob {
    public:
      explicit TJob(std::unique_ptr<TPrintJob> inner) : FInner(std::move(inner)) {}
      HDC Handle() override { return FInner->Handle(); }
      TPageInfo Page() override { return FInner->Page(); }
      void NewPage() override { throw EPrinter("paper jam"); }
      void EndDoc() override { FInner->EndDoc(); }
      void Abort() override { FInner->Abort(); }

    private:
      std::unique_ptr<TPrintJob> FInner;
    };
    return std::make_unique<TJob>(TRecordingPrinterTarget::StartJob(printer, title, orientation));
  }
};

} // namespace

TEST(MemoPrint, PagesFollowTheLineHeightTitleAndFooter) {
  TPrintFixture t;
  int h = PrintLineHeight(t.F.Memo);
  int perPage = 300 / h;
  struct TCase {
    const char* name;
    int lines;
    std::string title;
    bool pageNr;
    int pages;
  };
  const TCase cases[] = {
      {"one line", 1, "", false, 1},
      {"exactly one page", perPage, "", false, 1},
      {"one more line", perPage + 1, "", false, 2},
      {"title takes a row on every page", perPage, "Unit", false, 2},
      {"footer needs a row", perPage, "", true, 2},
      {"two and a half pages", perPage * 5 / 2, "", false, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    t.Fill(c.lines);
    t.F.Memo->PrintOptions()->SetTitle(c.title);
    t.F.Memo->PrintOptions()->SetPageNr(c.pageNr);
    t.F.Memo->Print();
    EXPECT_EQ(t.Pages(), c.pages);
    EXPECT_TRUE(t.Target.Documents.back()->Ended);
    EXPECT_EQ(t.Target.Documents.back()->Title, "AdvMemo print job");
  }
  t.F.Memo->PrintOptions()->SetJobName("Source of P");
  t.F.Memo->Print();
  EXPECT_EQ(t.Target.Documents.back()->Title, "Source of P");
}

TEST(MemoPrint, TextIsPrintedInItsColoursBelowTheTitle) {
  TPrintFixture t;
  TAdvSQLMemoStyler styler(t.F.Form.get());
  SetUpViewerStyler(styler);
  t.F.Memo->SetSyntaxStyles(&styler);
  t.F.Memo->Lines()->Clear();
  t.F.Memo->Lines()->Add("BEGIN -- note");
  t.F.Memo->PrintOptions()->SetTitle("T");
  t.F.Memo->Print();
  TBitmap& page = *t.Target.Documents.back()->Pages[0];
  int h = PrintLineHeight(t.F.Memo);
  EXPECT_EQ(CountColor(page, TRect{0, 0, 400, h}, clGreen), 0);  // the title row
  EXPECT_GT(CountColor(page, TRect{0, h, 400, 2 * h}, clGreen), 0);  // keyword
  EXPECT_GT(CountColor(page, TRect{0, h, 400, 2 * h}, clNavy), 0);   // comment
}

TEST(MemoPrint, MarginsAndTheFooterPlaceTheText) {
  TPrintFixture t;
  t.Fill(3);
  t.F.Memo->PrintOptions()->SetMarginLeft(60);
  t.F.Memo->PrintOptions()->SetMarginTop(40);
  t.F.Memo->PrintOptions()->SetMarginBottom(30);
  t.F.Memo->PrintOptions()->SetPageNr(true);
  t.F.Memo->PrintOptions()->SetPagePrefix("Сторінка");
  t.F.Memo->Print();
  TBitmap& page = *t.Target.Documents.back()->Pages[0];
  int h = PrintLineHeight(t.F.Memo);
  // Nothing is drawn in the margins except the footer row above the bottom one.
  EXPECT_TRUE(AreaHasColor(page, TRect{0, 0, 400, 40}, clWhite));
  EXPECT_TRUE(AreaHasColor(page, TRect{0, 0, 60, 300 - 30 - h}, clWhite));
  EXPECT_FALSE(AreaHasColor(page, TRect{60, 40, 400, 40 + h}, clWhite));
  EXPECT_TRUE(AreaHasColor(page, TRect{0, 270, 400, 300}, clWhite));
  // The footer is centred in the row that ends at the area's bottom.
  TRect footer{60, 270 - h, 400, 270};
  EXPECT_FALSE(AreaHasColor(page, footer, clWhite));
  EXPECT_TRUE(AreaHasColor(page, TRect{60, 270 - h, 100, 270}, clWhite));
}

TEST(MemoPrint, AFailingPrinterAbortsTheJob) {
  TFailingTarget target;
  TServiceOverride<TPrinterTarget> use(target);
  TMemoForm f;
  f.Memo->Lines()->Clear();
  for (int i = 0; i < 200; ++i) f.Memo->Lines()->Add("x");
  EXPECT_THROW(f.Memo->Print(), EPrinter);
  ASSERT_EQ(target.Documents.size(), 1u);
  EXPECT_TRUE(target.Documents[0]->Aborted);
  EXPECT_FALSE(target.Documents[0]->Ended);
  EXPECT_FALSE(Printer()->Printing());
  // The printer is usable again afterwards.
  TRecordingPrinterTarget good;
  TServiceOverride<TPrinterTarget> useGood(good);
  f.Memo->Print();
  EXPECT_TRUE(good.Documents.back()->Ended);
}

TEST(MemoHtml, RunsBecomeEscapedFontTagsInAUtf8Document) {
  TMemoForm f;
  TAdvSQLMemoStyler styler(f.Form.get());
  SetUpViewerStyler(styler);
  styler.AllStyles()->Items(0)->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  f.Memo->SetSyntaxStyles(&styler);
  f.Memo->Lines()->Clear();
  f.Memo->Lines()->Add("BEGIN x := '<a href=\"&q\">Привіт</a>';");
  f.Memo->Lines()->Add("http://x.org/?a=1&b=2");
  std::string html = f.Memo->HtmlDocument();
  SCOPED_TRACE(html);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<FONT style=\"background-color: #FFFFFF;color:#008000;font:' bold';"
                      "text-decoration:'underline';\">BEGIN"),
            std::string::npos);
  EXPECT_NE(html.find("&#39;&lt;a href=&quot;&amp;q&quot;&gt;Привіт&lt;/a&gt;&#39;"), std::string::npos);
  EXPECT_EQ(html.find("<a href=\"&q"), std::string::npos);  // nothing of the text opens a tag
  EXPECT_NE(html.find("<a href=\"http://x.org/?a=1&amp;b=2\">http://x.org/?a=1&amp;b=2</a>"), std::string::npos);
  // Tags open and close in pairs.
  size_t opens = 0, closes = 0;
  for (size_t p = 0; (p = html.find("<FONT", p)) != std::string::npos; ++p) ++opens;
  for (size_t p = 0; (p = html.find("</FONT>", p)) != std::string::npos; ++p) ++closes;
  EXPECT_EQ(opens, closes);

  TTempFolder folder;
  f.Memo->SaveToHtml(folder / "unit.html");
  std::ifstream in(folder / "unit.html", std::ios::binary);
  std::ostringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), html);
}

// A long line of short words alternating in colour is one run per word: the
// export must take time in proportion to the text. Done a run at a time
// over the whole line written so far, this line would take hours.
TEST(MemoHtml, ALongLineOfShortRunsIsWrittenWhole) {
  TMemoForm f;
  TAdvSQLMemoStyler styler(f.Form.get());
  SetUpViewerStyler(styler);
  f.Memo->SetSyntaxStyles(&styler);
  constexpr int kWords = 64 * 1024;
  std::string line;
  line.reserve(kWords * 8);
  for (int i = 0; i < kWords; ++i) line += i % 2 ? "x " : "BEGIN ";
  f.Memo->Lines()->Clear();
  f.Memo->Lines()->Add(line);
  f.Memo->Lines()->Add("BEGIN");
  std::string html = f.Memo->HtmlDocument();
  auto count = [&](const char* piece) {
    size_t n = 0;
    for (size_t p = 0; (p = html.find(piece, p)) != std::string::npos; ++p) ++n;
    return n;
  };
  // Every word is a run of its own, each behind its own tag.
  EXPECT_EQ(count("\">BEGIN"), static_cast<size_t>(kWords / 2 + 1));
  EXPECT_EQ(count("\">x</FONT>"), static_cast<size_t>(kWords / 2));
  EXPECT_GE(count("<FONT"), static_cast<size_t>(kWords + 1));
  EXPECT_EQ(count("<FONT"), count("</FONT>"));
  EXPECT_EQ(f.Memo->HtmlLines()->Count(), 2);
}

