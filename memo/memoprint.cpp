// Printing the memo's text page by page, and its coloured runs as HTML.
#include "memo/memoprint.h"

#include <cstdio>

#include "memo/memo.h"
#include "memo/memostyler.h"
#include "platform/classes/filereplace.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/exceptions.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// Turns the memo's lines into printed pages or an HTML document, and publishes the print settings.
// Both outputs hand the active lines in order to PaintLine with one TLineColorState carried along:
// Print passes the printer's canvas and a row, HtmlDocument a null canvas and an empty rectangle.
// HtmlRun appends a coloured run to an entry and shares the open FONT tag with HtmlDocument
// through FHtmlOpenTag, which is therefore reset around each document.
IMPLEMENT_PUBLISHED_CLASS(TPrintOptions) {
  p.Property("JobName", &TPrintOptions::JobName, &TPrintOptions::SetJobName);
  p.Property("Title", &TPrintOptions::Title, &TPrintOptions::SetTitle);
  p.Property("MarginLeft", &TPrintOptions::MarginLeft, &TPrintOptions::SetMarginLeft).Default(0);
  p.Property("MarginRight", &TPrintOptions::MarginRight, &TPrintOptions::SetMarginRight).Default(0);
  p.Property("MarginTop", &TPrintOptions::MarginTop, &TPrintOptions::SetMarginTop).Default(0);
  p.Property("MarginBottom", &TPrintOptions::MarginBottom, &TPrintOptions::SetMarginBottom).Default(0);
  p.Property("PageNr", &TPrintOptions::PageNr, &TPrintOptions::SetPageNr).Default(false);
  p.Property("PagePrefix", &TPrintOptions::PagePrefix, &TPrintOptions::SetPagePrefix);
}

// A null source or one of another class throws EInvalidCast before the first field is written, so
// the target keeps its settings.
void TPrintOptions::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TPrintOptions*>(source);
  if (!s) throw EInvalidCast("Cannot assign " + (source ? source->ClassName() : std::string("nil")) +
                             " to a TPrintOptions");
  FJobName = s->FJobName;
  FTitle = s->FTitle;
  FMarginLeft = s->FMarginLeft;
  FMarginRight = s->FMarginRight;
  FMarginTop = s->FMarginTop;
  FMarginBottom = s->FMarginBottom;
  FPageNr = s->FPageNr;
  FPagePrefix = s->FPagePrefix;
}

// --- Printing -------------------------------------------------------------------------------

namespace {

void PrintCentred(TCanvas* canvas, TFont* font, const TRect& r, const std::string& text) {
  canvas->SetFont(font);
  canvas->Brush()->SetStyle(bsClear);
  int width = canvas->TextWidth(text);
  // In a row from 100 to 500, text 100 wide starts at 100 + (400 - 100) / 2 = 250. Text too wide
  // for the row starts at its left edge.
  int x = width < r.Width() ? r.Left + (r.Width() - width) / 2 : r.Left;
  canvas->TextOut(x, r.Top, text);
  canvas->Brush()->SetStyle(bsSolid);
}

} // namespace

void TAdvCustomMemo::Print() {
  TPrinter* printer = ::Printer();
  // JobName names the print job; the heading on the pages is the separate Title.
  printer->SetTitle(FPrintOptions->JobName().empty() ? "AdvMemo print job" : FPrintOptions->JobName());
  printer->BeginDoc();
  // A failure part-way leaves no half-printed document queued: the job is
  // dropped and the error goes on to the caller.
  try {
    TCanvas* canvas = printer->Canvas();
    canvas->SetFont(Font());
    TRect area = canvas->ClipRect();
    area.Left += FPrintOptions->MarginLeft();
    area.Top += FPrintOptions->MarginTop();
    area.Right -= FPrintOptions->MarginRight();
    area.Bottom -= FPrintOptions->MarginBottom();
    const int h = canvas->TextHeight("gh") + 2;
    const std::string& title = FPrintOptions->Title();
    const bool pageNr = FPrintOptions->PageNr();
    auto footer = [&](int page) { return FPrintOptions->PagePrefix() + " " + std::to_string(page); };
    TRect row{area.Left, area.Top, area.Right, area.Top + h};
    // The canvas is captured by reference, so after a page break the heading goes to the canvas
    // assigned last.
    auto startPage = [&]() {
      row = TRect{area.Left, area.Top, area.Right, area.Top + h};
      if (!title.empty()) {
        PrintCentred(canvas, Font(), row, title);
        row.Top += h;
        row.Bottom += h;
      }
    };
    startPage();
    int page = 1;
    // One state object serves the whole job, so whatever a line leaves in it is still there for
    // the next, across page breaks too.
    TLineColorState state;
    Colorizer(true);
    TAdvMemoStrings* lines = ActiveLines();
    for (int line = 0; line < lines->Count(); ++line) {
      PaintLine(canvas, line, row, 2, state);
      canvas->SetFont(Font());
      row.Top += h;
      row.Bottom += h;
      bool more = line + 1 < lines->Count();
      // The row already stands where the next line would go. With an area from 0 to 100 and h =
      // 20, the page breaks after five lines; with page numbers it breaks after four, as 100 + 20
      // passes the bottom, and the footer takes 80 to 100. The test comes after painting, so even
      // a very short page takes one line, and the last line starts no empty page.
      if (more && (area.Bottom < row.Bottom || (pageNr && area.Bottom < row.Bottom + h))) {
        if (pageNr) PrintCentred(canvas, Font(), row, footer(page));
        printer->NewPage();
        canvas = printer->Canvas();
        canvas->SetFont(Font());
        startPage();
        ++page;
      }
    }
    // The last page gets its footer at the bottom of the area, while earlier pages have it
    // directly below their last line.
    if (pageNr) PrintCentred(canvas, Font(), TRect{area.Left, area.Bottom - h, area.Right, area.Bottom}, footer(page));
  } catch (...) {
    if (printer->Printing()) printer->Abort();
    throw;
  }
  printer->EndDoc();
}

// --- HTML -----------------------------------------------------------------------------------

namespace {

std::string HtmlColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  char buffer[8];
  // The lowest byte is red and comes first in HTML: 0xFF8040 gives #4080FF. Eight bytes hold the
  // hash, six digits and the terminator.
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return buffer;
}

// Every character with a meaning in HTML text or attributes is escaped, so
// that source text can never open a tag or end an attribute.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    // Bytes of multi-byte UTF-8 characters match none of the cases and pass through unchanged.
    default: out.push_back(c); break;
    }
  }
  return out;
}

} // namespace

void TAdvCustomMemo::HtmlRun(std::string& entry, std::string_view text, const TLineColorState& state) {
  if (text.empty()) return;
  TColor fore, back;
  TFontStyles style;
  ChooseRunColours(state, fore, back, style);
  std::string escaped = HtmlEscape(text);
  if (state.IsUrl) escaped = "<a href=\"" + escaped + "\">" + escaped + "</a>";
  std::string styleText;
  if (style.Contains(fsBold)) styleText += " bold";
  if (style.Contains(fsItalic)) styleText += " italic";
  if (!styleText.empty()) styleText = "font:'" + styleText + "';";
  if (style.Contains(fsUnderline)) styleText += "text-decoration:'underline';";
  std::string tag = "<FONT style=\"background-color: " + HtmlColor(back) + ";color:" + HtmlColor(fore) + ";" +
                    styleText + "\">";
  // A FONT element stays open over neighbouring runs of the same look, even from one line to the
  // next, so a single entry need not be balanced HTML. An empty FHtmlOpenTag means that nothing is
  // open yet.
  if (tag != FHtmlOpenTag) {
    if (!FHtmlOpenTag.empty()) entry += "</FONT>";
    entry += tag;
    FHtmlOpenTag = std::move(tag);
  }
  entry += escaped;
}

std::string TAdvCustomMemo::HtmlDocument() {
  FHtmlLines->Clear();
  // A tag left from a run that failed midway would make HtmlRun skip the opening tag of an equal
  // first run.
  FHtmlOpenTag.clear();
  Colorizer(true);
  TLineColorState state;
  TAdvMemoStrings* lines = ActiveLines();
  for (int line = 0; line < lines->Count(); ++line) {
    FHtmlLines->Add("");
    PaintLine(nullptr, line, TRect{}, 1, state);
  }
  std::string out =
      "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n</head>\r\n<body>\r\n<pre>\r\n";
  for (int i = 0; i < FHtmlLines->Count(); ++i) out += FHtmlLines->Strings(i) + "\r\n";
  // HtmlRun closes a tag only when another follows, so the last one is closed here.
  if (!FHtmlOpenTag.empty()) out += "</FONT>";
  out += "</pre>\r\n</body>\r\n</html>\r\n";
  FHtmlOpenTag.clear();
  return out;
}

void TAdvCustomMemo::SaveToHtml(const std::string& fileName) {
  // Through a file beside the old one: a failed write leaves it whole.
  WriteFileReplacing(fileName, HtmlDocument());
}

}  // namespace tarnel::memo
