// The image combo's list: measuring and drawing its rows.
#include "editors_ext/imagecombo/imagecombolist.h"

#include <algorithm>

#include "editors/dropdown/editpopupwindow.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Measures and draws the rows of the drop-down list, reading items, images and alignment from the
// editor's active properties. With multi-line text the order matters: GetHeightForRows settles
// FTextWidth, and GetItemHeight wraps the descriptions in it. Until then the width is 0 and rows
// measure as single lines. DrawItem has to keep to the same image room and wrapping flags as the
// measuring, or text would be cut off.
IMPLEMENT_CLASS(TcxImageComboBoxListBox)

TcxImageComboBoxListBox::TcxImageComboBoxListBox(TComponent* owner) : TcxComboBoxListBox(owner) {
  // With the variable style each row can have a height of its own.
  SetStyle(lbOwnerDrawVariable);
}

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() const {
  return Edit() ? dynamic_cast<TcxCustomImageComboBoxProperties*>(Edit()->ActiveProperties()) : nullptr;
}

TCustomImageList* TcxImageComboBoxListBox::GetImages() const {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return nullptr;
  return properties->LargeImages() ? properties->LargeImages() : properties->Images();
}

TRect TcxImageComboBoxListBox::GetImageRect(const TRect& itemRect) const {
  TCustomImageList* images = GetImages();
  if (!images) return {};
  TRect r = itemRect;
  // With images 16 wide and a row from 0 to 200, the image takes 180 to 200 on the right or 0 to
  // 20 on the left.
  if (ImageProperties()->ImageAlign() == iaRight)
    r.Left = r.Right - images->Width() - 4;
  else
    r.Right = r.Left + images->Width() + 4;
  return r;
}

int TcxImageComboBoxListBox::GetMaxItemWidth() {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return 0;
  TCustomImageList* images = GetImages();
  // Images 16 wide and a widest description of 100 give 16 + 8 + 100 = 124; without images it is
  // 104.
  int width = images ? images->Width() + 8 : 4;
  Canvas()->SetFont(Font());
  int widest = 0;
  for (int i = 0; i < properties->Items()->Count(); ++i)
    widest = std::max(widest, Canvas()->TextWidth(properties->Items()->Items(i)->Description()));
  width += widest;
  if (properties->Items()->Count() > properties->DropDownRows()) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

int TcxImageComboBoxListBox::GetItemHeight(int index) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return TcxComboBoxListBox::GetItemHeight(index);
  // The 2 is the indent DrawItem gives the text. A text width of 200 with images 16 wide leaves
  // 198 - 20 = 178 for wrapping.
  int width = FTextWidth - 2;
  int base = 0;
  if (TCustomImageList* images = GetImages()) {
    width -= images->Width() + 4;
    base = images->Height() + 2;
  }
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  if (properties->MultiLineText() && width > 0 && index >= 0 && index < properties->Items()->Count()) {
    std::wstring text = Utf8ToWide(properties->Items()->Items(index)->Description());
    // DT_CALCRECT draws nothing: it keeps the width and moves the bottom down to fit the wrapped
    // lines.
    RECT r{0, 0, width, 0};
    ::DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                DT_NOPREFIX | DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    // A text 39 high beside images 16 high gives the larger of 18 and 41.
    return std::max<int>(base, r.bottom - r.top + 2);
  }
  // Measuring a fixed sample keeps single-line rows equally high whatever their text. An index
  // outside the items ends up here too.
  return std::max(canvas->TextHeight("Wg") + 2, base);
}

int TcxImageComboBoxListBox::SumHeights(int rowCount) {
  int height = 0;
  for (int i = 0; i < rowCount; ++i) height += GetItemHeight(i);
  return height;
}

int TcxImageComboBoxListBox::GetHeightForRows(int rowCount) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  // Clears what an earlier call left, so that single-line lists don't keep an old width.
  FTextWidth = 0;
  FVerticalScrollBar = false;
  if (properties && properties->MultiLineText() && Edit()) {
    // The popup takes the editor's width with multi-line text.
    TcxCustomEditPopupWindow* popup = static_cast<TcxCustomImageComboBox*>(Edit())->PopupWindow();
    // An editor 180 wide whose popup borders take 2 leaves 178.
    FTextWidth = Edit()->Width() - (popup ? popup->GetBordersSize().cx : 0);
  }
  int height = SumHeights(rowCount);
  if (properties && properties->MultiLineText()) {
    // There is no maximal height here beyond the rows asked for: a list
    // that shows fewer rows than items scrolls.
    FVerticalScrollBar = rowCount < properties->Items()->Count();
    if (FVerticalScrollBar) {
      FTextWidth -= GetSystemMetrics(SM_CXVSCROLL);
      // Narrower text can wrap into more lines, so the rows are measured again. One more pass is
      // enough, because the scroll bar depends on the row counts and not on the heights. The
      // reduced width stays in FTextWidth for later calls of GetItemHeight.
      height = SumHeights(rowCount);
    }
  }
  return height;
}

void TcxImageComboBoxListBox::RecreateWindow() {
  // Without a handle there is no window to rebuild.
  if (HandleAllocated()) RecreateWnd();
}

void TcxImageComboBoxListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // True means that the row has already been drawn.
  if (DoDrawItem(index, rect, state)) return;
  TCanvas* canvas = Canvas();
  // The background is filled before the index is tested, so a row without an item is still
  // cleared.
  canvas->FillRect(rect);
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties || index < 0 || index >= properties->Items()->Count()) return;
  TcxImageComboBoxItem* item = properties->Items()->Items(index);
  UINT flags = UseRightToLeftReading() ? DT_RTLREADING : 0u;
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text starts at the top of its
  // row.
  flags |= properties->MultiLineText() ? DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS
                                       : DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  TRect text = rect;
  if (UseRightToLeftAlignment())
    text.Right -= 2;
  else
    text.Left += 2;
  if (TCustomImageList* images = GetImages()) {
    TRect image = GetImageRect(rect);
    // An item without a valid image index, such as -1, still leaves the image room free, which
    // keeps the descriptions lined up. The image is centred: 16 high in a row of 41, it starts 12
    // below the top.
    if (item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
      images->Draw(canvas, image.Left + 1, image.Top + (image.Height() - images->Height()) / 2, item->ImageIndex(),
                   Enabled());
    if (properties->ImageAlign() == iaRight)
      text.Right = std::min(text.Right, image.Left);
    else
      text.Left = std::max(text.Left, image.Right);
  }
  // A narrow row may have no room left beside the image.
  if (text.Right <= text.Left || text.Bottom <= text.Top) return;
  std::wstring caption = Utf8ToWide(item->Description());
  // Measuring puts the canvas's font and its colour (the selected row's
  // too) into the device context the text goes to.
  canvas->TextExtent({});
  RECT rc{text.Left, text.Top, text.Right, text.Bottom};
  HDC dc = canvas->Handle();
  // Keeps the filled row background visible behind the letters.
  SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc, flags);
}

}  // namespace tarnel::editors_ext
