// The common dialogs: open and save a file, open and save a picture, and
// choose a colour, over a replaceable dialog service. The default shows the
// system's modal dialogs; tests answer them through TScriptedDialogs
// without a modal loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/services.h"
#include "platform/rtl/sets.h"

class TStrings;

enum TOpenOption : uint8_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;
DECLARE_ENUM_INFO(TOpenOption)

enum TColorDialogOption : uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption>;
DECLARE_ENUM_INFO(TColorDialogOption)

// What an open or save dialog is asked, and what it answers.
struct TFileDialogRequest {
  bool Save = false;
  void* Owner = nullptr;  // an HWND; null for none
  std::string Title;
  // "Text files (*.txt)|*.txt|All files (*.*)|*.*": descriptions and
  // masks in pairs.
  std::string Filter;
  int FilterIndex = 1;  // counts from 1
  std::string DefaultExt;  // without the dot
  std::string InitialDir;
  TOpenOptions Options;
  // In: the name the dialog starts with. Out: the chosen file (the first
  // one of several), and all chosen files with their paths.
  std::string FileName;
  std::vector<std::string> Files;
};

// What a colour dialog is asked, and what it answers.
struct TColorDialogRequest {
  void* Owner = nullptr;
  TColor Color = clBlack;
  std::array<TColor, 16> CustomColors{};
  TColorDialogOptions Options;
};

// Runs the dialogs. Each answers true when the user chose, false when he
// cancelled; the default raises EInvalidOperation when the system could
// not show the dialog.
class TDialogService {
public:
  virtual ~TDialogService() = default;
  virtual bool ExecuteFile(TFileDialogRequest& request) = 0;
  virtual bool ExecuteColor(TColorDialogRequest& request) = 0;
};

template <> TDialogService& Service<TDialogService>();
template <> TDialogService* SetService<TDialogService>(TDialogService*);

// Answers dialogs through the handlers a test sets (none: cancelled) and
// keeps every request as it was asked, for the lifetime of the object.
class TScriptedDialogs : public TDialogService {
public:
  TScriptedDialogs() : FGuard(*this) {}
  bool ExecuteFile(TFileDialogRequest& request) override;
  bool ExecuteColor(TColorDialogRequest& request) override;

  std::function<bool(TFileDialogRequest&)> OnFile;
  std::function<bool(TColorDialogRequest&)> OnColor;
  std::vector<TFileDialogRequest> FileRequests;
  std::vector<TColorDialogRequest> ColorRequests;

private:
  TServiceOverride<TDialogService> FGuard;
};

// A dialog component: set it up, then Execute, which answers whether the
// user chose. The dialog's owner window is the active window of the thread.
class TCommonDialog : public TComponent {
  DECLARE_CLASS(TCommonDialog, TComponent)
public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute() = 0;
};

// Choosing a file to open. A filter with a description and no mask, or a
// FilterIndex below 1, raises EInvalidOperation naming the dialog when it
// is executed.
class TOpenDialog : public TCommonDialog {
  DECLARE_CLASS(TOpenDialog, TCommonDialog)
public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  bool Execute() override;

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& value) { FFileName = value; }
  // The chosen files (one unless ofAllowMultiSelect).
  TStrings* Files() const { return FFiles.get(); }
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& value) { FFilter = value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int value) { FFilterIndex = value; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& value) { FDefaultExt = value; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& value) { FInitialDir = value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value) { FTitle = value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions value) { FOptions = value; }

protected:
  virtual bool IsSave() const { return false; }

private:
  void CheckFilter() const;
  std::string FFileName;
  std::unique_ptr<TStrings> FFiles;
  std::string FFilter;
  int FFilterIndex = 1;
  std::string FDefaultExt;
  std::string FInitialDir;
  std::string FTitle;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

// Choosing a file to save to.
class TSaveDialog : public TOpenDialog {
  DECLARE_CLASS(TSaveDialog, TOpenDialog)
public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

protected:
  bool IsSave() const override { return true; }
};

// Open and save dialogs whose filter starts as every picture format the
// program reads (GraphicFilter).
class TOpenPictureDialog : public TOpenDialog {
  DECLARE_CLASS(TOpenPictureDialog, TOpenDialog)
public:
  explicit TOpenPictureDialog(TComponent* owner);
};

class TSavePictureDialog : public TOpenPictureDialog {
  DECLARE_CLASS(TSavePictureDialog, TOpenPictureDialog)
public:
  explicit TSavePictureDialog(TComponent* owner) : TOpenPictureDialog(owner) {}

protected:
  bool IsSave() const override { return true; }
};

// Choosing a colour; the custom colours are kept from one showing to the
// next (clWhite where none was chosen).
class TColorDialog : public TCommonDialog {
  DECLARE_CLASS(TColorDialog, TCommonDialog)
public:
  explicit TColorDialog(TComponent* owner);
  bool Execute() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  const std::array<TColor, 16>& CustomColors() const { return FCustomColors; }
  void SetCustomColors(const std::array<TColor, 16>& value) { FCustomColors = value; }
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions value) { FOptions = value; }

private:
  TColor FColor = clBlack;
  std::array<TColor, 16> FCustomColors;
  TColorDialogOptions FOptions;
};

namespace dialogs_detail {
// "a|b|c|d" as the system's list of strings, each ended by a zero and the
// list by another; false for an odd number of parts or an empty part.
bool FilterList(const std::string& filter, std::wstring& list);
// A multiple choice as the system answers it ("folder", zero, "name",
// zero, ..., zero, zero) or a single path: the files with their paths.
std::vector<std::string> ChosenFiles(const std::wstring& answer);
} // namespace dialogs_detail
