// The check box's view info and view data: the check's place, its look
// under the mouse and keys, and the size a check box needs.
#include "editors/checkbox/checkboxviewinfo.h"

#include <algorithm>
#include <memory>

#include "editors/checkbox/checkboxpainting.h"
#include "editors/painting/editorparts.h"
#include "editors/painting/textoutput.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- TcxCustomCheckBoxViewInfo ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCheckBoxViewInfo)

TcxCustomCheckBoxViewInfo::TcxCustomCheckBoxViewInfo() = default;
TcxCustomCheckBoxViewInfo::~TcxCustomCheckBoxViewInfo() = default;

// Takes over the look of the check, the two fields LooksLike compares, when the source is a check
// box view info. The base part is copied in either case.
void TcxCustomCheckBoxViewInfo::Assign(TcxContainerViewInfo* source) {
  if (auto* v = dynamic_cast<TcxCustomCheckBoxViewInfo*>(source)) {
    CheckBoxButtonState = v->CheckBoxButtonState;
    NativeCheckState = v->NativeCheckState;
  }
  TcxCustomTextEditViewInfo::Assign(source);
}

// Both rectangles are absolute, so they must move along with the base's or the check and the focus
// frame would stay behind.
void TcxCustomCheckBoxViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  OffsetRect(CheckBoxRect, dx, dy);
  OffsetRect(FocusRect, dx, dy);
}

// Decides whether the check needs repainting. Both fields come out of Calculate, so the two view
// infos must have been calculated before they are compared.
bool TcxCustomCheckBoxViewInfo::LooksLike(const TcxCustomCheckBoxViewInfo& other) const {
  return CheckBoxButtonState == other.CheckBoxButtonState && NativeCheckState == other.NativeCheckState;
}

TcxRegion* TcxCustomCheckBoxViewInfo::CreateRegion(TcxContainerViewInfo* old) {
  TcxRegion* region = TcxCustomTextEditViewInfo::CreateRegion(old);
  auto* o = dynamic_cast<TcxCustomCheckBoxViewInfo*>(old);
  // Without an old check box view info to compare with, the check counts as changed and its
  // rectangle joins the region.
  if (!o || !LooksLike(*o)) region->Combine(new TcxRegion(CheckBoxRect), rcmUnion);
  return region;
}

bool TcxCustomCheckBoxViewInfo::Repaint(TWinControl* control, TcxCustomEditViewInfo* old, const TRect& innerEditRect) {
  bool result = TcxCustomTextEditViewInfo::Repaint(control, old, innerEditRect);
  auto* o = dynamic_cast<TcxCustomCheckBoxViewInfo*>(old);
  // Unlike CreateRegion, an old view info of another type adds nothing here, and the base's answer
  // stands.
  if (o && !LooksLike(*o)) {
    cxInvalidateControlRect(control, CheckBoxRect, NeedsEraseBackground);
    result = true;
  }
  return result;
}

void TcxCustomCheckBoxViewInfo::Paint(TcxCanvas* canvas) { cxDrawCheckBox(canvas, this); }

// A check box offers no hint; the outputs are cleared so that the caller is not left with old
// values.
bool TcxCustomCheckBoxViewInfo::GetHintInfo(TcxCanvas*, const TPoint&, std::string& text, bool& isMultiLine,
                                            TRect& textRect) {
  text.clear();
  isMultiLine = false;
  textRect = {};
  return false;
}

// --- TcxCustomCheckBoxViewData ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCheckBoxViewData)

bool TcxCustomCheckBoxViewData::IsNativeCheck() const { return NativeStyle && dxOpenTheme(tckButton) != nullptr; }

// No frame around the whole editor: Calculate passes the border style on to the check through
// CheckBorderStyle.
TcxContainerBorderStyle TcxCustomCheckBoxViewData::GetContainerBorderStyle(int) const { return cbsNone; }

TcxTextFlags TcxCustomCheckBoxViewData::GetDrawTextFlags() const {
  // Right alignment moves only the check; the caption stays left-aligned in what remains. The
  // prefix flag lets an ampersand mark the access key, which is why GetContentSize strips such
  // characters before measuring.
  TcxTextFlags flags = (CheckAlignment() == taCenter ? cxtfAlignHCenter : cxtfAlignLeft) | cxtfShowPrefix;
  if (CheckBoxProperties()->MultiLine())
    flags |= cxtfAlignTop | cxtfNoClip | cxtfWordBreak;
  else
    flags |= cxtfSingleLine | cxtfAlignVCenter;
  return flags;
}

void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                          TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                          const TPoint& p) {
  auto* vi = dynamic_cast<TcxCustomCheckBoxViewInfo*>(viewInfo);
  if (!vi) throw EInvalidCast("check box view data: " + viewInfo->ClassName() + " is no check box view info");
  // Kept before anything is recalculated, because CalculateCheckBoxButtonState needs the previous
  // look to tell a press being held from a button dragged in.
  int before = vi->CheckBoxButtonState;
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, vi, shift, button, p);
  TcxCustomCheckBoxProperties* properties = CheckBoxProperties();
  vi->Alignment = CheckAlignment();
  vi->Text = properties->Caption();
  vi->Font = Style->Font();
  vi->InnerEditShown = true;
  vi->Selected = false;
  vi->TextFlags = GetDrawTextFlags();
  vi->CheckBorderStyle = cxEditBorderStyleForState(BorderStyle, vi->HotTrackState);
  // HasGlyph is asked first because Glyph() would create an empty glyph on first read.
  vi->Glyph = properties->HasGlyph() ? properties->Glyph() : nullptr;
  vi->GlyphCount = properties->GlyphCount();
  vi->FullFocusRect = properties->FullFocusRect();
  vi->NullStyle = properties->NullStyle();
  // The order matters from here: the size depends on the glyph fields and the placing on the
  // alignment set above, while the native state and focus rectangle worked out last need the
  // button state and TextRect.
  PlaceCheck(vi, cxGetCheckBoxSize(canvas, this, vi));
  CalculateCheckBoxButtonState(vi, shift, button, p, before);
  // Replaces the border colour the base calculation left, unless the style assigns one of its own.
  if (BorderStyle == ebsSingle && !Style->IsValueAssigned(csvBorderColor)) vi->BorderColor = clBtnShadow;
  vi->DrawParentBackground = !IsInplace && Edit && Edit->ParentBackground();
  cxCalculateCheckBoxViewInfo(canvas, this, vi);
}

// Places the check in the client area and gives the caption the rest, with a gap of 3. For a
// native 13 by 13 check in a standalone client area of 100 by 21, the check takes 0 to 13 across
// and 4 to 17 down, and the caption 16 to 98. Right-justified, the check starts at 87 and the
// caption ends at 84.
void TcxCustomCheckBoxViewData::PlaceCheck(TcxCustomCheckBoxViewInfo* vi, const TSize& check) {
  auto deflated = [](TRect r) {
    InflateRect(r, -2, -2);
    return r;
  };
  const TRect& client = vi->ClientRect;
  vi->TextRect = IsInplace ? client : deflated(client);
  // A standalone check that is not native keeps two pixels from the edges; GetContentSize adds 4
  // each way for this.
  TRect area = !IsInplace && !IsNativeCheck() ? deflated(client) : client;
  TRect& c = vi->CheckBoxRect;
  // A check too tall for the area starts at its top and runs over the bottom.
  c.Top = check.cy < area.Height() ? area.Top + (area.Height() - check.cy) / 2 : area.Top;
  c.Bottom = c.Top + check.cy;
  c.Left = area.Left;
  if (check.cx < area.Width()) {
    switch (vi->Alignment) {
    case taCenter:
      // A centred check leaves no room for the caption.
      c.Left = area.Left + (area.Width() - check.cx) / 2;
      vi->TextRect = {};
      break;
    case taRightJustify:
      c.Left = area.Right - check.cx;
      vi->TextRect.Right = c.Left - 3;
      break;
    default:
      vi->TextRect.Left = c.Left + check.cx + 3;
      break;
    }
  } else {
    // A check as wide as the area or wider stays at the left, without a caption.
    vi->TextRect = {};
  }
  c.Right = c.Left + check.cx;
  // In a narrow editor the gap can push one edge of the caption past the other; this makes the
  // width 0 instead of negative.
  if (vi->TextRect.Right < vi->TextRect.Left) vi->TextRect.Right = vi->TextRect.Left;
}

// The first match wins: disabled goes before a held Space, and Space before the mouse. The mouse
// counts anywhere in Bounds, so pointing at the caption lights the check too.
void TcxCustomCheckBoxViewData::CalculateCheckBoxButtonState(TcxCustomCheckBoxViewInfo* vi, TShiftState shift,
                                                             int button, const TPoint& p, int before) {
  bool designing = Edit ? Edit->IsDesigning() : IsDesigning;
  auto* box = dynamic_cast<TcxCustomCheckBox*>(Edit);
  if (!Enabled)
    vi->CheckBoxButtonState = cxCheckDisabled;
  else if (box && box->IsSpaceKeyHeld())
    vi->CheckBoxButtonState = cxCheckPressed;
  else if (designing || !PtInRect(Bounds, p))
    vi->CheckBoxButtonState = cxCheckNormal;
  else if (shift.Empty())
    vi->CheckBoxButtonState = cxCheckHot;
  else if (shift == TShiftState{ssLeft})
    vi->CheckBoxButtonState = button == 1 || before == cxCheckPressed ? cxCheckPressed : cxCheckNormal;
  else
    vi->CheckBoxButtonState = cxCheckNormal;
}

void TcxCustomCheckBoxViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue,
                                                     TcxCustomEditViewInfo* viewInfo) {
  // Sets only the state. The themed look follows from it in Calculate, so a new value shows there
  // only after another calculation.
  if (auto* vi = dynamic_cast<TcxCustomCheckBoxViewInfo*>(viewInfo))
    vi->State = CheckBoxProperties()->GetState(editValue);
}

TSize TcxCustomCheckBoxViewData::GetContentSize(TcxCanvas* canvas, const Variant&, const TcxEditSizeProperties&) {
  // A temporary view info holding just the glyph fields, which is what cxGetCheckBoxSize reads
  // from it.
  TcxCustomCheckBoxViewInfo sizing;
  TcxCustomCheckBoxProperties* properties = CheckBoxProperties();
  sizing.Glyph = properties->HasGlyph() ? properties->Glyph() : nullptr;
  sizing.GlyphCount = properties->GlyphCount();
  TSize check = cxGetCheckBoxSize(canvas, this, &sizing);
  if (!IsInplace && !IsNativeCheck()) {
    check.cx += 4;
    check.cy += 4;
  }
  // The caption as one row in the style's font; a centred check is
  // measured with a sample text.
  std::string caption = CheckAlignment() == taCenter ? std::string("Gg") : cxRemoveAccelChars(properties->Caption());
  canvas->SetFont(Style->Font());
  TSize text{canvas->TextWidth(caption), canvas->TextHeight("Zg")};
  // The 3 is the gap PlaceCheck leaves. A classic 13-pixel check with a caption 40 wide needs 17 +
  // 3 + 40 = 60; the height is that of the taller of the two.
  return {check.cx + 3 + text.cx, std::max(check.cy, text.cy)};
}

}  // namespace tarnel::editors
