// Memo settings and view.
#include "editors/memo/memoproperties.h"

#include "editors/memo/memo.h"
#include "editors/painting/editorparts.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/textedit/texteditpainting.h"
#include "platform/rtl/strings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Implements the memo's settings and the view classes that show a memo's value without an edit
// window. The setters for bars, line breaks, tabs and wrapping ignore an unchanged value and
// otherwise end in Changed, and Assign runs them inside one update block. The published list ties
// property names to these accessors for streaming. For drawing, the view data turns the settings
// into text flags and margins, and the view info paints the text.
IMPLEMENT_CLASS(TcxCustomMemoProperties)

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* owner) : TcxCustomTextEditProperties(owner) {
  Alignment()->SetVert(taTopJustify);
  // Must agree with the false published as AutoSelect's default below, since a value equal to its
  // default is left out when streaming.
  SetAutoSelect(false);
}

void TcxCustomMemoProperties::Assign(TPersistent* source) {
  // Null when the source is of another kind; then just the inherited Assign applies and the memo's
  // own four settings stay as they are.
  auto* p = dynamic_cast<TcxCustomMemoProperties*>(source);
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(source);
    if (p) {
      SetScrollBars(p->ScrollBars());
      SetWantReturns(p->WantReturns());
      SetWantTabs(p->WantTabs());
      SetWordWrap(p->WordWrap());
    }
  } catch (...) {
    // Both paths call EndUpdate to balance BeginUpdate; the failing one passes false and lets the
    // exception go on.
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomMemoProperties::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  Changed();
}

void TcxCustomMemoProperties::SetWantReturns(bool value) {
  if (value == FWantReturns) return;
  FWantReturns = value;
  Changed();
}

void TcxCustomMemoProperties::SetWantTabs(bool value) {
  if (value == FWantTabs) return;
  FWantTabs = value;
  Changed();
}

void TcxCustomMemoProperties::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  Changed();
}

bool TcxCustomMemoProperties::IsHorzAlignmentStored() const {
  // The horizontal alignment is written out when it was assigned explicitly, which is why the
  // property is published without a default.
  return const_cast<TcxCustomMemoProperties*>(this)->AssignedAlignment()->IsHorzAssigned();
}

TClass TcxCustomMemoProperties::GetEditClass() const { return &TcxMemo::StaticClass(); }

TClass TcxCustomMemoProperties::GetViewDataClass() const { return &TcxCustomMemoViewData::StaticClass(); }

TClass TcxCustomMemoProperties::GetViewInfoClass() const { return &TcxCustomMemoViewInfo::StaticClass(); }

TcxDataEditValueSource TcxCustomMemoProperties::GetDataValueSource(bool) const {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // Without a provider, or with one whose field is not a blob, the text is used.
  return provider && provider->IsBlob() ? evsValue : evsText;
}

std::string TcxCustomMemoProperties::GetDisplayText(const Variant& editValue, bool fullText) {
  std::string text = TcxCustomTextEditProperties::GetDisplayText(editValue, fullText);
  if (fullText) return text;
  // Either break character ends the line: "first\r\nsecond" is cut at index 5 to "first", and a
  // text that begins with a break gives an empty string.
  size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string::npos) text.resize(lineEnd);
  // The limit counts characters while resize counts bytes, so the index is converted first. With
  // 300 two-byte letters the cut falls at byte 500, never inside a letter.
  if (Utf8Length(text) > 250) text.resize(Utf8ByteIndex(text, 250));
  return text;
}

IMPLEMENT_PUBLISHED_CLASS(TcxMemoProperties) {
  using P = TcxCustomMemoProperties;
  using T = TcxCustomTextEditProperties;
  p.Property("Alignment", &P::HorzAlignment, &P::SetHorzAlignment).NoDefault().Stored(&P::IsHorzAlignmentStored);
  p.Property("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(false);
  p.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  p.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  p.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).NoDefault().Stored(&T::IsMaxLengthStored);
  p.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("ScrollBars", &P::ScrollBars, &P::SetScrollBars).Default(ssNone);
  p.Property("WantReturns", &P::WantReturns, &P::SetWantReturns).Default(true);
  p.Property("WantTabs", &P::WantTabs, &P::SetWantTabs).Default(false);
  p.Property("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(true);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged", "OnValidate"});
}

// --- View -------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomMemoViewInfo)

void TcxCustomMemoViewInfo::DrawText(TcxCanvas* canvas) { cxDrawMemoText(canvas, this); }

IMPLEMENT_CLASS(TcxCustomMemoViewData)

uint32_t TcxCustomMemoViewData::GetDrawTextFlags() const {
  auto* properties = static_cast<TcxCustomMemoProperties*>(Properties);
  uint32_t flags = cxtoFullRowsOnly | cxtoNoLeftExceed;
  TScrollStyle bars = properties->ScrollBars();
  // A horizontal bar turns wrapping off even when WordWrap is set: ssVertical keeps the break
  // flags, ssBoth drops them.
  if (properties->WordWrap() && bars != ssHorizontal && bars != ssBoth) flags |= cxtoWordBreak | cxtoCharBreak;
  if (HorzAlignment == taRightJustify) flags |= cxtoRight;
  if (HorzAlignment == taCenter) flags |= cxtoCenterHorz;
  return flags;
}

TRect TcxCustomMemoViewData::GetTextMargins() const { return cxGetMemoTextMargins(HorzAlignment); }

}  // namespace tarnel::editors
