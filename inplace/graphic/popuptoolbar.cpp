// The graphic editor's floating tool window and its settings.
#include "inplace/graphic/popuptoolbar.h"

#include <algorithm>

#include "inplace/drawing/workarea.h"
#include "inplace/resources/editorresources.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/menus.h"
#include "platform/controls/speedbutton.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Builds a stay-on-top tool window of seven buttons and keeps the settings an editor publishes for
// it. A button's index is its command throughout: its tag, its place in the button set and the
// number handed to OnButtonClick. The setters for alignment, button set and custom caption end in
// RecalcLayout, which ends in UpdateButtonStates; the inline setters in the header only store, so
// their caller must ask for the refresh. ShowAt only moves the window, and ShowBar makes it
// visible. The settings class passes on just the popup menu flag by itself.
IMPLEMENT_ENUM_INFO(TdxPopupToolBarAlignment, "ptaLeft", "ptaRight", "ptaTop", "ptaBottom")
IMPLEMENT_ENUM_INFO(TdxPopupToolBarButton, "ptbCut", "ptbCopy", "ptbPaste", "ptbDelete", "ptbLoad", "ptbSave",
                    "ptbCustom")
IMPLEMENT_CLASS(TdxPopupToolBar)
IMPLEMENT_PUBLISHED_CLASS(TdxPopupToolBarWindow) {
  p.Property("Alignment", &TdxPopupToolBarWindow::Alignment, &TdxPopupToolBarWindow::SetAlignment).Default(ptaBottom);
  p.Property("Buttons", &TdxPopupToolBarWindow::Buttons, &TdxPopupToolBarWindow::SetButtons)
      .Default(dxDefaultToolBarButtons);
  p.Property("CustomButtonCaption", &TdxPopupToolBarWindow::CustomButtonCaption,
             &TdxPopupToolBarWindow::SetCustomButtonCaption);
  p.Property("IsPopupMenu", &TdxPopupToolBarWindow::IsPopupMenu, &TdxPopupToolBarWindow::SetIsPopupMenu).Default(true);
  p.Property("ShowCaptions", &TdxPopupToolBarWindow::ShowCaptions, &TdxPopupToolBarWindow::SetShowCaptions)
      .Default(true);
  p.Property("Visible", &TdxPopupToolBarWindow::Visible, &TdxPopupToolBarWindow::SetVisible).Default(true);
}

namespace {
// A glyph from the module's bitmap resources; false when it has none.
bool LoadGlyph(TBitmap& bitmap, const wchar_t* name) {
  // A null module name means the running executable, so glyphs linked into a DLL are not found.
  // Zero sizes load the bitmap at its own size.
  HBITMAP handle = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, 0));
  if (!handle) return false;
  bitmap.SetHandle(handle);
  return true;
}
} // namespace

// --- The tool window -------------------------------------------------------------------------

TdxPopupToolBar::TdxPopupToolBar(TComponent* owner) : TForm(owner, TCreateNew{}), FClipboardFormat(CF_PICTURE()) {
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetBorderStyle(bsToolWindow);
  SetCaption(LoadStr(38926));
  SetFormStyle(fsStayOnTop);
  SetShowHint(true);
  int glyphWidth = 16, glyphHeight = 16;
  for (int i = 0; i < 7; ++i) {
    auto* button = new TSpeedButton(this);
    button->SetParent(this);
    button->SetFlat(true);
    button->SetMargin(4);
    button->SetTag(i);
    button->SetHint(dxToolCommandText(i).Hint);
    button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    TBitmap glyph;
    if (i < 6 && LoadGlyph(glyph, dxToolGlyphName(i))) {
      glyphWidth = glyph.Width();
      glyphHeight = glyph.Height();
      button->SetGlyph(&glyph);
    }
    if (i == 6) {
      glyph.SetSize(glyphWidth, glyphHeight);
      glyph.Canvas()->Brush()->SetColor(clBtnFace);
      glyph.Canvas()->FillRect(Rect(0, 0, glyphWidth, glyphHeight));
      button->SetGlyph(&glyph);
    }
    FButtons[i] = button;
  }
}

// The watch's callback uses the buttons, so it goes before they do.
TdxPopupToolBar::~TdxPopupToolBar() { FClipboardWatch.reset(); }

void TdxPopupToolBar::ButtonClick(TObject* sender) {
  if (OnButtonClick) OnButtonClick(this, static_cast<int>(static_cast<TComponent*>(sender)->Tag()));
}

void TdxPopupToolBar::SetToolBarAlignment(TdxPopupToolBarAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  RecalcLayout();
}

void TdxPopupToolBar::SetToolBarButtons(TdxPopupToolBarButtons value) {
  if (value == FToolBarButtons) return;
  FToolBarButtons = value;
  RecalcLayout();
}

void TdxPopupToolBar::SetCustomCaption(const std::string& value) {
  if (value == FCustomCaption) return;
  FCustomCaption = value;
  RecalcLayout();
}

// A null or empty bitmap is ignored, so the button keeps the glyph it has; this cannot bring back
// the blank one.
void TdxPopupToolBar::SetCustomGlyph(TBitmap* value) {
  if (value && !value->Empty()) FButtons[6]->SetGlyph(value);
}

// Hidden buttons take no slot. In a row each button is h + 1 by h, so six give a client area of
// 138 by 22. In a column with captions, h grows with the font and the width holds the widest
// caption: a text height of 16 gives h = 25, and a widest caption of 40 makes the column 66 wide.
void TdxPopupToolBar::RecalcLayout() {
  int h = 22;
  int textWidth = 0;
  const bool captions = Vertical() && FShowCaptions;
  if (captions) {
    Canvas()->Font()->Assign(Font());
    h = std::max(22, Canvas()->TextHeight("Wg") + 9);
  }
  int count = 0;
  for (int i = 0; i < 7; ++i) {
    TSpeedButton* button = FButtons[i];
    const bool shown = FToolBarButtons.Contains(static_cast<TdxPopupToolBarButton>(i));
    button->SetVisible(shown);
    if (!shown) continue;
    const std::string caption = !captions ? std::string() : (i == 6 ? FCustomCaption : dxToolCommandText(i).Caption);
    button->SetCaption(caption);
    if (captions) textWidth = std::max(textWidth, Canvas()->TextWidth(caption));
    if (Vertical()) button->SetBounds(0, count * h, h + 1 + textWidth, h);
    else button->SetBounds(count * (h + 1), 0, h + 1, h);
    ++count;
  }
  // Buttons placed before the widest caption was known get its width too.
  if (Vertical())
    for (TSpeedButton* button : FButtons)
      if (button->Visible()) button->SetBounds(button->Left(), button->Top(), h + 1 + textWidth, h);
  if (Vertical()) SetClientSize(h + 1 + textWidth, h * count);
  else SetClientSize((h + 1) * count, h);
  UpdateButtonStates();
}

// Copy and save need only a picture, load only an editable editor, cut and delete both, and paste
// an editable editor and the chosen clipboard format. The custom button is left alone.
void TdxPopupToolBar::UpdateButtonStates() {
  const bool canPaste = !FIsReadOnly && Clipboard()->HasFormat(FClipboardFormat);
  FButtons[0]->SetEnabled(!FIsEmpty && !FIsReadOnly);
  FButtons[1]->SetEnabled(!FIsEmpty);
  FButtons[2]->SetEnabled(canPaste);
  FButtons[3]->SetEnabled(!FIsEmpty && !FIsReadOnly);
  FButtons[4]->SetEnabled(!FIsReadOnly);
  FButtons[5]->SetEnabled(!FIsEmpty);
  if (FIsPopupMenu && FEditPopupMenu) {
    // Items 0..3, a separator, 5 and 6 take the states of buttons 0..5.
    static constexpr int kItems[6] = {0, 1, 2, 3, 5, 6};
    TMenuItem* items = FEditPopupMenu->Items();
    for (int i = 0; i < 6; ++i)
      if (kItems[i] < items->Count()) items->Items(kItems[i])->SetEnabled(FButtons[i]->Enabled());
  }
}

// Takes the side named by the alignment; the left, right and top cases change to the opposite side
// when the bar would cross the work area's edge. With ptaRight, a work area ending at 1920, p.X =
// 1870, an editor 40 wide and a bar 30 wide, x = 1910 would end at 1940, so x becomes 1840.
void TdxPopupToolBar::ShowAt(TPoint p, int editorWidth, int editorHeight) {
  const TRect area = dxGetWorkArea(p);
  int x = p.X, y = p.Y;
  const int w = Width(), h = Height();
  switch (FAlignment) {
  case ptaLeft:
    x = p.X - w;
    if (x < area.Left) x = p.X + editorWidth;
    break;
  case ptaRight:
    x = p.X + editorWidth;
    if (x + w > area.Right) x = p.X - w;
    break;
  case ptaTop:
    y = p.Y - h;
    if (y < area.Top) y = p.Y + editorHeight;
    break;
  case ptaBottom:
    y = p.Y + editorHeight;
    if (p.Y > area.Bottom) y = p.Y - h;
    break;
  }
  // Right and bottom are corrected before left and top, so a bar larger than the work area keeps
  // its top-left corner in view.
  if (x + w > area.Right) x = area.Right - w;
  if (x < area.Left) x = area.Left;
  if (y + h > area.Bottom) y = area.Bottom - h;
  if (y < area.Top) y = area.Top;
  SetBounds(x, y, w, h);
}

// Does nothing until CanShow is set, nor after the close button has set FlagHide; that flag must
// be cleared first.
void TdxPopupToolBar::ShowBar() {
  if (!FCanShow || FFlagHide) return;
  HandleNeeded();
  // Draws the caption as active, although showing the window this way does not activate it.
  SendMessageW(Handle(), WM_NCACTIVATE, TRUE, 0);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TdxPopupToolBar::HideBar() {
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TdxPopupToolBar::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.ClassStyle |= CS_SAVEBITS;
}

void TdxPopupToolBar::CreateWnd() {
  TForm::CreateWnd();
  FClipboardWatch = std::make_unique<TClipboardWatch>([this] { UpdateButtonStates(); });
  HMENU menu = GetSystemMenu(Handle(), FALSE);
  for (UINT command : {SC_MAXIMIZE, SC_MINIMIZE, SC_SIZE, SC_RESTORE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

void TdxPopupToolBar::DestroyWnd() {
  FClipboardWatch.reset();
  TForm::DestroyWnd();
}

void TdxPopupToolBar::WndProc(TMessage& message) {
  switch (message.Msg) {
  // The click still reaches the button, but the editor keeps the focus.
  case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
  case WM_CLOSE:
    // The caption's close button: hidden until the editor shows it again.
    FFlagHide = true;
    HideBar();
    return;
  case WM_ACTIVATE: {
    // When the bar's activation changes, the editor's form is still drawn as active.
    HWND form = FEditorWindow ? GetAncestor(FEditorWindow, GA_ROOT) : nullptr;
    if (form) SendMessageW(form, WM_NCACTIVATE, TRUE, 0);
    TForm::WndProc(message);
    UpdateButtonStates();
    return;
  }
  case WM_KILLFOCUS: {
    TForm::WndProc(message);
    // The window gaining the focus may be null; with an editor window set, that hides the bar as
    // any foreign window does.
    HWND gaining = reinterpret_cast<HWND>(message.WParam);
    if (gaining != FEditorWindow && !IsChild(Handle(), gaining)) HideBar();
    return;
  }
  // Kept from the form because ShowBar and HideBar show and hide the window directly.
  case CM_SHOWINGCHANGED: return;
  default: TForm::WndProc(message);
  }
}

// --- The settings ----------------------------------------------------------------------------

TdxPopupToolBarWindow::TdxPopupToolBarWindow() = default;
TdxPopupToolBarWindow::~TdxPopupToolBarWindow() = default;

TBitmap* TdxPopupToolBarWindow::CustomButtonGlyph() {
  if (!FCustomButtonGlyph) FCustomButtonGlyph = std::make_unique<TBitmap>();
  return FCustomButtonGlyph.get();
}

void TdxPopupToolBarWindow::SetCustomButtonGlyph(TBitmap* value) {
  if (!value) {
    FCustomButtonGlyph.reset();
    return;
  }
  CustomButtonGlyph()->Assign(value);
}

// The bar is neither owned nor watched here, so clear it with SetToolBar(nullptr) before it is
// freed.
void TdxPopupToolBarWindow::SetIsPopupMenu(bool value) {
  FIsPopupMenu = value;
  if (FToolBar) FToolBar->SetIsPopupMenu(value);
}

void TdxPopupToolBarWindow::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdxPopupToolBarWindow*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  FAlignment = other->FAlignment;
  FButtons = other->FButtons;
  FCustomButtonCaption = other->FCustomButtonCaption;
  // Reads the field, not CustomButtonGlyph(), so the source gains no empty bitmap; a null one
  // frees ours.
  SetCustomButtonGlyph(other->FCustomButtonGlyph.get());
  // Goes through the setter so that this object's own bar hears of the change; the bar pointer
  // itself is not copied.
  SetIsPopupMenu(other->FIsPopupMenu);
  FShowCaptions = other->FShowCaptions;
  FVisible = other->FVisible;
}

}  // namespace tarnel::inplace
