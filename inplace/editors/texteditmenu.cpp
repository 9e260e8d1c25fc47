// The text editor's context menu and OLE callback.
#include "inplace/editors/texteditmenu.h"

#include "inplace/editors/textedit.h"
#include "platform/controls/menus.h"
#include "platform/rtl/resstrings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// {00020D03-0000-0000-C000-000000000046}: the callback's interface.
constexpr GUID kRichEditOleCallbackId = {0x00020D03, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000000-0000-0000-C000-000000000046}: IUnknown.
constexpr GUID kUnknownId = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Null is written even though the calls using it fail, so a caller that looks at its out pointer
// after E_NOTIMPL finds null rather than an indeterminate value. A null `out` is skipped.
template <class T> void ClearOut(T* out) {
  if (out) *out = nullptr;
}
} // namespace

HRESULT TdxRichEditOleCallback::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Only the callback's own interface and IUnknown are known. No AddRef is needed before handing
  // out `this`, because the count is a constant 1 and Release frees nothing.
  if (IsEqualGUID(iid, kRichEditOleCallbackId) || IsEqualGUID(iid, kUnknownId)) {
    *object = static_cast<IRichEditOleCallback*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT TdxRichEditOleCallback::GetNewStorage(LPSTORAGE* storage) {
  ClearOut(storage);
  return E_NOTIMPL;
}

HRESULT TdxRichEditOleCallback::GetInPlaceContext(LPOLEINPLACEFRAME* frame, LPOLEINPLACEUIWINDOW* doc,
                                                  LPOLEINPLACEFRAMEINFO) {
  ClearOut(frame);
  ClearOut(doc);
  return E_NOTIMPL;
}

HRESULT TdxRichEditOleCallback::ShowContainerUI(WINBOOL) { return E_NOTIMPL; }
HRESULT TdxRichEditOleCallback::QueryInsertObject(LPCLSID, LPSTORAGE, LONG) { return E_NOTIMPL; }
HRESULT TdxRichEditOleCallback::DeleteObject(LPOLEOBJECT) { return E_NOTIMPL; }
HRESULT TdxRichEditOleCallback::QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, WINBOOL, HGLOBAL) {
  return E_NOTIMPL;
}
HRESULT TdxRichEditOleCallback::ContextSensitiveHelp(WINBOOL) { return E_NOTIMPL; }

HRESULT TdxRichEditOleCallback::GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT* data) {
  ClearOut(data);
  return E_NOTIMPL;
}

HRESULT TdxRichEditOleCallback::GetDragDropEffect(WINBOOL, DWORD, LPDWORD effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  // Success, unlike the other answers, so that the control takes the effect written above instead
  // of choosing its own.
  return S_OK;
}

HRESULT TdxRichEditOleCallback::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU* menu) {
  ClearOut(menu);
  return E_NOTIMPL;
}

namespace dxTextEditMenu {

// Expects an empty menu: a second call would append another set of items, and Enable would reach
// only the first. The handlers keep the raw `edit` pointer, so the editor must outlive the menu's
// last click.
void Fill(TPopupMenu* menu, TdxInplaceTextEdit* edit) {
  // Caption resource per item; 0 is a separator.
  static constexpr int kCaptions[Count] = {38949, 38950, 0, 38952, 38953, 38954, 38955, 0, 38956};
  for (int i = 0; i < Count; ++i) {
    auto* item = new TMenuItem(menu);
    // A caption of "-" makes the item a separator line; entries 2 and 7 take this path.
    item->SetCaption(kCaptions[i] ? LoadStr(kCaptions[i]) : std::string("-"));
    switch (i) {
    case Undo: item->OnClick = [edit](TObject*) { edit->Undo(); }; break;
    case Redo: item->OnClick = [edit](TObject*) { edit->Redo(); }; break;
    case Cut: item->OnClick = [edit](TObject*) { edit->CutToClipboard(); }; break;
    case Copy: item->OnClick = [edit](TObject*) { edit->CopyToClipboard(); }; break;
    case Paste: item->OnClick = [edit](TObject*) { edit->PasteFromClipboard(); }; break;
    case Delete: item->OnClick = [edit](TObject*) { edit->ClearSelection(); }; break;
    case SelectAll: item->OnClick = [edit](TObject*) { edit->SelectAll(); }; break;
    default: break;
    }
    // Separators are added too, so an item's index equals its Command value: SelectAll is at 8.
    // Enable relies on this.
    menu->Items()->Add(item);
  }
}

void Enable(TPopupMenu* menu, TdxInplaceTextEdit* edit) {
  const bool selected = edit->GetSelLength() > 0;
  // With a password character, Cut and Copy stay off because they would put the hidden text on the
  // clipboard; Delete reveals nothing and ignores this.
  const bool hidden = edit->PasswordChar() != 0;
  TMenuItem* items = menu->Items();
  items->Items(Undo)->SetEnabled(edit->CanUndo());
  items->Items(Redo)->SetEnabled(edit->CanRedo());
  items->Items(Cut)->SetEnabled(selected && edit->CanEditValue() && !hidden);
  items->Items(Copy)->SetEnabled(selected && !hidden);
  items->Items(Paste)->SetEnabled(edit->CanPaste());
  items->Items(Delete)->SetEnabled(selected && edit->CanEditValue());
  // Both lengths count characters the same way, so they match only when everything is selected: 3
  // of 5 enables the item, 5 of 5 disables it, and so does empty text with 0 of 0.
  items->Items(SelectAll)->SetEnabled(edit->GetSelLength() != edit->GetTextLength());
}

} // namespace dxTextEditMenu

}  // namespace tarnel::inplace
