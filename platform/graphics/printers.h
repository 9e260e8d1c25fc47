// Printing: the printer object with a canvas for each page, over a
// replaceable printer target. The default target prints through the
// system's spooler; the recording target keeps every page as a bitmap so
// that tests can look at what was printed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdihandles.h"
#include "platform/rtl/services.h"

class TBitmap;

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

// What a page of a printer offers: its printable size in device pixels
// and the device's resolution.
struct TPageInfo {
  int Width = 0;
  int Height = 0;
  int PixelsPerInchX = 96;
  int PixelsPerInchY = 96;
};

// One running document: a device context for the current page.
class TPrintJob {
public:
  virtual ~TPrintJob() = default;
  virtual HDC Handle() = 0;
  virtual TPageInfo Page() = 0;
  // Ends the current page and starts the next one.
  virtual void NewPage() = 0;
  // Ends the last page and the document.
  virtual void EndDoc() = 0;
  // Drops the document; nothing more is printed.
  virtual void Abort() = 0;
};

// Where printing goes: the system's spooler by default, a recording target
// in tests (a service, see Service<TPrinterTarget>).
class TPrinterTarget {
public:
  virtual ~TPrinterTarget() = default;
  virtual std::vector<std::string> Printers() = 0;
  // The index of the default printer in Printers(), -1 for none.
  virtual int DefaultPrinter() = 0;
  virtual TPageInfo PageInfo(const std::string& printer, TPrinterOrientation orientation) = 0;
  // Starts a document on its first page; raises EPrinter naming the printer
  // when it cannot.
  virtual std::unique_ptr<TPrintJob> StartJob(const std::string& printer, const std::string& title,
                                              TPrinterOrientation orientation) = 0;
};

template <> TPrinterTarget& Service<TPrinterTarget>();
template <> TPrinterTarget* SetService<TPrinterTarget>(TPrinterTarget*);

// Keeps the pages of every document as bitmaps of a fixed page size.
class TRecordingPrinterTarget : public TPrinterTarget {
public:
  struct TDocument {
    std::string Printer;
    std::string Title;
    TPrinterOrientation Orientation = poPortrait;
    std::vector<std::shared_ptr<TBitmap>> Pages;
    bool Ended = false;
    bool Aborted = false;
  };
  // A portrait page of `width` x `height` pixels at `pixelsPerInch`;
  // landscape pages swap the sides. No printer names: no printer.
  explicit TRecordingPrinterTarget(std::vector<std::string> printers = {"Recording printer"}, int width = 850,
                                   int height = 1100, int pixelsPerInch = 100);
  std::vector<std::string> Printers() override { return FPrinters; }
  int DefaultPrinter() override { return FPrinters.empty() ? -1 : 0; }
  TPageInfo PageInfo(const std::string& printer, TPrinterOrientation orientation) override;
  std::unique_ptr<TPrintJob> StartJob(const std::string& printer, const std::string& title,
                                      TPrinterOrientation orientation) override;

  std::vector<std::shared_ptr<TDocument>> Documents;

  // Called by the document's job when it ends normally (not when aborted).
  virtual void DocumentEnded(TDocument&) {}

private:
  std::vector<std::string> FPrinters;
  int FWidth;
  int FHeight;
  int FPixelsPerInch;
};

// A recording target that also saves the pages of every finished document
// as bitmap files "<n>-page<k>.bmp" (documents and pages counted from 1) in
// a folder, for runs driven from outside the program, where no test can
// look into the target itself. Raises EPrinter when a page cannot be saved.
class TPageFilePrinterTarget : public TRecordingPrinterTarget {
public:
  explicit TPageFilePrinterTarget(std::string folder);
  const std::string& Folder() const { return FFolder; }
  void DocumentEnded(TDocument& document) override;

private:
  std::string FFolder;
  int FEndedDocuments = 0;
};

// The printer: choose one of the target's printers, then BeginDoc, draw
// each page on Canvas (NewPage between pages) and EndDoc. Raises EPrinter
// for "Printing in progress" (starting twice or changing settings while
// printing), "Printer is not currently printing" (pages or canvas without
// a document) and "There is no default printer currently selected".
class TPrinter : public TObject {
  DECLARE_CLASS(TPrinter, TObject)
public:
  TPrinter();
  ~TPrinter() override;

  std::vector<std::string> Printers();
  // -1 is the default printer.
  int PrinterIndex() const { return FPrinterIndex; }
  void SetPrinterIndex(int value);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation value);

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Drops the document being printed (a failed print ends this way).
  void Abort();
  bool Printing() const { return FJob != nullptr; }
  bool Aborted() const { return FAborted; }
  // Pages printed so far in the current document, counting from 1.
  int PageNumber() const { return FPageNumber; }

  TCanvas* Canvas();
  int PageWidth();
  int PageHeight();
  int PixelsPerInchX();
  int PixelsPerInchY();

private:
  class TPrinterCanvas;
  std::string PrinterName();
  void CheckPrinting(bool printing);
  std::unique_ptr<TPrinterCanvas> FCanvas;
  std::unique_ptr<TPrintJob> FJob;
  int FPrinterIndex = -1;
  std::string FTitle;
  TPrinterOrientation FOrientation = poPortrait;
  bool FAborted = false;
  int FPageNumber = 0;
};

// The process's printer, made on first use.
TPrinter* Printer();
