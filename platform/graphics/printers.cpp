// The printer, the spooler's printer target and the recording target.
#include "platform/graphics/printers.h"

#include <atomic>

#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <winspool.h>

namespace {

// --- The spooler -----------------------------------------------------------------

HDC CreatePrinterDC(const std::string& printer, TPrinterOrientation orientation) {
  // The wide copy is a named variable because the spooler calls take a writable pointer to the
  // name, which must stay valid through each of them.
  std::wstring name = Utf8ToWide(printer);
  HANDLE handle = nullptr;
  std::vector<char> devmode;
  if (OpenPrinterW(name.data(), &handle, nullptr)) {
    // Called without an output buffer, DocumentPropertiesW returns the number of bytes it needs.
    // The size has to come from the driver because its private settings follow the DEVMODEW
    // structure.
    LONG size = DocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr, 0);
    if (size > 0) {
      devmode.resize(static_cast<size_t>(size));
      auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
      if (DocumentPropertiesW(nullptr, handle, name.data(), dm, nullptr, DM_OUT_BUFFER) == IDOK) {
        // Only the orientation is changed in the settings read from the printer, so paper, tray
        // and the rest stay as configured. The field bit marks the orientation member as set.
        dm->dmFields |= DM_ORIENTATION;
        dm->dmOrientation = orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      } else {
        // An empty buffer means no settings: CreateDCW below then gets a null pointer and the
        // printer's defaults apply, as they do when the printer could not be opened.
        devmode.clear();
      }
    }
    ClosePrinter(handle);
  }
  HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr,
                     devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()));
  if (!dc) RaiseLastOSError("CreateDCW for printer '" + printer + "'");
  return dc;
}

// HORZRES and VERTRES give the printable area in pixels, not the size of the paper. Running jobs
// and plain size queries both come through here, so the two agree.
TPageInfo PageOf(HDC dc) {
  return {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX),
          GetDeviceCaps(dc, LOGPIXELSY)};
}

// Prints through GDI's document calls. The job owns its device context from construction until
// EndDoc, Abort or the destructor deletes it; a null FDC marks a job that is over.
class TSpoolerJob : public TPrintJob {
public:
  TSpoolerJob(const std::string& printer, const std::string& title, TPrinterOrientation orientation)
      : FPrinter(printer), FDC(CreatePrinterDC(printer, orientation)) {
    std::wstring docName = Utf8ToWide(title);
    DOCINFOW info{};
    info.cbSize = sizeof info;
    // The structure only points at the name, so docName has to outlive the StartDocW call.
    info.lpszDocName = docName.c_str();
    if (StartDocW(FDC, &info) <= 0 || StartPage(FDC) <= 0) {
      // A destructor does not run for an object whose constructor throws, so the device context is
      // deleted by hand here. The error code is kept across DeleteDC, which could overwrite it
      // before it is reported.
      DWORD error = GetLastError();
      DeleteDC(FDC);
      SetLastError(error);
      RaiseLastOSError("StartDocW on printer '" + printer + "'");
    }
  }
  ~TSpoolerJob() override {
    // Still having a device context means neither EndDoc nor Abort was called, for instance when
    // an exception unwound the print, so the document is dropped.
    if (FDC) {
      AbortDoc(FDC);
      DeleteDC(FDC);
    }
  }
  HDC Handle() override { return FDC; }
  TPageInfo Page() override { return PageOf(FDC); }
  void NewPage() override {
    if (EndPage(FDC) <= 0 || StartPage(FDC) <= 0) RaiseLastOSError("EndPage on printer '" + FPrinter + "'");
  }
  void EndDoc() override {
    bool ok = EndPage(FDC) > 0 && ::EndDoc(FDC) > 0;
    DWORD error = GetLastError();
    // The device context goes whether or not the document ended well, and clearing FDC keeps the
    // destructor from aborting a finished job. The error is raised only after this clean-up.
    DeleteDC(FDC);
    FDC = nullptr;
    if (!ok) {
      SetLastError(error);
      RaiseLastOSError("EndDoc on printer '" + FPrinter + "'");
    }
  }
  void Abort() override {
    AbortDoc(FDC);
    DeleteDC(FDC);
    FDC = nullptr;
  }

private:
  std::string FPrinter;
  HDC FDC;
};

class TSpoolerTarget : public TPrinterTarget {
public:
  std::vector<std::string> Printers() override {
    std::vector<std::string> names;
    DWORD needed = 0, count = 0;
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call has no buffer and only reports the bytes needed; zero means there is nothing
    // to list.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed);
    // If the second call fails, for example because the list grew in between, the result is an
    // empty list, not an error.
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
    auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data());
    // The structures point at strings inside the same buffer, so each name is converted to a
    // string of its own before the buffer goes.
    for (DWORD i = 0; i < count; ++i) names.push_back(WideToUtf8(std::wstring_view(info[i].pPrinterName)));
    return names;
  }
  int DefaultPrinter() override {
    wchar_t name[512];
    DWORD size = 512;
    auto list = Printers();
    if (!GetDefaultPrinterW(name, &size)) return list.empty() ? -1 : 0;
    std::string wanted = WideToUtf8(std::wstring_view(name));
    // The system gives the default printer as a name, and its position in the list is found
    // ignoring case. If it is not listed, or there is no default, the first printer stands in: 0
    // for a list of three, -1 for an empty one.
    for (size_t i = 0; i < list.size(); ++i)
      if (SameText(list[i], wanted)) return static_cast<int>(i);
    return list.empty() ? -1 : 0;
  }
  TPageInfo PageInfo(const std::string& printer, TPrinterOrientation orientation) override {
    // Opens a device context just to read its measures; no document is started.
    HDC dc = CreatePrinterDC(printer, orientation);
    TPageInfo info = PageOf(dc);
    DeleteDC(dc);
    return info;
  }
  std::unique_ptr<TPrintJob> StartJob(const std::string& printer, const std::string& title,
                                      TPrinterOrientation orientation) override {
    return std::make_unique<TSpoolerJob>(printer, title, orientation);
  }
};

TSpoolerTarget& DefaultTarget() {
  static TSpoolerTarget target;
  return target;
}

// Null stands for the spooler target. The pointer is not owned: whoever sets a target keeps it
// alive while it is in use.
std::atomic<TPrinterTarget*> currentTarget{nullptr};

// --- Recording ----------------------------------------------------------------------

class TRecordingJob : public TPrintJob {
public:
  TRecordingJob(TRecordingPrinterTarget& target, std::shared_ptr<TRecordingPrinterTarget::TDocument> document,
                TPageInfo page)
      : FTarget(target), FDocument(std::move(document)), FPage(page) {
    // The first page is opened here, so Handle is usable as soon as the job exists.
    StartPage();
  }
  ~TRecordingJob() override {
    // FinishPage clears FDC, so a job that was ended or aborted is not marked aborted again here.
    if (FDC) Abort();
  }
  HDC Handle() override { return FDC; }
  TPageInfo Page() override { return FPage; }
  void NewPage() override {
    FinishPage();
    StartPage();
  }
  void EndDoc() override {
    // The last page must get its bitmap back before DocumentEnded runs, since an override may read
    // or save the pages.
    FinishPage();
    FDocument->Ended = true;
    FTarget.DocumentEnded(*FDocument);
  }
  void Abort() override {
    // The pages drawn so far stay in the document; only the flag tells it from one that ended
    // normally.
    FinishPage();
    FDocument->Aborted = true;
  }

private:
  void StartPage() {
    auto page = std::make_shared<TBitmap>();
    page->SetPixelFormat(pf32bit);
    page->SetSize(FPage.Width, FPage.Height);
    page->Canvas()->Brush()->SetColor(clWhite);
    page->Canvas()->FillRect(Rect(0, 0, FPage.Width, FPage.Height));
    // The printer draws on a device context of its own with the page's
    // bitmap selected; the bitmap takes it back when the page ends.
    FBitmap = page->ReleaseHandle();
    FDC = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDC, FBitmap);
    // The page joins the document before anything is drawn on it, so the last entry of Pages is
    // the open page, which FinishPage relies on.
    FDocument->Pages.push_back(std::move(page));
  }
  void FinishPage() {
    if (!FDC) return;
    // The bitmap has to be deselected before the device context is deleted and the page takes the
    // handle back, because GDI lets a bitmap be selected into only one device context at a time.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
    FDC = nullptr;
    FDocument->Pages.back()->SetHandle(FBitmap);
    FBitmap = nullptr;
  }
  TRecordingPrinterTarget& FTarget;
  std::shared_ptr<TRecordingPrinterTarget::TDocument> FDocument;
  TPageInfo FPage;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
};

} // namespace

template <> TPrinterTarget& Service<TPrinterTarget>() {
  TPrinterTarget* current = currentTarget.load(std::memory_order_acquire);
  return current ? *current : DefaultTarget();
}

template <> TPrinterTarget* SetService<TPrinterTarget>(TPrinterTarget* replacement) {
  // The returned target is not null: the spooler target is named when none was set. A caller can
  // thus hand the result back later to restore it, and passing nullptr also returns to the
  // spooler.
  TPrinterTarget* previous = currentTarget.exchange(replacement, std::memory_order_acq_rel);
  return previous ? previous : &DefaultTarget();
}

TRecordingPrinterTarget::TRecordingPrinterTarget(std::vector<std::string> printers, int width, int height,
                                                 int pixelsPerInch)
    : FPrinters(std::move(printers)), FWidth(width), FHeight(height), FPixelsPerInch(pixelsPerInch) {}

TPageInfo TRecordingPrinterTarget::PageInfo(const std::string&, TPrinterOrientation orientation) {
  // Landscape swaps the sides: the default 850 x 1100 page becomes 1100 x 850 at the same
  // resolution.
  if (orientation == poLandscape) return {FHeight, FWidth, FPixelsPerInch, FPixelsPerInch};
  return {FWidth, FHeight, FPixelsPerInch, FPixelsPerInch};
}

std::unique_ptr<TPrintJob> TRecordingPrinterTarget::StartJob(const std::string& printer, const std::string& title,
                                                             TPrinterOrientation orientation) {
  auto document = std::make_shared<TDocument>();
  document->Printer = printer;
  document->Title = title;
  document->Orientation = orientation;
  // The target and the job share the document, so it can still be read after the job is destroyed.
  Documents.push_back(document);
  return std::make_unique<TRecordingJob>(*this, document, PageInfo(printer, orientation));
}

TPageFilePrinterTarget::TPageFilePrinterTarget(std::string folder)
    : TRecordingPrinterTarget({"Page files"}), FFolder(std::move(folder)) {}

void TPageFilePrinterTarget::DocumentEnded(TDocument& document) {
  // Counted before saving, so a document whose pages fail to save still uses up its number. The
  // second page of the third finished document is "3-page2.bmp"; aborted documents take no number.
  ++FEndedDocuments;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    std::string name = FFolder + "\\" + Format("%d-page%d.bmp", {FEndedDocuments, static_cast<int>(i + 1)});
    try {
      document.Pages[i]->SaveToFile(name);
    } catch (const Exception& e) {
      throw EPrinter(Format("Cannot save the printed page '%s': %s", {name, e.Message()}));
    }
  }
}

// --- TPrinter ---------------------------------------------------------------------------

// The canvas draws on the current page and on nothing else.
class TPrinter::TPrinterCanvas : public TCanvas {
public:
  explicit TPrinterCanvas(TPrinter* printer) : FPrinter(printer) {}

protected:
  void CreateHandle() override {
    // Drawing without a running document raises here instead of reaching a missing job.
    FPrinter->CheckPrinting(true);
    SetHandle(FPrinter->FJob->Handle());
  }

private:
  TPrinter* FPrinter;
};

IMPLEMENT_CLASS(TPrinter)

TPrinter::TPrinter() : FCanvas(std::make_unique<TPrinterCanvas>(this)) {}

TPrinter::~TPrinter() {
  if (FJob) {
    // The canvas lets go of the device context first, because aborting the job deletes it.
    FCanvas->SetHandle(nullptr);
    FJob->Abort();
  }
}

std::vector<std::string> TPrinter::Printers() { return Service<TPrinterTarget>().Printers(); }

// Passing true demands a running document, false demands that there is none; the presence of FJob
// is the whole printing state.
void TPrinter::CheckPrinting(bool printing) {
  if (printing && !FJob) throw EPrinter("Printer is not currently printing");
  if (!printing && FJob) throw EPrinter("Printing in progress");
}

void TPrinter::SetPrinterIndex(int value) {
  CheckPrinting(false);
  int count = static_cast<int>(Printers().size());
  // With two printers the valid values are -1, 0 and 1, where -1 follows the default printer.
  if (value < -1 || value >= count)
    throw EPrinter("Printer index out of range: " + std::to_string(value) + " of " + std::to_string(count) + " printers");
  FPrinterIndex = value;
}

void TPrinter::SetTitle(const std::string& value) {
  CheckPrinting(false);
  FTitle = value;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
  CheckPrinting(false);
  FOrientation = value;
}

std::string TPrinter::PrinterName() {
  TPrinterTarget& target = Service<TPrinterTarget>();
  auto names = target.Printers();
  int index = FPrinterIndex >= 0 ? FPrinterIndex : target.DefaultPrinter();
  // The index is checked again because the list may have changed since it was set. A default of
  // -1, meaning no printer, ends here too.
  if (index < 0 || index >= static_cast<int>(names.size()))
    throw EPrinter("There is no default printer currently selected");
  return names[static_cast<size_t>(index)];
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  std::string printer = PrinterName();
  FAborted = false;
  // If the target raises, FJob stays empty and the printer still counts as not printing.
  FJob = Service<TPrinterTarget>().StartJob(printer, FTitle, FOrientation);
  FPageNumber = 1;
  FCanvas->Refresh();
  // Font sizes are points: they take the page's resolution.
  FCanvas->Font()->SetPixelsPerInch(FJob->Page().PixelsPerInchY);
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  // The handle belongs to the page that is ending, and a job may use a new device context for each
  // page, as the recording one does. CreateHandle fetches the current one from the job.
  FCanvas->SetHandle(nullptr);
  FJob->NewPage();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  FCanvas->SetHandle(nullptr);
  // The job leaves FJob before it is ended, so even when EndDoc raises, the printer is no longer
  // printing and a new document can begin.
  std::unique_ptr<TPrintJob> job = std::move(FJob);
  job->EndDoc();
}

void TPrinter::Abort() {
  CheckPrinting(true);
  FCanvas->SetHandle(nullptr);
  std::unique_ptr<TPrintJob> job = std::move(FJob);
  FAborted = true;
  job->Abort();
}

TCanvas* TPrinter::Canvas() { return FCanvas.get(); }

// While printing, the running job answers; otherwise the target is asked about the selected
// printer, which raises EPrinter when there is none.
int TPrinter::PageWidth() { return FJob ? FJob->Page().Width : Service<TPrinterTarget>().PageInfo(PrinterName(), FOrientation).Width; }

int TPrinter::PageHeight() {
  return FJob ? FJob->Page().Height : Service<TPrinterTarget>().PageInfo(PrinterName(), FOrientation).Height;
}

int TPrinter::PixelsPerInchX() {
  return FJob ? FJob->Page().PixelsPerInchX
              : Service<TPrinterTarget>().PageInfo(PrinterName(), FOrientation).PixelsPerInchX;
}

int TPrinter::PixelsPerInchY() {
  return FJob ? FJob->Page().PixelsPerInchY
              : Service<TPrinterTarget>().PageInfo(PrinterName(), FOrientation).PixelsPerInchY;
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}
