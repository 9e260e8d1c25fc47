// The check editor.
#include "inplace/editors/checkedit.h"

#include <algorithm>

#include "inplace/drawing/checkglyph.h"
#include "inplace/drawing/textdrawing.h"
#include "inplace/styles/checkeditstyle.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps a three-state value in FState and paints it as a box, with the caption beside it unless
// the alignment is taCenter. Space and the left button first set only FPressed, which changes the
// look; the release then calls Toggle, which goes through SetState and Click to DoChange.
// SetEditValue takes the same SetState path with FInternalChanging set, so Click stays silent. For
// painting, CreateViewData copies the settings into a view data object that Draw works from.
// Drawing, measuring and repainting share CalcCheckRect, so they agree on where the box lies.
IMPLEMENT_ENUM_INFO(TdxCheckBoxState, "cbsUnchecked", "cbsChecked", "cbsGrayed")
IMPLEMENT_ENUM_INFO(TdxShowNullFieldStyle, "nsUnchecked", "nsInactive", "nsGrayedChecked")
IMPLEMENT_CLASS(TdxCheckEditViewData)

IMPLEMENT_PUBLISHED_CLASS(TdxInplaceCheckEdit) {
  // A handler listed here gets the message in place of the base class, so each one hands it on
  // itself with DispatchFrom where the base must see it too.
  p.Message<&TdxInplaceCheckEdit::WMCancelMode>(WM_CANCELMODE);
  p.Message<&TdxInplaceCheckEdit::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TdxInplaceCheckEdit::CMDialogChar>(CM_DIALOGCHAR);
  p.Message<&TdxInplaceCheckEdit::CMTextChanged>(CM_TEXTCHANGED);
}

namespace {
// Null and empty values count as unchecked, so a field without data shows an empty box, not a
// grayed one. An integer outside 0..2 throws before the cast, so no invalid enum value reaches
// FState or the glyph cell arithmetic in Draw.
TdxCheckBoxState StateOfValue(const Variant& value) {
  if (VarIsNull(value) || VarIsEmpty(value)) return cbsUnchecked;
  const int n = value.AsInteger();
  if (n < cbsUnchecked || n > cbsGrayed)
    throw EdxEditInvalidInput("check state " + std::to_string(n) + " is out of range 0..2");
  return static_cast<TdxCheckBoxState>(n);
}

// The DFC_BUTTON state bits of a check box.
UINT CheckFrameState(bool enabled, TdxCheckBoxState state, TdxShowNullFieldStyle nullStyle, bool pressed) {
  // A disabled box ignores both the null style and the pressed look: checked and grayed give the
  // same flags, and only unchecked differs.
  if (!enabled)
    return state == cbsUnchecked ? DFCS_BUTTON3STATE | DFCS_INACTIVE | DFCS_PUSHED
                                 : DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_PUSHED;
  UINT flags = 0;
  if (state == cbsChecked) flags = DFCS_CHECKED;
  // With nsUnchecked neither flag is added, so the grayed state is drawn as a bare three-state
  // button. For example, grayed with nsGrayedChecked and pressed gives DFCS_BUTTON3STATE,
  // DFCS_CHECKED and DFCS_PUSHED together.
  if (state == cbsGrayed) {
    flags = DFCS_BUTTON3STATE;
    if (nullStyle == nsInactive) flags |= DFCS_INACTIVE;
    if (nullStyle == nsGrayedChecked) flags |= DFCS_CHECKED;
  }
  if (pressed) flags |= DFCS_PUSHED;
  return flags;
}

// The clip region of a device context, put back by the destructor.
class TClipGuard {
public:
  explicit TClipGuard(HDC dc) : FDC(dc), FSaved(CreateRectRgn(0, 0, 0, 0)) {
    // GetClipRgn fills an existing region, hence the empty one made above, and returns 1 only when
    // the context has a clip region. Otherwise the null handle records that there was none.
    if (GetClipRgn(dc, FSaved) != 1) {
      DeleteObject(FSaved);
      FSaved = nullptr;
    }
  }
  ~TClipGuard() {
    // SelectClipRgn works on a copy, so the saved region is still owned here and has to be
    // deleted. A null handle removes the clipping altogether, which matches a context that had
    // none.
    SelectClipRgn(FDC, FSaved);
    if (FSaved) DeleteObject(FSaved);
  }
  // A copy would restore the clipping twice and delete the same region twice.
  TClipGuard(const TClipGuard&) = delete;
  TClipGuard& operator=(const TClipGuard&) = delete;

private:
  HDC FDC;
  HRGN FSaved;
};
} // namespace

// For a 13 x 13 box in a content area of (0, 0, 100, 20), taCenter gives the box (43, 3, 56, 16)
// and leaves the content as it was. Left alignment gives the box (2, 3, 15, 16) and a caption area
// from x = 18 to 98; taRightJustify gives the box (85, 3, 98, 16) and a caption area from 2 to 82.
void CalcCheckRect(int width, int height, TRect& glyphRect, TRect& contentRect, TAlignment alignment) {
  if (alignment == taCenter) {
    const int left = (contentRect.Left + contentRect.Right - width) / 2;
    const int top = (contentRect.Top + contentRect.Bottom - height) / 2;
    glyphRect = Rect(left, top, left + width, top + height);
    return;
  }
  // The inset changes the caller's rectangle too, so the caption area also loses 2 pixels at top
  // and bottom; GetEditHeight adds these 4 back.
  InflateRect(contentRect, -2, -2);
  const int top = (contentRect.Top + contentRect.Bottom - height) / 2;
  if (alignment == taRightJustify) {
    glyphRect = Rect(contentRect.Right - width, top, contentRect.Right, top + height);
    contentRect.Right -= width + 3;
  } else {
    glyphRect = Rect(contentRect.Left, top, contentRect.Left + width, top + height);
    contentRect.Left += width + 3;
  }
}

TdxInplaceCheckEdit::TdxInplaceCheckEdit(TComponent* owner) : TdxInplaceEdit(owner) {
  // This sets the whole style set instead of adding to the one the base class left.
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

TdxInplaceCheckEdit::~TdxInplaceCheckEdit() = default;

TClass TdxInplaceCheckEdit::GetEditStyleClass() const { return &TdxCheckEditStyle::StaticClass(); }

// --- State -------------------------------------------------------------------------------------

void TdxInplaceCheckEdit::Toggle() {
  if (!CanModify()) return;
  // With FAllowGrayed on, repeated calls run through 0, 2, 1 and back to 0. With it off, a grayed
  // value that came from SetEditValue still moves on to checked, but the cycle then stays between
  // 0 and 1.
  switch (FState) {
  case cbsUnchecked: SetState(FAllowGrayed ? cbsGrayed : cbsChecked); break;
  case cbsChecked: SetState(cbsUnchecked); break;
  case cbsGrayed: SetState(cbsChecked); break;
  }
  // Click and DoChange have already run inside SetState at this point.
  SetModified(true);
}

// An equal value returns at once, so it neither repaints nor fires Click. FState is set before
// Click, so a handler that reads the state sees the new one.
void TdxInplaceCheckEdit::SetState(TdxCheckBoxState value) {
  if (value == FState) return;
  FState = value;
  InvalidateGlyph();
  if (!ComponentState().Contains(csLoading)) Click();
}

// SetState calls this for each change outside loading, so the early return is what keeps
// SetEditValue from being reported as a click or a change by the user.
void TdxInplaceCheckEdit::Click() {
  if (FInternalChanging) return;
  TdxInplaceEdit::Click();
  DoChange();
}

void TdxInplaceCheckEdit::SetEditValue(const Variant& value) {
  // Converted before anything is touched: a value out of range throws here and leaves the state,
  // the modified flag and FInternalChanging as they were.
  const TdxCheckBoxState state = StateOfValue(value);
  const bool modified = GetModified();
  FInternalChanging = true;
  // The destructor puts both flags back on leaving the scope, also when SetState throws. The
  // modified flag returns to what it was before the call, so loading a value neither marks nor
  // clears an edit.
  struct TRestore {
    TdxInplaceCheckEdit* Edit;
    bool Modified;
    ~TRestore() {
      Edit->FInternalChanging = false;
      Edit->SetModified(Modified);
    }
  } restore{this, modified};
  SetState(state);
}

bool TdxInplaceCheckEdit::RestoreStartValue() {
  // Going through SetEditValue puts the state back without a Click or DoChange.
  SetEditValue(Variant(static_cast<int>(FStartState)));
  return true;
}

void TdxInplaceCheckEdit::GetDrawValue(Variant& value, bool) { value = Variant(static_cast<int>(FState)); }
void TdxInplaceCheckEdit::GetEditValue(Variant& value) { value = Variant(static_cast<int>(FState)); }

TBitmap* TdxInplaceCheckEdit::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

void TdxInplaceCheckEdit::SetGlyph(TBitmap* value) {
  if (!value) FGlyph.reset();
  else Glyph()->Assign(value);
  // The glyph can change the size of the box, and with it the caption area and the height, so a
  // repaint alone is not enough.
  LayoutChanged();
}

void TdxInplaceCheckEdit::SetGlyphCount(int value) {
  if (value == FGlyphCount) return;
  FGlyphCount = value;
  // Without a glyph the count has no effect on the layout; it is just kept for a later one.
  if (FGlyph) LayoutChanged();
}

void TdxInplaceCheckEdit::SetShowNullFieldStyle(TdxShowNullFieldStyle value) {
  if (value == FShowNullFieldStyle) return;
  FShowNullFieldStyle = value;
  InvalidateGlyph();
}

void TdxInplaceCheckEdit::SetFullFocusRect(bool value) {
  if (value == FFullFocusRect) return;
  FFullFocusRect = value;
  Invalidate();
}

void TdxInplaceCheckEdit::SetMultiLine(bool value) {
  if (value == FMultiLine) return;
  FMultiLine = value;
  LayoutChanged();
}

void TdxInplaceCheckEdit::InvalidateGlyph() {
  // Without a window there is nothing to repaint.
  if (!HandleAllocated()) return;
  int w, h;
  // Reads FGlyph directly, since Glyph() would create an empty bitmap just by being asked. The
  // size and position are worked out as in Draw, so the invalidated area follows the painted box.
  dxCalcCheckGlyphSize(FGlyph.get(), FGlyphCount, w, h);
  TRect client = GetClientRect(), glyph;
  CalcCheckRect(w, h, glyph, client, Alignment());
  RECT r{glyph.Left, glyph.Top, glyph.Right, glyph.Bottom};
  InvalidateRect(Handle(), &r, FALSE);
}

// --- Painting ------------------------------------------------------------------------------------

TdxEditViewData* TdxInplaceCheckEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceEdit::CreateViewData(fromData);
  // Draw reads 3 as word wrap; another value centres the caption vertically.
  viewData->VertPlacement = FMultiLine ? 3 : 1;
  viewData->Alignment = Alignment();
  if (auto* data = dynamic_cast<TdxCheckEditViewData*>(viewData)) {
    data->Caption = GetText();
    data->FocusRectHugsText = !FFullFocusRect;
    // A plain pointer into the editor: it dangles once SetGlyph(nullptr) frees the bitmap, so view
    // data must not be used beyond that.
    data->Glyph = FGlyph.get();
    data->GlyphCount = FGlyphCount;
    data->NullStyle = FShowNullFieldStyle;
    data->Pressed = FPressed;
  }
  return viewData;
}

bool TdxInplaceCheckEdit::Draw(HDC dc, const TRect& r, bool, TdxEditViewData* viewData) {
  // View data of another class is accepted: it gives no glyph, an empty caption, the
  // nsGrayedChecked look and an unpressed box.
  auto* data = dynamic_cast<TdxCheckEditViewData*>(viewData);
  TBitmap* glyph = data ? data->Glyph : nullptr;
  const int glyphCount = data ? data->GlyphCount : 0;
  int w, h;
  const bool useGlyph = dxCalcCheckGlyphSize(glyph, glyphCount, w, h);
  // Measuring ends here, before anything is painted, and reports one line as high as the box.
  if (viewData->MeasureOnly) {
    viewData->LineCount = 1;
    viewData->LineHeight = h;
    return true;
  }
  TRect content = r, glyphRect;
  CalcCheckRect(w, h, glyphRect, content, viewData->Alignment);

  namespace F = dxDrawTextFlags;
  if (viewData->Alignment != taCenter) {
    const std::string caption = data ? data->Caption : std::string();
    uint16_t flags = (viewData->VertPlacement == 3 ? F::WordWrap : F::VertCenter) | F::Prefix;
    if (viewData->Focused) flags |= F::FocusRect;
    // The focus rectangle hugs the caption unless FullFocusRect was set when the view data was
    // made.
    if (!data || data->FocusRectHugsText) flags |= F::FocusRectOnText;
    if (viewData->Transparent) flags |= F::Transparent;
    if (viewData->Enabled) {
      dxDrawText(dc, caption, nullptr, viewData->TextColor, viewData->BkColor, viewData->Font, viewData->Brush, flags,
                 content, r);
    } else {
      // Disabled text is embossed: a highlight copy one pixel right and down, then the
      // shadow-coloured text over it. The second pass has to be transparent, or its background
      // would wipe out the highlight.
      TRect raised = content;
      OffsetRect(raised, 1, 1);
      dxDrawText(dc, caption, nullptr, GetSysColor(COLOR_BTNHIGHLIGHT), viewData->BkColor, viewData->Font,
                 viewData->Brush, flags, raised, r);
      dxDrawText(dc, caption, nullptr, GetSysColor(COLOR_BTNSHADOW), viewData->BkColor, viewData->Font,
                 viewData->Brush, flags | F::Transparent, content, r);
    }
  } else if (!viewData->Transparent) {
    // A centred box has no caption, so no dxDrawText call paints the background and it is filled
    // here.
    RECT fill{r.Left, r.Top, r.Right, r.Bottom};
    FillRect(dc, &fill, viewData->Brush);
  }

  const TdxCheckBoxState state = StateOfValue(viewData->Value);
  const bool pressed = data && data->Pressed;
  if (useGlyph) {
    // Cells 0 to 2 are the normal states and 3 to 5 the pressed ones. Checked and pressed is cell
    // 4: a strip of six uses it as it is, a strip of three falls back to 4 % 3 = 1, the normal
    // checked picture.
    int cell = static_cast<int>(state) + (pressed ? 3 : 0);
    // A strip of three cells has no pressed pictures.
    if (cell >= glyphCount && cell > 2) cell %= 3;
    dxDrawCheckGlyph(dc, viewData->Brush, glyphRect, cell, glyph);
    return true;
  }
  const UINT flags = DFCS_BUTTONCHECK |
                     CheckFrameState(viewData->Enabled, state, data ? data->NullStyle : nsGrayedChecked, pressed);
  TdxEditButtonViewStyle style = viewData->ButtonStyle;
  if (style == btsDefault) style = dxDefaultButtonStyle(viewData->BorderStyle);
  RECT box{glyphRect.Left, glyphRect.Top, glyphRect.Right, glyphRect.Bottom};
  if (style == btsFlat) {
    {
      // The clip keeps the control's own one-pixel border from being painted. The inner block
      // matters: the guard has to restore the clipping before DrawEdge, whose outer edge lies in
      // the strip that was cut off.
      TClipGuard clip(dc);
      IntersectClipRect(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
      DrawFrameControl(dc, &box, DFC_BUTTON, flags | DFCS_FLAT);
    }
    // BF_ADJUST shrinks the box to the inside of this edge, so the next call draws the inner edge
    // within it and not over it.
    DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    DrawEdge(dc, &box, BDR_SUNKENINNER, BF_RECT | BF_FLAT);
  } else if (style == btsSimple) {
    {
      TClipGuard clip(dc);
      IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
      // Drawn one pixel larger on each side and clipped to the box, the control loses its
      // outermost line; the plain frame below then marks the border.
      RECT larger{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
      DrawFrameControl(dc, &larger, DFC_BUTTON, flags | DFCS_FLAT);
    }
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawFrameControl(dc, &box, DFC_BUTTON, flags | (style == bts3D ? 0 : DFCS_FLAT));
  }
  return true;
}

int TdxInplaceCheckEdit::GetEditHeight(TdxEditViewData* viewData) {
  auto* data = dynamic_cast<TdxCheckEditViewData*>(viewData);
  TBitmap* glyph = data ? data->Glyph : nullptr;
  // The height is never below the base height, the default check size or the height of a non-empty
  // glyph. A centred box stops there, as it has no caption to measure.
  int height = std::max(TdxInplaceEdit::GetEditHeight(viewData), dxDefaultCheckSize().cy);
  if (glyph && !glyph->Empty()) height = std::max(height, glyph->Height());
  if (viewData->Alignment == taCenter) return height;
  int w, h;
  dxCalcCheckGlyphSize(glyph, data ? data->GlyphCount : 0, w, h);
  // The caption is measured in the area left beside the box, because with word wrap the width
  // decides how many lines it takes.
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData, false, drawInfo);
  TRect content = drawInfo.ClientRect, glyphRect;
  CalcCheckRect(w, h, glyphRect, content, viewData->Alignment);
  namespace F = dxDrawTextFlags;
  uint16_t flags = (FMultiLine ? F::WordWrap : F::VertCenter) | F::Prefix | F::MeasureOnly;
  if (viewData->Focused) flags |= F::FocusRect;
  if (!data || data->FocusRectHugsText) flags |= F::FocusRectOnText;
  if (viewData->Transparent) flags |= F::Transparent;
  HDC screen = GetDC(nullptr);
  const TRect cell = content;
  const int textHeight = dxDrawText(screen, data ? data->Caption : std::string(), nullptr, viewData->TextColor,
                                    viewData->BkColor, viewData->Font, viewData->Brush, flags, content, cell);
  ReleaseDC(nullptr, screen);
  // The 4 makes up for the 2 pixels CalcCheckRect takes at top and bottom: a caption 26 high needs
  // 30.
  return std::max(height, textHeight + 4);
}

// --- Keys and mouse --------------------------------------------------------------------------------

void TdxInplaceCheckEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // Space only presses the box; KeyUp does the toggling. The FPressed test makes the repeats of a
  // held key do nothing.
  if (key == VK_SPACE && !FPressed) {
    FPressed = true;
    InvalidateGlyph();
  }
  if (key == VK_LEFT) MoveToAdjacentColumn(true);
  if (key == VK_RIGHT) MoveToAdjacentColumn(false);
  TdxInplaceEdit::KeyDown(key, shift);
}

void TdxInplaceCheckEdit::KeyPress(wchar_t& key) {
  TdxInplaceEdit::KeyPress(key);
  // A space the host forwarded (the one that opened the editor) has no
  // key press of its own here.
  if (key == L' ' && IsInplace() && !FPressed && CanEditValue()) Toggle();
}

void TdxInplaceCheckEdit::KeyUp(uint16_t& key, TShiftState shift) {
  // Without a KeyDown seen here FPressed is false, so the release of a space that KeyPress already
  // handled does nothing more.
  if (key == VK_SPACE && FPressed) {
    FPressed = false;
    InvalidateGlyph();
    if (CanEditValue()) Toggle();
  }
  TdxInplaceEdit::KeyUp(key, shift);
}

// The whole client area counts as the button, caption included, not just the box.
void TdxInplaceCheckEdit::UpdatePressed(int x, int y) {
  const bool pressed = PtInRect(GetClientRect(), TPoint{x, y});
  if (pressed == FPressed) return;
  FPressed = pressed;
  InvalidateGlyph();
}

void TdxInplaceCheckEdit::StopTracking() {
  // The point (-1, -1) lies outside the client area, so this clears FPressed and repaints if it
  // was set.
  UpdatePressed(-1, -1);
  FTracking = false;
  // Capture is released only while this window holds it, so another window's capture is left
  // alone.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TdxInplaceCheckEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // With the capture, moves and the release still arrive when the pointer has left the window.
    if (HandleAllocated()) SetCapture(Handle());
    FTracking = true;
    UpdatePressed(x, y);
  }
  TdxInplaceEdit::MouseDown(button, shift, x, y);
}

void TdxInplaceCheckEdit::MouseMove(TShiftState shift, int x, int y) {
  // While tracking, the box pops up when the pointer leaves and goes down again when it returns;
  // MouseUp then judges by the last position.
  if (FTracking) UpdatePressed(x, y);
  TdxInplaceEdit::MouseMove(shift, x, y);
}

void TdxInplaceCheckEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Read first, because StopTracking clears FPressed. A left release outside finds it false and
  // leaves the value alone.
  const bool wasPressed = FPressed;
  StopTracking();
  if (button == mbLeft && wasPressed && CanEditValue()) Toggle();
  TdxInplaceEdit::MouseUp(button, shift, x, y);
}

void TdxInplaceCheckEdit::WMCancelMode(TMessage& m) {
  // An interrupted click lets the box go without toggling.
  StopTracking();
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
}

void TdxInplaceCheckEdit::WMGetDlgCode(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  // In a host the editor asks for arrows and all keys, so that KeyDown can move between columns.
  // On its own it gives up plain characters, which lets a dialog treat typed letters as
  // accelerators.
  if (IsInplace()) m.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
  else m.Result &= ~static_cast<intptr_t>(DLGC_WANTCHARS);
}

void TdxInplaceCheckEdit::CMDialogChar(TMessage& m) {
  if (IsAccel(static_cast<unsigned>(m.WParam), GetText()) && CanFocus()) {
    SetFocus();
    // The focus may not arrive, for instance when another control keeps it, and then the value
    // stays as it is. The character counts as handled either way.
    if (Focused()) Toggle();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
}

void TdxInplaceCheckEdit::CMTextChanged(TMessage& m) {
  DispatchFrom(&TdxInplaceEdit::StaticClass(), m);
  // The caption is the control's text, so a new one can change the height that GetEditHeight
  // measures.
  LayoutChanged();
}

}  // namespace tarnel::inplace
