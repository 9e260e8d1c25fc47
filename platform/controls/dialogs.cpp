// The common dialogs and the dialog services.
#include "platform/controls/dialogs.h"

#include <algorithm>

#include "platform/classes/stringlist.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

#include <commdlg.h>

// Shows file and colour dialogs for components that know nothing of the system's structures. A
// component copies its fields into a request and hands it to the current dialog service; it takes
// the answer back only when the service returns true, so a cancelled dialog changes nothing. The
// system service translates the request for the common dialog functions and translates the answer
// back. The service in use is a single global pointer, which a replacement such as
// TScriptedDialogs can take over.
IMPLEMENT_ENUM_INFO(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                    "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                    "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
                    "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks",
                    "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden")
IMPLEMENT_ENUM_INFO(TColorDialogOption, "cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor")

namespace dialogs_detail {

// Splits at each bar, then joins the parts with zeros: "Text|*.txt" becomes "Text", zero, "*.txt",
// zero, zero. A trailing bar adds an empty part, so "a|b|" has three parts and fails. An empty
// filter succeeds with an empty list. After a failure the list may be partly filled and must not
// be used.
bool FilterList(const std::string& filter, std::wstring& list) {
  list.clear();
  if (filter.empty()) return true;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (parts.size() % 2 != 0) return false;
  for (const std::string& part : parts) {
    // An empty part would put two zeros in a row, which the system reads as the end of the list.
    if (part.empty()) return false;
    list += Utf8ToWide(part);
    list += L'\0';
  }
  list += L'\0';
  return true;
}

// Reading stops at the first empty string, so the unused rest of a large buffer does no harm.
// "C:\pics", zero, "a.bmp", zero, "b.bmp", zero, zero gives "C:\pics\a.bmp" and "C:\pics\b.bmp"; a
// lone part is already a full path.
std::vector<std::string> ChosenFiles(const std::wstring& answer) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start < answer.size() && answer[start] != L'\0') {
    size_t end = answer.find(L'\0', start);
    if (end == std::wstring::npos) end = answer.size();
    parts.push_back(answer.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> files;
  if (parts.size() == 1) {
    files.push_back(WideToUtf8(parts[0]));
  } else if (parts.size() > 1) {
    std::wstring folder = parts[0];
    // A root folder such as "C:\" already ends in a backslash; other folders need one before the
    // name.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    for (size_t i = 1; i < parts.size(); ++i) files.push_back(WideToUtf8(folder + parts[i]));
  }
  return files;
}

} // namespace dialogs_detail

namespace {

struct TOptionFlag {
  TOpenOption Option;
  DWORD Flag;
};
// ofOldStyleDialog has no row and so adds no flag; ExecuteFile sets OFN_EXPLORER whatever the
// options are.
const TOptionFlag optionFlags[] = {
    {ofReadOnly, OFN_READONLY},
    {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
    {ofHideReadOnly, OFN_HIDEREADONLY},
    {ofNoChangeDir, OFN_NOCHANGEDIR},
    {ofShowHelp, OFN_SHOWHELP},
    {ofNoValidate, OFN_NOVALIDATE},
    {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
    {ofExtensionDifferent, OFN_EXTENSIONDIFFERENT},
    {ofPathMustExist, OFN_PATHMUSTEXIST},
    {ofFileMustExist, OFN_FILEMUSTEXIST},
    {ofCreatePrompt, OFN_CREATEPROMPT},
    {ofShareAware, OFN_SHAREAWARE},
    {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
    {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
    {ofNoNetworkButton, OFN_NONETWORKBUTTON},
    {ofNoLongNames, OFN_NOLONGNAMES},
    {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
    {ofEnableIncludeNotify, OFN_ENABLEINCLUDENOTIFY},
    {ofEnableSizing, OFN_ENABLESIZING},
    {ofDontAddToRecent, OFN_DONTADDTORECENT},
    {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
};

[[noreturn]] void RaiseDialogError(const char* what, DWORD code) {
  throw EInvalidOperation(std::string(what) + " failed with common dialog error " + std::to_string(code));
}

class TSystemDialogs : public TDialogService {
public:
  bool ExecuteFile(TFileDialogRequest& request) override {
    std::wstring filter;
    if (!dialogs_detail::FilterList(request.Filter, filter))
      throw EInvalidOperation("Dialog filter '" + request.Filter + "' has a description without a mask");
    std::wstring title = Utf8ToWide(request.Title), defaultExt = Utf8ToWide(request.DefaultExt),
                 initialDir = Utf8ToWide(request.InitialDir);
    // Room for many chosen files: the system answers them all in one buffer.
    std::wstring file(64 * 1024, L'\0');
    std::wstring start = Utf8ToWide(request.FileName);
    // Copies at most one character less than the buffer holds, so a zero always ends the name.
    std::copy_n(start.begin(), std::min(start.size(), file.size() - 1), file.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = static_cast<HWND>(request.Owner);
    // The structure only points into the local strings, which therefore have to live until the
    // dialog returns. A null pointer stands for "not given" and leaves the choice to the system.
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(request.FilterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // In this style the system separates several chosen files by zeros, which is the form
    // ChosenFiles takes apart.
    ofn.Flags = OFN_EXPLORER;
    for (const TOptionFlag& f : optionFlags)
      if (request.Options.Contains(f.Option)) ofn.Flags |= f.Flag;
    BOOL chosen = request.Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) {
      // A false result means either cancelled or failed; only a failure leaves a nonzero extended
      // error.
      if (DWORD error = CommDlgExtendedError()) RaiseDialogError(request.Save ? "GetSaveFileNameW" : "GetOpenFileNameW", error);
      return false;
    }
    request.Files = dialogs_detail::ChosenFiles(file);
    request.FileName = request.Files.empty() ? std::string() : request.Files.front();
    request.FilterIndex = static_cast<int>(ofn.nFilterIndex);
    // Both options are answers as well: they are cleared first, so that a value from the question
    // cannot pass for one.
    request.Options -= ofReadOnly;
    request.Options -= ofExtensionDifferent;
    if (ofn.Flags & OFN_READONLY) request.Options += ofReadOnly;
    if (ofn.Flags & OFN_EXTENSIONDIFFERENT) request.Options += ofExtensionDifferent;
    return true;
  }

  bool ExecuteColor(TColorDialogRequest& request) override {
    COLORREF custom[16];
    // The dialog works on plain RGB values, so colours are converted on the way in and come back
    // as plain RGB.
    for (size_t i = 0; i < 16; ++i) custom[i] = static_cast<COLORREF>(ColorToRGB(request.CustomColors[i]));
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = static_cast<HWND>(request.Owner);
    cc.rgbResult = static_cast<COLORREF>(ColorToRGB(request.Color));
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (request.Options.Contains(cdFullOpen)) cc.Flags |= CC_FULLOPEN;
    if (request.Options.Contains(cdPreventFullOpen)) cc.Flags |= CC_PREVENTFULLOPEN;
    if (request.Options.Contains(cdShowHelp)) cc.Flags |= CC_SHOWHELP;
    if (request.Options.Contains(cdSolidColor)) cc.Flags |= CC_SOLIDCOLOR;
    if (request.Options.Contains(cdAnyColor)) cc.Flags |= CC_ANYCOLOR;
    if (!ChooseColorW(&cc)) {
      if (DWORD error = CommDlgExtendedError()) RaiseDialogError("ChooseColorW", error);
      return false;
    }
    request.Color = static_cast<TColor>(cc.rgbResult);
    // The dialog edits the local array, so changes to the custom colours are dropped when the user
    // cancels.
    for (size_t i = 0; i < 16; ++i) request.CustomColors[i] = static_cast<TColor>(custom[i]);
    return true;
  }
};

// Null selects the system dialogs. The pointer does not own the service: whoever sets a
// replacement must keep it alive while it is set.
TDialogService* currentDialogs = nullptr;

TDialogService& SystemDialogs() {
  static TSystemDialogs dialogs;
  return dialogs;
}

} // namespace

template <> TDialogService& Service<TDialogService>() { return currentDialogs ? *currentDialogs : SystemDialogs(); }

// Returns the replaced pointer so that the caller can put it back later. It may be null, and
// setting null brings the system dialogs back.
template <> TDialogService* SetService<TDialogService>(TDialogService* replacement) {
  TDialogService* previous = currentDialogs;
  currentDialogs = replacement;
  return previous;
}

bool TScriptedDialogs::ExecuteFile(TFileDialogRequest& request) {
  // The copy is taken before the handler runs, because the handler writes its answer into the same
  // request.
  FileRequests.push_back(request);
  return OnFile ? OnFile(request) : false;
}

bool TScriptedDialogs::ExecuteColor(TColorDialogRequest& request) {
  ColorRequests.push_back(request);
  return OnColor ? OnColor(request) : false;
}

// --- The dialog components ---------------------------------------------------------------

IMPLEMENT_CLASS(TCommonDialog)

IMPLEMENT_PUBLISHED_CLASS(TOpenDialog) {
  using D = TOpenDialog;
  p.Property("DefaultExt", &D::DefaultExt, &D::SetDefaultExt);
  p.Property("FileName", &D::FileName, &D::SetFileName);
  p.Property("Filter", &D::Filter, &D::SetFilter);
  // The defaults here repeat the initial values of the fields in the class; change both together.
  p.Property("FilterIndex", &D::FilterIndex, &D::SetFilterIndex).Default(1);
  p.Property("InitialDir", &D::InitialDir, &D::SetInitialDir);
  p.Property("Options", &D::Options, &D::SetOptions).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  p.Property("Title", &D::Title, &D::SetTitle);
}

IMPLEMENT_CLASS(TSaveDialog)
IMPLEMENT_CLASS(TOpenPictureDialog)
IMPLEMENT_CLASS(TSavePictureDialog)

IMPLEMENT_PUBLISHED_CLASS(TColorDialog) {
  p.Property("Color", &TColorDialog::Color, &TColorDialog::SetColor).Default(clBlack).Idents(ColorIdentifiers());
  p.Property("Options", &TColorDialog::Options, &TColorDialog::SetOptions).Default(TColorDialogOptions{});
}

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

// Converts the filter only to learn whether it is well formed. As this happens in the component, a
// bad filter raises the same error under a scripted service as under the system's.
void TOpenDialog::CheckFilter() const {
  std::wstring list;
  if (!dialogs_detail::FilterList(FFilter, list))
    throw EInvalidOperation("Filter of dialog '" + Name() + "' has a description without a mask: '" + FFilter + "'");
  // The system counts filters from 1 and keeps index 0 for a custom filter, which is not set up
  // here.
  if (FFilterIndex < 1)
    throw EInvalidOperation("FilterIndex of dialog '" + Name() + "' must be 1 or more, not " +
                            std::to_string(FFilterIndex));
}

bool TOpenDialog::Execute() {
  CheckFilter();
  TFileDialogRequest request;
  request.Save = IsSave();
  request.Owner = GetActiveWindow();
  request.Title = FTitle;
  request.Filter = FFilter;
  request.FilterIndex = FFilterIndex;
  request.DefaultExt = FDefaultExt;
  request.InitialDir = FInitialDir;
  // ofReadOnly starts the read-only box checked; ofExtensionDifferent is
  // only ever an answer.
  request.Options = FOptions - ofExtensionDifferent;
  request.FileName = FFileName;
  if (!Service<TDialogService>().ExecuteFile(request)) return false;
  FFileName = request.FileName;
  FFiles->Clear();
  for (const std::string& f : request.Files) FFiles->Add(f);
  // A service may fill in only FileName, as a simple scripted handler would; Files then still
  // lists that file.
  if (request.Files.empty() && !request.FileName.empty()) FFiles->Add(request.FileName);
  FFilterIndex = request.FilterIndex;
  // Only these two options are taken from the answer. With {ofHideReadOnly, ofReadOnly} before and
  // only ofExtensionDifferent of the two answered, the result is {ofHideReadOnly,
  // ofExtensionDifferent}.
  FOptions = FOptions - ofReadOnly - ofExtensionDifferent + (request.Options * TOpenOptions{ofReadOnly, ofExtensionDifferent});
  return true;
}

// The filter is built once, at construction. It is an ordinary property value from then on, which
// SetFilter can replace; the save variant inherits it.
TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TOpenDialog(owner) {
  SetFilter(GraphicFilter(&TGraphic::StaticClass()));
}

// The array has no initialiser in the class, so it is filled here before Execute can copy it into
// a request.
TColorDialog::TColorDialog(TComponent* owner) : TCommonDialog(owner) { FCustomColors.fill(clWhite); }

bool TColorDialog::Execute() {
  TColorDialogRequest request;
  request.Owner = GetActiveWindow();
  request.Color = FColor;
  request.CustomColors = FCustomColors;
  request.Options = FOptions;
  if (!Service<TDialogService>().ExecuteColor(request)) return false;
  FColor = request.Color;
  FCustomColors = request.CustomColors;
  return true;
}
