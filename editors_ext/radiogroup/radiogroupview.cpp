// The in-place radio group's layout, sizing and item painting.
#include "editors_ext/radiogroup/radiogroupview.h"

#include <algorithm>

#include "editors/core/customedit.h"
#include "editors/painting/editpainting.h"
#include "editors/styles/editstyle.h"
#include "editors/textedit/texteditpainting.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "editors_ext/radiogroup/radioimages.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Left, vertically centred, single line, with the accelerator prefix; the
// wrapped form breaks words and does not clip.
constexpr uint32_t cxRadioItemTextFlags = 609;
constexpr uint32_t cxRadioItemWrappedTextFlags = 1697;

// An ultra-flat border wins outright. Otherwise an in-place group follows the look-and-feel kind
// and a stand-alone one its border: with ebsSingle and a standard kind, in place gives bts3D and
// stand-alone gives btsFlat.
TcxEditButtonStyle ItemStyle(bool inplace, TcxLookAndFeelKind kind, TcxEditBorderStyle border) {
  if (border == ebsUltraFlat) return btsUltraFlat;
  if (inplace) {
    switch (kind) {
    case lfFlat: return btsFlat;
    case lfUltraFlat: return btsUltraFlat;
    default: return bts3D;
    }
  }
  switch (border) {
  case ebsSingle:
  case ebsThick:
  case ebsFlat: return btsFlat;
  default: return bts3D;
  }
}

// Leads back from the button style to a kind, because the image cache is keyed by kind; a style
// other than flat or ultra-flat counts as standard.
TcxLookAndFeelKind KindOfStyle(TcxEditButtonStyle style) {
  switch (style) {
  case btsFlat: return lfFlat;
  case btsUltraFlat: return lfUltraFlat;
  default: return lfStandard;
  }
}

TcxRadioImageState ItemImageState(TcxEditButtonState state) {
  switch (state) {
  case ebsDisabled: return risDisabled;
  case ebsPressed: return risPressed;
  case ebsSelected: return risHot;
  default: return risNormal;
  }
}

// DrawButton and GetConstantPartSize both measure through here, so the room reserved for the radio
// matches what is painted. 13 by 13 stands when there is no theme or no image list.
TSize RadioImageSize(bool native, HDC dc) {
  TSize size{13, 13};
  if (native) {
    if (HTHEME theme = dxOpenTheme(tckButton)) GetThemePartSize(theme, dc, cxThemeRadioPart, 1, nullptr, 1, size);
  } else if (TcxRadioImageList* images = cxRadioImageList()) {
    size = images->ImageSize();
  }
  return size;
}

} // namespace

IMPLEMENT_CLASS(TcxGroupBoxButtonViewInfo)

void TcxGroupBoxButtonViewInfo::Assign(TPersistent* source) {
  TcxEditButtonViewInfo::Assign(source);
  // The caption is copied only when the source is also a group item; another source leaves the old
  // caption.
  if (auto* b = dynamic_cast<TcxGroupBoxButtonViewInfo*>(source)) Caption = b->Caption;
}

IMPLEMENT_CLASS(TcxCustomRadioGroupViewInfo)

TClass TcxCustomRadioGroupViewInfo::GetButtonViewInfoClass() const {
  // The static_casts of Button(i) in DrawButton and CalculateButtonsViewInfo rely on the view's
  // buttons being of this class.
  return &TcxGroupBoxButtonViewInfo::StaticClass();
}

void TcxCustomRadioGroupViewInfo::DrawButton(TcxCanvas* canvas, int buttonVisibleIndex) {
  auto* item = static_cast<TcxGroupBoxButtonViewInfo*>(Button(buttonVisibleIndex));
  const TRect& r = item->Bounds;
  const bool checked = buttonVisibleIndex == ItemIndex;
  const TSize size = RadioImageSize(NativeStyle, canvas->GetHandle());
  // Centres the radio in the item's height: an item 20 high with a 13-high image puts it (20 - 13)
  // / 2 = 3 below the top.
  TRect image = ::Bounds(r.Left, r.Top + (r.Height() - size.cy) / 2, size.cx, size.cy);
  {
    // The clip region is saved because the exclusions below would otherwise also cut later
    // drawing; release() hands the saved region over when it is put back.
    std::unique_ptr<TcxRegion> saved(canvas->GetClipRegion());
    canvas->IntersectClipRect(r);
    if (NativeStyle) {
      HTHEME theme = dxOpenTheme(tckButton);
      int state = cxRadioThemeState(checked, ItemImageState(item->State));
      bool seeThrough = theme && IsThemeBackgroundPartiallyTransparent(theme, cxThemeRadioPart, state);
      // A partly transparent theme image needs the background under it, so the fill comes first.
      // An opaque one is drawn first and the fill then goes around it, which avoids painting the
      // same pixels twice.
      if (seeThrough) cxFillColor(canvas, r, BackgroundColor);
      if (theme) DrawThemeBackground(theme, canvas->GetHandle(), cxThemeRadioPart, state, image);
      canvas->ExcludeClipRect(image);
      if (!seeThrough) cxFillColor(canvas, r, BackgroundColor);
    } else {
      // Focus is passed as false, so the group uses only the unfocused half of the cached images.
      if (TcxRadioImageList* images = cxRadioImageList())
        images->Draw(canvas, image.Left, image.Top, Transparent, BackgroundColor, IsDesigning, false, checked,
                     ItemImageState(item->State), KindOfStyle(item->Style));
      // Keeps the fill that follows from covering the radio just drawn.
      canvas->ExcludeClipRect(image);
      if (!Transparent) cxFillColor(canvas, r, BackgroundColor);
    }
    canvas->SetClipRegion(saved.release(), rcmCopy);
  }
  TRect caption = r;
  caption.Left = image.Right;
  if (NativeStyle) {
    caption.Left += 3;
    caption.Top -= 1;
    caption.Bottom += 1;
  } else {
    caption.Left += 5;
    caption.Right -= 1;
  }
  if (Font) canvas->SetFont(Font);
  canvas->GetFont()->SetColor(TextColor);
  // A clear brush keeps the text from painting a box behind itself. The brush is left solid
  // afterwards, whatever style it had before.
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->DrawText(item->Caption, caption, DrawTextFlags);
  canvas->GetBrush()->SetStyle(bsSolid);
}

IMPLEMENT_CLASS(TcxCustomRadioGroupViewData)

TcxCustomRadioGroupProperties* TcxCustomRadioGroupViewData::RadioProperties() const {
  // The cast is unchecked: this view data must be used only with radio group properties.
  return static_cast<TcxCustomRadioGroupProperties*>(Properties);
}

bool TcxCustomRadioGroupViewData::IsNative() const {
  return Style && cxIsNativePainting(Style->LookAndFeel()->NativeStyle(), tckButton);
}

uint32_t TcxCustomRadioGroupViewData::GetDrawTextFlags(bool sizing) const {
  return sizing && RadioProperties()->WordWrap() ? cxRadioItemWrappedTextFlags : cxRadioItemTextFlags;
}

void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                            TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                            const TPoint& p) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(viewInfo);
  // The view data can work without an edit; the design state then comes from its own field, and
  // the caption is empty because the cast of a null edit gives null. These fields are set before
  // the base runs, since laying out the items reads IsDesigning.
  vi->IsDesigning = Edit ? Edit->IsDesigning() : IsDesigning;
  auto* group = dynamic_cast<TcxCustomRadioGroup*>(Edit);
  vi->Caption = group ? group->Caption() : std::string();
  vi->DrawTextFlags = GetDrawTextFlags(false);
  vi->Font = Style->Font();
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
}

// Takes the absolute value because a font height may be negative. A height of -11 gives a top of
// 11 / 2 + 1 = 6, half the caption line.
TRect TcxCustomRadioGroupViewData::GetButtonsAndClientExtent(TcxCustomEditViewInfo*) const {
  TRect extent = GetClientExtent();
  // A stand-alone group's caption line sits on its frame's top edge.
  if (!IsInplace && Style->Font()) extent.Top = std::abs(Style->Font()->Height()) / 2 + 1;
  return extent;
}

void TcxCustomRadioGroupViewData::CalculateButtonsViewInfo(TcxCanvas*, const TRect& bounds, bool,
                                                           TcxCustomEditViewInfo* viewInfo, TShiftState shift,
                                                           int button, const TPoint& p) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(viewInfo);
  TcxCustomRadioGroupProperties* properties = RadioProperties();
  const int count = properties->Items()->Count();
  vi->SetButtonCount(count);
  VisibleButtonCount = count;
  // Cleared on each layout, so a hot or pressed item from an earlier mouse position does not
  // linger.
  vi->PressedButton = vi->HotButton = -1;
  // Leaving here also keeps the divisions by columns and rows below from meeting a zero count.
  if (count == 0) return;
  const int inplace = IsInplace ? 1 : 0;
  const int columns = properties->GetColumnCount();
  const int rows = properties->GetRowCount();
  TRect extent = GetClientExtent();
  // The items must clear the whole caption line, not half of it as the frame does: a font height
  // of -11 gives 14.
  if (!IsInplace && Style->Font()) extent.Top = std::abs(Style->Font()->Height()) + 3;
  // Stand-alone, 200 wide with side extents of 2 and two columns, each item gets (200 - 2 - 2 - 6)
  // / 2 = 95; in place the extra 4 makes it 97.
  const int itemWidth = (bounds.Width() + 4 * inplace - extent.Left - extent.Right - 6) / columns;
  const int available = bounds.Height() - extent.Top - extent.Bottom;
  const int itemHeight = available / rows;
  const int clientTop = bounds.Top + extent.Top;
  // Rows have equal whole heights, and a stand-alone group shifts by half the remainder less 2.
  // With 65 available and 3 rows, items are 21 high and start 2 / 2 - 2 = -1 from the client top.
  const int firstTop = IsInplace ? clientTop : clientTop + (available % rows) / 2 - 2;
  const bool designing = vi->IsDesigning;
  const TcxEditButtonStyle style = ItemStyle(IsInplace, Style->LookAndFeel()->Kind(), Style->EditBorderStyle());
  for (int i = 0; i < count; ++i) {
    auto* item = static_cast<TcxGroupBoxButtonViewInfo*>(vi->Button(i));
    // Items run down a column before starting the next: with 3 rows, item 4 lands in column 1, row
    // 1.
    const int column = i / rows, row = i % rows;
    const int left = bounds.Left + column * itemWidth + extent.Left - 5 * inplace + 6;
    const int top = firstTop + row * itemHeight;
    item->Bounds = TRect{left, top, left + itemWidth, top + itemHeight};
    item->VisibleBounds = item->Bounds;
    item->Caption = properties->Items()->Items(i)->Caption();
    item->Style = style;
    item->ButtonIndex = i;
    item->NativeStyle = IsNative();
    // Disabled outranks the mouse, and a group being designed never shows hot or pressed items.
    if (!Enabled) {
      item->State = ebsDisabled;
    } else if (!designing && PtInRect(item->Bounds, p)) {
      // Hot needs an empty shift state, so holding a key such as Shift over an item leaves it
      // normal, while the left button makes it pressed.
      if (shift.Empty()) {
        item->State = ebsSelected;
        vi->HotButton = i;
      } else if (shift.Contains(ssLeft) && (button == 1 || button == 0)) {
        item->State = ebsPressed;
        vi->PressedButton = i;
        vi->IsButtonPressed = true;
      } else {
        item->State = ebsNormal;
      }
    } else {
      item->State = ebsNormal;
    }
  }
}

void TcxCustomRadioGroupViewData::EditValueToDrawValue(TcxCanvas*, const Variant& editValue,
                                                       TcxCustomEditViewInfo* viewInfo) {
  Variant display;
  RadioProperties()->PrepareDisplayValue(editValue, display, Focused);
  // No value gives -1, which matches no button index, so DrawButton checks none.
  static_cast<TcxCustomRadioGroupViewInfo*>(viewInfo)->ItemIndex =
      VarIsNull(display) || VarIsEmpty(display) ? -1 : display.AsInteger();
}

void TcxCustomRadioGroupViewData::GetConstantPartSize(TcxCanvas* canvas, const TcxEditSizeProperties& sizeProperties,
                                                      TSize& minContentSize, TcxCustomEditViewInfo* viewInfo,
                                                      TSize& size) {
  TcxCustomEditViewData::GetConstantPartSize(canvas, sizeProperties, minContentSize, viewInfo, size);
  TcxCustomRadioGroupProperties* properties = RadioProperties();
  const bool native = IsNative();
  const int inplace = IsInplace ? 1 : 0;
  const int count = properties->Items()->Count();
  const int columns = properties->GetColumnCount();
  // An empty group may report no rows; at least one keeps the height and index sums below
  // meaningful.
  const int rows = std::max(properties->GetRowCount(), 1);
  const TSize image = RadioImageSize(native, canvas->GetHandle());
  if (Style->Font()) canvas->SetFont(Style->Font());
  // "Zg" has both a tall letter and a descender, so the line height suits captions of either
  // shape.
  const int lineHeight = canvas->TextHeight("Zg") + cxGetTextEditContentOffsets(this).cy;
  const TRect extent = GetClientExtent();
  if (sizeProperties.Width < 0) {
    int widest = 0;
    for (int i = 0; i < count; ++i)
      widest = std::max(widest, canvas->TextWidth(properties->Items()->Items(i)->Caption()));
    const int gap = native ? 5 : 7;
    // Native and stand-alone, two columns with a widest caption of 40 and a 13-wide image need 2 *
    // (5 + 40 + 13) + 6 = 122; in place it is 117.
    size.cx = columns * (gap + widest + image.cx) - 5 * inplace + 6;
    size.cy = count == 0 ? lineHeight : rows * lineHeight;
    return;
  }
  // The reverse sum, from a given width to the room for a caption. Native and stand-alone, 200
  // wide with side extents of 2 and two columns: 190 / 2 - 13 - 1 = 81.
  int captionWidth = (sizeProperties.Width + inplace - extent.Left - extent.Right - 6) / columns - image.cx -
                     (native ? 1 : 3);
  // A very narrow edit could give zero or less, which is no width to wrap text in.
  captionWidth = std::max(captionWidth, 1);
  const uint32_t flags = GetDrawTextFlags(true);
  int tallest = 0;
  for (int column = 0; column < columns; ++column) {
    int height = 0;
    // The last column may be short: 5 items in 2 columns of 3 rows leave items 3 and 4 for column
    // 1.
    for (int i = column * rows; i < std::min(count, (column + 1) * rows); ++i) {
      TRect r{0, 0, captionWidth, 0};
      canvas->CalcTextRect(properties->Items()->Items(i)->Caption(), r, flags);
      height += properties->WordWrap() ? r.Height() : lineHeight;
    }
    tallest = std::max(tallest, height);
  }
  // Only the height is set here; the width stays as the base method left it.
  size.cy = tallest;
}

}  // namespace tarnel::editors_ext
