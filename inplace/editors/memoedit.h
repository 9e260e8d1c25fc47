// The multi-line text editor and the line list that reads and writes its
// rich edit window directly.
#pragma once

#include <memory>
#include <string>

#include "inplace/editors/textedit.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/scrollbar.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TdxInplaceMemoEdit;

// The memo's lines as the window holds them; empty while there is no window.
class TdxMemoStrings : public TStrings {
public:
  explicit TdxMemoStrings(TdxInplaceMemoEdit* memo) : FMemo(memo) {}
  void Clear() override;
  void Delete(int index) override;
  // At the start of line `index`; past the last line, appended after it
  // when that line has text.
  void Insert(int index, const std::string& s) override;
  // Switches the window's change notices (EN_CHANGE) on or off.
  void SetChangeNotification(bool enabled);

protected:
  // A line whole, whatever its length; raises EStringListError for an
  // index that is no line.
  std::string Get(int index) const override;
  int GetCount() const override;
  void Put(int index, const std::string& s) override;
  std::string GetTextStr() const override;
  // Raises EInvalidOperation when the window refuses the text.
  void SetTextStr(const std::string& value) override;
  void SetUpdateState(bool updating) override;

private:
  HWND Window() const;
  int LineStart(int index) const;
  int LineLength(int start) const;
  void ReplaceRange(int start, int stop, const std::wstring& text) const;
  TdxInplaceMemoEdit* FMemo;
};

class TdxInplaceMemoEdit : public TdxInplaceTextEdit {
  DECLARE_CLASS(TdxInplaceMemoEdit, TdxInplaceTextEdit)
public:
  explicit TdxInplaceMemoEdit(TComponent* owner);
  ~TdxInplaceMemoEdit() override;

  TdxMemoStrings* Lines() const { return FLines.get(); }
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }

  void Loaded() override;
  bool DrawsWhenInactive() override { return false; }
  void SelectAll() override;
  TdxEditViewData* CreateViewData(bool fromData) override;
  void GetDrawValue(Variant& value, bool fromData) override;
  bool WantsTabKey() override { return FWantTabs; }

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

private:
  void WMGetDlgCode(TMessage& m);
  void WMKeyDown(TMessage& m);
  void WMSetText(TMessage& m);
  void Recreate();

  bool FHideScrollBars = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FClearing = false;
  std::unique_ptr<TdxMemoStrings> FLines;
};

}  // namespace tarnel::inplace
