// The memo's settings, view data and view info: a text editor's settings
// with scroll bars, line breaks, tabs and word wrap.
#pragma once

#include "editors/textedit/texteditproperties.h"
#include "editors/textedit/texteditview.h"
#include "platform/controls/scrollbar.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Holds the memo's settings on top of a text editor's and names the classes that belong with them:
// the edit control, the view data and the view info. The edit works from these settings in place,
// while the view data derives text flags and margins from them and the view info draws the text,
// so a value can be shown without an edit window.
class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMemoProperties(TPersistent* owner);
  void Assign(TPersistent* source) override;

  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // The horizontal part of the alignment, as the memo publishes it.
  TAlignment HorzAlignment() { return Alignment()->Horz(); }
  // Changes the horizontal part alone; the top alignment set by the constructor stays.
  void SetHorzAlignment(TAlignment value) { Alignment()->SetHorz(value); }
  bool IsHorzAlignmentStored() const;

  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  bool IsMultiLine() const override { return true; }
  // Follows WantTabs, so with the starting values Tab is not claimed.
  bool WantsTabKey() const override { return FWantTabs; }
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  // Unless fullText, the first line only, at most 250 characters.
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;

private:
  // These four starting values must match the defaults published for TcxMemoProperties; if they
  // differ, a property left out of a stream as default reads back as something else.
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

// Adds no behaviour, just a class of its own to carry the published property list.
class TcxMemoProperties : public TcxCustomMemoProperties {
  DECLARE_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
};

class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void DrawText(TcxCanvas* canvas) override;
};

class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  uint32_t GetDrawTextFlags() const override;
  TRect GetTextMargins() const override;
};

}  // namespace tarnel::editors
