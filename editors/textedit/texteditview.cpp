// Text editor view data and view info.
#include "editors/textedit/texteditview.h"

#include <algorithm>

#include "editors/core/customedit.h"
#include "editors/painting/editorparts.h"
#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- TcxCustomTextEditViewInfo ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTextEditViewInfo)

TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo() = default;
TcxCustomTextEditViewInfo::~TcxCustomTextEditViewInfo() = default;

// The cached rows move along with the rectangles, so a row cache that was valid before the move
// stays valid and nothing is measured again. The Text pointers of the rows lead into RowsText,
// which a move leaves alone.
void TcxCustomTextEditViewInfo::Offset(int dx, int dy) {
  TcxCustomEditViewInfo::Offset(dx, dy);
  OffsetRect(TextRect, dx, dy);
  OffsetRect(RowsRect, dx, dy);
  for (TcxTextRow& row : TextRows) {
    row.X += dx;
    row.Y += dy;
  }
}

void TcxCustomTextEditViewInfo::Paint(TcxCanvas* canvas) { cxDrawTextEdit(canvas, this); }

void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* canvas) { cxDrawTextEditText(canvas, this); }

// Finds out whether some of the text is cut off by breaking it into rows again in a nearly
// unlimited rectangle and comparing the result with TextRect. If the point lies outside the text,
// the text is empty or everything fits, it returns false and leaves the output parameters as they
// were.
bool TcxCustomTextEditViewInfo::GetHintInfo(TcxCanvas* canvas, const TPoint& p, std::string& text, bool& isMultiLine,
                                            TRect& textRect) {
  TRect area = TextRect;
  if (!PtInRect(area, p) || Text.empty()) return false;
  if (Font) canvas->SetFont(Font);
  HDC dc = canvas->GetHandle();
  HGDIOBJ oldFont = SelectObject(dc, canvas->GetFont()->Handle());
  // Only the extent of the rows matters here, not where they sit vertically, so the vertical
  // alignment bits are dropped.
  uint32_t flags = TextFlags & ~cxtoVertMask;
  bool singleLine = flags & cxtoSingleLine;
  TRect layout = TextRect;
  // A bottom of 268435456 keeps the height of the editor from limiting the layout. A single line
  // gets the same room to the right, while multi-line text still breaks at the real width.
  layout.Bottom = 1 << 28;
  if (singleLine) layout.Right = 1 << 28;
  std::wstring wide = Utf8ToWide(Text);
  TcxTextParams params;
  cxMakeTextParams(dc, flags, params);
  TcxTextRows rows;
  bool complete = cxMakeTextRows(dc, wide, layout, MaxRowCount, rows, params);
  // The row limit counts here whatever the alignment: rows past it are
  // text the editor does not show.
  bool wanted = !complete || (MaxRowCount > 0 && static_cast<int>(rows.size()) > MaxRowCount);
  int bottom = TextRect.Top;
  // Adds up the row heights from the top of the text and stops at the first row that does not fit.
  // With a top of 2, a bottom of 30 and rows 13 high, the rows end at 15, 28 and 41, so the third
  // one asks for the hint. Trailing spaces are left out of the width, since losing them hides
  // nothing.
  for (const TcxTextRow& row : rows) {
    if (wanted) break;
    int length = row.Length;
    while (length > 0 && row.Text[length - 1] == L' ') --length;
    TSize size = cxGetTextExtent(dc, std::wstring_view(row.Text, static_cast<size_t>(length)), length, false);
    bottom += params.RowHeight;
    wanted = size.cx > TextRect.Width() || TextRect.Left + size.cx > area.Right || bottom > area.Bottom;
  }
  // The old font goes back into the device context before either return below.
  SelectObject(dc, oldFont);
  if (!wanted) return false;
  text = Text;
  textRect = TextRect;
  // The caller receives the rectangle relative to the top left corner of the editor, not in the
  // coordinates of Bounds.
  OffsetRect(textRect, -Bounds.Left, -Bounds.Top);
  isMultiLine = !singleLine;
  return true;
}

// --- TcxCustomTextEditViewData ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTextEditViewData)

void TcxCustomTextEditViewData::CacheStyleAndProperties() {
  TcxCustomEditViewData::CacheStyleAndProperties();
  DrawsDataDisplayText = Properties->IsValueFormattedByProvider();
}

// An edit that is missing or of another class fails the cast and counts as not showing its inner
// edit.
bool TcxCustomTextEditViewData::IsInnerEditShown() const {
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
  return edit && InnerEdit && edit->ShowsInnerEdit();
}

// Left and top alignment have no flag of their own; they are what remains when none of the four
// alignment tests matches.
uint32_t TcxCustomTextEditViewData::GetDrawTextFlags() const {
  uint32_t flags = cxtoNoLeftExceed | cxtoNoTopExceed | cxtoSingleLine;
  if (HorzAlignment == taRightJustify) flags |= cxtoRight;
  if (HorzAlignment == taCenter) flags |= cxtoCenterHorz;
  if (VertAlignment == taBottomJustify) flags |= cxtoBottom;
  if (VertAlignment == taVCenter) flags |= cxtoCenterVert;
  return flags;
}

TRect TcxCustomTextEditViewData::GetTextMargins() const {
  TRect margins = cxGetTextEditTextMargins(HorzAlignment, IsInplace);
  TcxEditEditingStyle style = TextProperties()->GetEditingStyle();
  if (!IsInplace && (style == esFixedList || style == esNoEdit)) {
    // Standalone editors without a typing area get their text one pixel further right. Top-aligned
    // text also moves down one pixel: margins of 2 and 2 become 3 and 1, so the height left for
    // the text stays the same.
    margins.Left += 1;
    if (VertAlignment == taTopJustify) {
      margins.Top += 1;
      margins.Bottom -= 1;
    }
  }
  return margins;
}

void TcxCustomTextEditViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                          TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                          const TPoint& p) {
  // The inherited calculation has to come first: it produces the ClientRect that TextRect is cut
  // from, and it sets InnerEditShown by a simpler test that is replaced below. The view info must
  // be a TcxCustomTextEditViewInfo, because the cast is unchecked.
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(viewInfo);
  vi->DrawSelected = false;
  vi->EditingStyle = TextProperties()->GetEditingStyle();
  vi->InnerEditShown = IsInnerEditShown();
  vi->IsEditPopupOpen = Edit && Edit->HasPopupWindow();
  TRect margins = GetTextMargins();
  vi->TextRect = vi->ClientRect;
  vi->TextRect.Left += margins.Left;
  vi->TextRect.Top += margins.Top;
  vi->TextRect.Right -= margins.Right;
  vi->TextRect.Bottom -= margins.Bottom;
  vi->MaxRowCount = MaxRowCount;
  // The rectangle and the row limit may have changed, so rows broken earlier no longer count. The
  // flags come last, when the view info already holds its new geometry.
  vi->InvalidateRows();
  PrepareTextFlags(canvas, vi);
}

void TcxCustomTextEditViewData::PrepareTextFlags(TcxCanvas* canvas, TcxCustomTextEditViewInfo* vi) {
  // Multi-row flags are computed only for a single-line editor whose capabilities include bit 2
  // and whose paint options ask for several rows. Otherwise the alignment flags are enough. The
  // ellipsis is added afterwards and so applies in both cases.
  if (!TextProperties()->IsMultiLine() && (Properties->GetEditCapabilities() & 2) && (PaintOptions & cxEditPaintMultiRow))
    cxCalculateTextEditTextFlags(canvas, this, vi);
  else
    vi->TextFlags = GetDrawTextFlags();
  if (PaintOptions & cxEditPaintEndEllipsis) vi->TextFlags |= cxtoEndEllipsis;
  vi->ComboBoxStyle = UsesComboBoxLook();
}

void TcxCustomTextEditViewData::DisplayValueToDrawText(const Variant& displayValue, TcxCustomTextEditViewInfo* vi) {
  TextProperties()->DisplayValueToDisplayText(displayValue, vi->Text);
}

void TcxCustomTextEditViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue,
                                                     TcxCustomEditViewInfo* viewInfo) {
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(viewInfo);
  if (editValue.VType() == varString &&
      (DrawsDataDisplayText || TextProperties()->ClassType() == &TcxTextEditProperties::StaticClass())) {
    // The data's own text, as every cell of a grid column brings it: read
    // in place instead of copied twice on its way to the drawn text. The
    // plain text editor's display value of a string is that string whether
    // or not it is valid (case and password character come with the drawn
    // text), so it skips the round trip through display values too.
    DisplayValueToDrawText(editValue, vi);
  } else {
    // Other values go through a display value first: the plain text of the value if the provider
    // formats it, or else the conversion of the properties, which also depends on the focus.
    Variant display = DrawsDataDisplayText ? Variant(cxVarToEditText(editValue))
                                           : TextProperties()->EditValueToDisplayValue(editValue, Focused);
    DisplayValueToDrawText(display, vi);
  }
  // The selection starts out empty because the view info may still hold that of an earlier value.
  // It is taken from the edit only while the edit has the focus or its properties keep the
  // selection visible.
  vi->SelStart = 0;
  vi->SelLength = 0;
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
  if (edit && (edit->ContainsFocus() || !TextProperties()->HideSelection())) {
    vi->SelStart = edit->SelStart();
    vi->SelLength = edit->SelLength();
  }
  if (vi->SelLength > 0) {
    vi->SelTextColor = clHighlightText;
    vi->SelBackgroundColor = clHighlight;
  }
  // The text and the selection are both new, so the cached rows must be built again.
  vi->InvalidateRows();
}

// Measures the display text of the given value, so no view info has to be filled first. The flags
// are the plain ones from GetDrawTextFlags, without the multi-row or ellipsis additions of
// PrepareTextFlags.
TSize TcxCustomTextEditViewData::GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                                                const TcxEditSizeProperties& sizeProperties) {
  std::string text = TextProperties()->GetDisplayText(editValue);
  return cxGetTextEditContentSize(canvas, this, text, true, sizeProperties, GetDrawTextFlags());
}

TRect TcxCustomTextEditViewData::GetButtonsAndClientExtent(TcxCustomEditViewInfo* viewInfo) const {
  TRect extent = TcxCustomEditViewData::GetButtonsAndClientExtent(viewInfo);
  // A standalone editor with the combo box look gives up one more pixel on the right, but only
  // when the theme for it can really be opened.
  if (!IsInplace && UsesComboBoxLook() && Style->LookAndFeel()->NativeStyle() && dxOpenTheme(tckComboBox))
    extent.Right += 1;
  return extent;
}

}  // namespace tarnel::editors
