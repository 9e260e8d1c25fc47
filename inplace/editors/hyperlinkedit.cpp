// The hyperlink editor.
#include "inplace/editors/hyperlinkedit.h"

#include <richedit.h>

#include "inplace/container/popupcontrol.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/resources/editorresources.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/rtl/shelllinks.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Shows the text of a single-line editor as a link and starts it. The start key, a click, a double
// click and the host's mouse-up meet in StartLink, which prefers an assigned OnStartClick to the
// shell. The link colour reaches the screen by two paths: the link font goes into the view data,
// and ApplyLinkFormat sets the character format of the live window. CM_FONTCHANGED rebuilds the
// link font from the editor's font, so a new colour is stored first and the message sent after it.
IMPLEMENT_CLASS(TdxHyperLinkEditViewData)
IMPLEMENT_CLASS(TdxInplaceHyperLinkEdit)

// The shared check refuses control characters anywhere; blanks and
// control characters around the text are no part of the link here, as
// StartLink hands the trimmed text to the shell.
bool dxIsOpenableLink(const std::string& text, const std::string& allowedSchemes) {
  return IsOpenableLink(Trim(text), allowedSchemes);
}

TdxInplaceHyperLinkEdit::TdxInplaceHyperLinkEdit(TComponent* owner)
    : TdxInplaceTextEdit(owner), FStartKey(ShortCut(VK_RETURN, TShiftState{ssCtrl})) {
  SetAutoSelect(false);
}

// Defined here because the header merely declares TFont, and unique_ptr needs the complete type to
// delete it.
TdxInplaceHyperLinkEdit::~TdxInplaceHyperLinkEdit() = default;

// --- The link font ---------------------------------------------------------------------------

TFont* TdxInplaceHyperLinkEdit::LinkFont() {
  // The font object must exist before the message goes out: the CM_FONTCHANGED branch of WndProc
  // fills it in and skips a null pointer.
  if (!FLinkFont) {
    FLinkFont = std::make_unique<TFont>();
    Perform(CM_FONTCHANGED);
  }
  return FLinkFont.get();
}

void TdxInplaceHyperLinkEdit::SetEditFontColor(TColor value) {
  if (value == FLinkColor) return;
  FLinkColor = value;
  Perform(CM_FONTCHANGED);
  ApplyLinkFormat();
  InvalidateEdit();
}

// The live text underlined in the link colour; the window-text colour
// stands for the automatic one.
void TdxInplaceHyperLinkEdit::ApplyLinkFormat() {
  // Without a window there is nothing to format; WM_SETFONT brings the call back once a window
  // gets its font.
  if (!HandleAllocated()) return;
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_COLOR | CFM_UNDERLINETYPE;
  format.bUnderlineType = CFU_UNDERLINE;
  // CFE_AUTOCOLOR makes the control use the system's window-text colour and ignore crTextColor.
  if (FLinkColor == clWindowText || FLinkColor == clDefault) format.dwEffects = CFE_AUTOCOLOR;
  else format.crTextColor = ColorToRGB(FLinkColor);
  SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// --- Starting the link -----------------------------------------------------------------------

void TdxInplaceHyperLinkEdit::StartLink() {
  // A handler replaces the shell path whole, so it also runs for blank text and for links the
  // check below would refuse.
  if (OnStartClick) {
    OnStartClick(this);
    return;
  }
  const std::string text = GetText();
  if (Trim(text).empty()) return;
  if (!dxIsOpenableLink(text, FAllowedSchemes)) {
    inplace_detail::RefusalBeep();
    return;
  }
  TShellExecuteInfo info;
  if (TCustomForm* form = GetParentForm(this); form && form->HandleAllocated()) info.Window = form->Handle();
  info.Verb = "OPEN";
  // The blanks around a link are no part of it.
  info.File = Trim(text);
  info.Show = SW_SHOWMAXIMIZED;
  Service<TShellService>().Execute(info);
}

bool TdxInplaceHyperLinkEdit::ClickStartsLink() { return FSingleClick || IsInplace() || !CanEditValue(); }

void TdxInplaceHyperLinkEdit::KeyDown(uint16_t& key, TShiftState shift) {
  const TShortCut pressed = ShortCut(key, shift);
  // The test against zero keeps a cleared start key from matching a press that yields no shortcut.
  if (pressed != 0 && pressed == FStartKey) {
    // The character of this key press is already queued and would otherwise arrive as typed input.
    if (HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
    StartLink();
    key = 0;
    return;
  }
  TdxInplaceTextEdit::KeyDown(key, shift);
}

void TdxInplaceHyperLinkEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TdxInplaceTextEdit::MouseUp(button, shift, x, y);
  if (button != mbLeft || !HandleAllocated()) return;
  RECT client{};
  ::GetClientRect(Handle(), &client);
  // A press that is dragged out of the client area and released there starts nothing.
  if (PtInRect(&client, POINT{x, y}) && ClickStartsLink()) StartLink();
}

void TdxInplaceHyperLinkEdit::DoHostMouseUp() {
  if (!FSingleClick) return;
  // The opened editor is painted before the link takes the user away.
  if (HandleAllocated()) UpdateWindow(Handle());
  StartLink();
}

void TdxInplaceHyperLinkEdit::SelectAll() {
  if (!IsInplace()) TdxInplaceTextEdit::SelectAll();
}

// --- Look ------------------------------------------------------------------------------------

TdxEditViewData* TdxInplaceHyperLinkEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceTextEdit::CreateViewData(fromData);
  if (auto* link = dynamic_cast<TdxHyperLinkEditViewData*>(viewData)) {
    // At design time the cell is no link, so GetCursorAt leaves the cursor to the text editor.
    link->Link = !ComponentState().Contains(csDesigning) && ClickStartsLink();
    link->TextColor = ColorToRGB(LinkFont()->Color());
    link->Font = LinkFont()->Handle();
  }
  return viewData;
}

TCursor TdxInplaceHyperLinkEdit::GetCursorAt(int x, int y, TdxEditViewData* viewData) {
  auto* link = dynamic_cast<TdxHyperLinkEditViewData*>(viewData);
  if (link && link->Link) return crdxHandPoint;
  return TdxInplaceTextEdit::GetCursorAt(x, y, viewData);
}

void TdxInplaceHyperLinkEdit::WndProc(TMessage& message) {
  TdxInplaceTextEdit::WndProc(message);
  switch (message.Msg) {
  case WM_SETFONT: ApplyLinkFormat(); break;
  case CM_FONTCHANGED:
    if (FLinkFont) {
      // Assign overwrites style and colour, so the underline and the link colour are put on again
      // after it.
      FLinkFont->Assign(Font());
      TFontStyles style = FLinkFont->Style();
      style.Include(fsUnderline);
      FLinkFont->SetStyle(style);
      FLinkFont->SetColor(FLinkColor);
    }
    break;
  case WM_LBUTTONDBLCLK: StartLink(); break;
  default: break;
  }
}

}  // namespace tarnel::inplace
