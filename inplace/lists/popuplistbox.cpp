// The popup list boxes of the list editors.
#include "inplace/lists/popuplistbox.h"

#include <algorithm>

#include "inplace/container/popupcontrol.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/editors/dropdownedit.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Provides the list windows that drop down from editors: top-level popups that take no activation,
// draw their own frame and shadow and measure their own rows. CreateWnd makes the list look
// focused, and WndProc reserves and paints the frame and sets the height of each added row in the
// variable style. Fixed-height styles get one height from ApplyFixedItemHeight, so SetVirtualCount
// has to follow a font change. The derived boxes add images, a search by typed characters and
// closing the owning editor on a left button release.
IMPLEMENT_CLASS(TCustomdxPopupListBox)
IMPLEMENT_CLASS(TdxPopupImageListBox)
IMPLEMENT_CLASS(TCustomdxPopupPickListBox)
IMPLEMENT_CLASS(TdxPopupPickListBox)

// --- TCustomdxPopupListBox -------------------------------------------------------------------------

TCustomdxPopupListBox::TCustomdxPopupListBox(TComponent* owner) : TCustomListBox(owner) {
  SetStyle(lbOwnerDrawVariable);
}

void TCustomdxPopupListBox::SetPopupBorderStyle(TdxPopupBorder value) {
  if (value == FPopupBorderStyle) return;
  FPopupBorderStyle = value;
  // The border is part of the non-client area, which is laid out anew with the new window.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxPopupListBox::SetShadow(bool value) {
  if (value == FShadow) return;
  FShadow = value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxPopupListBox::CreateParams(TCreateParams& params) {
  TCustomListBox::CreateParams(params);
  // A top-level window owned by the editor's form: it floats over every
  // other window of the program and has no task-bar button.
  params.Style = (params.Style & ~static_cast<uint32_t>(WS_CHILD | WS_BORDER)) | WS_POPUP;
  params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  params.ClassStyle = CS_SAVEBITS;
  // For a WS_POPUP window this handle names the owner, not a parent, and Windows replaces a child
  // handle by its top-level window. An editor without a handle leaves the list unowned.
  params.WndParent = nullptr;
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
    params.WndParent = owner->Handle();
}

void TCustomdxPopupListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // The list believes it has the focus: it draws its selection as focused
  // and a press in it never takes the focus from the editor.
  TMessage focus{WM_SETFOCUS, 0, 0, 0};
  // Goes straight to the default handling, so the real focus does not move.
  DefaultHandler(focus);
  ApplyFixedItemHeight();
}

void TCustomdxPopupListBox::ApplyFixedItemHeight() {
  // A standard list sizes its own rows, and the variable style gets a height per row in WndProc.
  if (!HandleAllocated() || Style() == lbStandard || Style() == lbOwnerDrawVariable) return;
  int height = ItemHeight();
  // Asked for row 0 even when the list is empty; the call also records the height that the
  // drop-down code reads back.
  MeasureItem(0, height);
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, std::max(height, 1));
}

void TCustomdxPopupListBox::SetVirtualCount(int count) {
  // ApplyFixedItemHeight returns without a window, so the handle has to exist first.
  HandleNeeded();
  ApplyFixedItemHeight();
  SetCount(count);
}

int TCustomdxPopupListBox::TextLineHeight() {
  Canvas()->Font()->Assign(Font());
  // A capital and a letter with a descender cover the height of a line.
  return Canvas()->TextHeight("Wg");
}

void TCustomdxPopupListBox::MeasureItem(int index, int& height) {
  height = TextLineHeight();
  FRealItemHeight = height;
}

void TCustomdxPopupListBox::MouseMove(TShiftState shift, int x, int y) {
  TCustomListBox::MouseMove(shift, x, y);
  if (!FHotTrack) return;
  const int index = ItemAtPos(TPoint{x, y}, true);
  // Outside the rows the index is -1 and the highlight stays where it was.
  if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

void TCustomdxPopupListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
  case LB_ADDSTRING:
  case LB_INSERTSTRING: {
    // The window's owner is the editor's form, which cannot tell this list
    // from its own children: the height is asked here instead.
    TCustomListBox::WndProc(message);
    const int index = static_cast<int>(message.Result);
    // A failed insertion returns a negative result and has no row to size.
    if (index >= 0 && Style() == lbOwnerDrawVariable) {
      int height = ItemHeight();
      MeasureItem(index, height);
      SendMessageW(Handle(), LB_SETITEMHEIGHT, static_cast<WPARAM>(index), std::max(height, 1));
    }
    return;
  }
  // A click is still handled, but the editor's window stays the active one.
  case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
  case WM_NCCALCSIZE: {
    // The frame and shadow outside, the scroll bars inside them.
    auto* r = reinterpret_cast<RECT*>(message.LParam);
    const int w = dxPopupBorderWidth(FPopupBorderStyle);
    // The rectangle shrinks before the inherited handling places the scroll bars in it. With a
    // border of 1 and a shadow of 4, a window 100 wide keeps 1 to 95.
    InflateRect(r, -w, -w);
    if (FShadow) {
      r->right -= FShadowSize;
      r->bottom -= FShadowSize;
    }
    break;
  }
  case WM_NCPAINT: {
    const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    // The inherited painting comes first, so the frame is drawn over it and not erased by it.
    TCustomListBox::WndProc(message);
    dxDrawPopupWindowFrame(Handle(), FPopupBorderStyle, (style & WS_HSCROLL) && (style & WS_VSCROLL), FShadowSize,
                           FShadow);
    return;
  }
  case WM_SIZE:
    TCustomListBox::WndProc(message);
    // The region depends on the window's size, so it is set again after each change.
    dxSetPopupShadowRegion(Handle(), FShadow, FShadowSize);
    return;
  case CM_HINTSHOW: message.Result = 1; return;
  default: break;
  }
  TCustomListBox::WndProc(message);
}

// --- TdxPopupImageListBox ----------------------------------------------------------------------------

TdxPopupImageListBox::TdxPopupImageListBox(TComponent* owner) : TCustomdxPopupListBox(owner) {}

void TdxPopupImageListBox::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  // The old list's notification is dropped and the new one's requested, so that Notification can
  // clear FImages when the image list is destroyed first.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TdxPopupImageListBox::Notification(TComponent* component, TOperation operation) {
  TCustomdxPopupListBox::Notification(component, operation);
  if (operation == opRemove && component == FImages) FImages = nullptr;
}

void TdxPopupImageListBox::MeasureItem(int index, int& height) {
  height = TextLineHeight() + 5;
  // With a text line of 16 and images 24 high, the text needs 21 and the image 26, so the row is
  // 26 high.
  if (FImages) height = std::max(height, FImages->Height() + 2);
  SetRealItemHeight(height);
}

void TdxPopupImageListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (index < 0) {
    TCustomdxPopupListBox::DrawItem(index, rect, state);
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->FillRect(rect);
  const int imageIndex = ObjectImageIndex(Items()->Objects(index));
  // The width is reserved even for a row without a valid image, which keeps the texts aligned.
  const int imageWidth = FImages ? FImages->Width() : 0;
  if (FImages && imageIndex >= 0 && imageIndex < FImages->Count())
    dxDrawImage(canvas->Handle(), rect.Left + 1, rect.Top + (rect.Height() - FImages->Height()) / 2, FImages,
                imageIndex);
  // A clear brush lets the text go over the filled row without a background box; it is made solid
  // again at the end for the next FillRect.
  canvas->Brush()->SetStyle(bsClear);
  const std::string text = Items()->Strings(index);
  if (FMultiLineText) {
    TRect r = rect;
    InflateRect(r, -2, -2);
    // Both modes start the text at the same place: for images 16 wide, 2 + 16 + 1 here and 16 + 3
    // below are both 19.
    r.Left += imageWidth + 1;
    canvas->DrawText(text, r, DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
  } else {
    TRect r = rect;
    r.Left += imageWidth + 3;
    canvas->DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

// --- TCustomdxPopupPickListBox -------------------------------------------------------------------------

void TCustomdxPopupPickListBox::KeyPress(wchar_t& key) {
  // The search sees whole characters: a first half waits for its partner,
  // and a half without one is dropped.
  const std::wstring typed = JoinTypedUnit(FHighSurrogate, key);
  // A zero key enters neither branch below, so the search text stays untouched while a half waits.
  if (typed.empty()) key = 0;
  if (key == VK_BACK || key == VK_ESCAPE) {
    FSearchText.clear();
  } else if (key >= L' ') {
    const uint32_t now = Service<TClockService>().TickCount();
    // A pause of more than two seconds starts a new search.
    if (now - FSearchTickCount > 2000) FSearchText.clear();
    FSearchTickCount = now;
    // A prefix of 32 characters takes no more; further keys are swallowed without searching.
    if (Utf8Length(WideToUtf8(FSearchText)) < 32) {
      FSearchText += typed;
      bool found = false;
      if (IsVirtual()) {
        // The window holds no texts to search.
        const std::string prefix = WideToUtf8(FSearchText);
        for (int i = 0, count = Count(); i < count && !found; ++i)
          if (StartsText(prefix, Items()->Strings(i))) {
            SetItemIndex(i);
            found = true;
          }
      } else {
        // Starting at -1 searches the whole list, and a match is selected by the same message.
        found = SendMessageW(Handle(), LB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(FSearchText.c_str())) != LB_ERR;
      }
      // An unmatched character is taken back, so the search goes on from the last prefix that
      // matched: with "Berlin" listed, b, x, e searches for "be". A surrogate pair loses both its
      // units.
      if (!found) FSearchText.resize(FSearchText.size() - typed.size());
    }
    // Cleared so that the list's built-in character search does not move the selection again.
    key = 0;
  }
  TCustomdxPopupListBox::KeyPress(key);
}

// --- TdxPopupPickListBox ----------------------------------------------------------------------------------

void TdxPopupPickListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomdxPopupPickListBox::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  // A release outside the window, such as after dragging off a row, closes the list without taking
  // a value.
  if (auto* editor = dynamic_cast<TdxInplaceDropDownEdit*>(Owner()))
    editor->CloseUp(x >= 0 && x < Width() && y >= 0 && y < Height());
}

}  // namespace tarnel::inplace
