// Printing through the printer target: pages drawn on the printer's canvas
// arrive as pages of the document, in the page size and orientation asked
// for; misuse and missing printers fail with the printer's errors; an
// aborted document is marked so.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"

TEST(Printer, PagesDrawnOnTheCanvasBecomeTheDocumentsPages) {
  // The page is 200 wide and 300 high at 150 pixels per inch; the widths, bitmap sizes and font
  // resolution checked below all follow from these three numbers.
  TRecordingPrinterTarget target({"Office", "Draft"}, 200, 300, 150);
  TServiceOverride<TPrinterTarget> use(target);
  TPrinter printer;
  // Index 1 is the second name, so finding "Draft" in the document shows that the index was used
  // and not the first printer.
  printer.SetPrinterIndex(1);
  printer.SetTitle("Перегляд функції..");
  EXPECT_EQ(printer.PageWidth(), 200);
  // Turning the page swaps its sides: the width goes from 200 to 300, and the recorded pages come
  // out 300 by 200.
  printer.SetOrientation(poLandscape);
  EXPECT_EQ(printer.PageWidth(), 300);
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  printer.Canvas()->Brush()->SetColor(clRed);
  // The right and bottom edges are left out, so this fills columns 10..59 and rows 10..39, which
  // is 50 * 30 red pixels.
  printer.Canvas()->FillRect(Rect(10, 10, 60, 40));
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.Canvas()->Brush()->SetColor(clBlue);
  printer.Canvas()->FillRect(Rect(0, 0, 300, 200));
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());

  // An assertion that stops the test, because the next line indexes the first document.
  ASSERT_EQ(target.Documents.size(), 1u);
  const auto& doc = *target.Documents[0];
  EXPECT_EQ(doc.Printer, "Draft");
  EXPECT_EQ(doc.Title, "Перегляд функції..");
  EXPECT_TRUE(doc.Ended);
  ASSERT_EQ(doc.Pages.size(), 2u);
  TBitmap& first = *doc.Pages[0];
  EXPECT_EQ(first.Width(), 300);
  EXPECT_EQ(first.Height(), 200);
  EXPECT_EQ(InkBounds(first, clWhite), Rect(10, 10, 60, 40));
  EXPECT_EQ(CountPixels(first, clRed), 50 * 30);
  EXPECT_EQ(CountPixels(*doc.Pages[1], clBlue), 300 * 200);
  // Font sizes in points follow the page's resolution.
  EXPECT_EQ(printer.Canvas()->Font()->PixelsPerInch(), 150);
}

TEST(Printer, MisuseAndMissingPrintersFailWithThePrintersErrors) {
  struct TCase {
    const char* name;
    std::vector<std::string> printers;
    // Runs on a printer with no document begun; a case that needs one calls BeginDoc itself, and
    // its last call is the one expected to raise.
    std::function<void(TPrinter&)> Act;
    std::string expected;
  };
  const TCase cases[] = {
      {"a page without a document", {"P"}, [](TPrinter& p) { p.NewPage(); }, "Printer is not currently printing"},
      {"ending without a document", {"P"}, [](TPrinter& p) { p.EndDoc(); }, "Printer is not currently printing"},
      {"drawing without a document", {"P"}, [](TPrinter& p) { p.Canvas()->MoveTo(1, 1); },
       "Printer is not currently printing"},
      {"starting twice", {"P"},
       [](TPrinter& p) {
         p.BeginDoc();
         p.BeginDoc();
       },
       "Printing in progress"},
      {"changing the title while printing", {"P"},
       [](TPrinter& p) {
         p.BeginDoc();
         p.SetTitle("x");
       },
       "Printing in progress"},
      {"no printer", {}, [](TPrinter& p) { p.BeginDoc(); }, "There is no default printer currently selected"},
      {"a printer index out of range", {"P"}, [](TPrinter& p) { p.SetPrinterIndex(1); },
       "Printer index out of range: 1 of 1 printers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the override and the printer, so it is destroyed after both. That matters in
    // the cases that call BeginDoc without EndDoc, where the printer goes away with no normal end
    // to its document.
    TRecordingPrinterTarget target(c.printers);
    TServiceOverride<TPrinterTarget> use(target);
    TPrinter printer;
    EXPECT_RAISES(EPrinter, c.Act(printer), c.expected);
  }
}

TEST(Printer, AnAbortedDocumentIsMarkedAndLeaksNothing) {
  TRecordingPrinterTarget target;
  TServiceOverride<TPrinterTarget> use(target);
  // The printer lives inside the lambda, so it is already destroyed when the handles are counted,
  // and only what outlives it can show up.
  auto printAndAbort = [](int documents) {
    TPrinter printer;
    for (int i = 0; i < documents; ++i) {
      printer.BeginDoc();
      printer.Canvas()->Font()->SetName("Courier New");
      printer.Canvas()->TextOut(10, 10, "CREATE OR REPLACE");
      // Aborting on the second page shows that the pages begun so far stay in the record: two for
      // each document.
      printer.NewPage();
      printer.Abort();
      EXPECT_TRUE(printer.Aborted());
      EXPECT_FALSE(printer.Printing());
    }
  };
  // The first document makes what the process keeps for good (stock and
  // cached objects); what is counted is what later ones leave.
  printAndAbort(1);
  // Recorded documents are dropped before both counts, so that whatever their pages hold weighs on
  // neither.
  target.Documents.clear();
  int gdi = GdiObjectCount();
  printAndAbort(3);
  ASSERT_EQ(target.Documents.size(), 3u);
  EXPECT_TRUE(target.Documents[0]->Aborted);
  EXPECT_FALSE(target.Documents[0]->Ended);
  EXPECT_EQ(target.Documents[0]->Pages.size(), 2u);
  target.Documents.clear();
  EXPECT_EQ(GdiObjectCount(), gdi);
}

TEST(Printer, PageFileTargetSavesEveryFinishedDocumentsPagesAndReportsAFolderItCannotWrite) {
  TTempFolder folder;
  TPageFilePrinterTarget target(folder.Path());
  TServiceOverride<TPrinterTarget> use(target);
  TPrinter printer;
  // Leaves the document open, so that the caller chooses between EndDoc and Abort. The black bar
  // grows by 10 with each page, which lets a saved file be matched to its page.
  auto printPages = [&](int pages) {
    printer.BeginDoc();
    for (int page = 0; page < pages; ++page) {
      // BeginDoc already provides the first page, so NewPage is called only from the second one
      // on.
      if (page > 0) printer.NewPage();
      printer.Canvas()->Brush()->SetColor(clBlack);
      printer.Canvas()->FillRect(Rect(0, 0, 10 * (page + 1), 10));
    }
  };
  printPages(2);
  printer.EndDoc();
  // An aborted document leaves no files and takes no number.
  printPages(1);
  printer.Abort();
  printPages(1);
  printer.EndDoc();

  // The aborted document came between the two finished ones; had it used up a number, the last
  // file would be 3-page1.bmp.
  const char* const expected[] = {"1-page1.bmp", "1-page2.bmp", "2-page1.bmp"};
  for (const char* name : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileExists(folder / name));
  }
  EXPECT_FALSE(FileExists(folder / "3-page1.bmp"));
  TBitmap second;
  second.LoadFromFile(folder / "1-page2.bmp");
  EXPECT_EQ(second.Width(), 850);
  // The second page has index 1, so its bar is 10 * (1 + 1) = 20 wide.
  EXPECT_EQ(InkBounds(second, clWhite), Rect(0, 0, 20, 10));

  // Nothing creates this subfolder. The printer is the same one as before, so the test also relies
  // on it using the target now in force and not the one it first printed to.
  TPageFilePrinterTarget nowhere(folder / "missing");
  TServiceOverride<TPrinterTarget> useNowhere(nowhere);
  printPages(1);
  // Drawing the page goes through; the failure to save is raised only when the document ends, and
  // the printer must still leave its printing state.
  EXPECT_TRUE(RaisesContaining<EPrinter>([&] { printer.EndDoc(); }, "Cannot save the printed page"));
  EXPECT_FALSE(printer.Printing());
}
