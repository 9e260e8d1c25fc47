// The text editor's own context menu and the rich edit OLE callback that
// keeps objects and drops out of an editor that must hold plain text.
#pragma once

#include <richole.h>

#include "platform/win32.h"
#include "inplace/namespace.h"

class TPopupMenu;

namespace tarnel::inplace {

class TdxInplaceTextEdit;

// Answers every question of the rich edit control with "not supported",
// except the drop effect, which it answers with "no effect". Its reference
// count never frees it: the editor owns it and outlives its window.
class TdxRichEditOleCallback final : public IRichEditOleCallback {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE* storage) override;
  HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME* frame, LPOLEINPLACEUIWINDOW* doc,
                                              LPOLEINPLACEFRAMEINFO frameInfo) override;
  HRESULT STDMETHODCALLTYPE ShowContainerUI(WINBOOL show) override;
  HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID clsid, LPSTORAGE storage, LONG cp) override;
  HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT object) override;
  HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT* format, DWORD reco, WINBOOL really,
                                            HGLOBAL metaPict) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL enterMode) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE* range, DWORD reco, LPDATAOBJECT* data) override;
  HRESULT STDMETHODCALLTYPE GetDragDropEffect(WINBOOL drag, DWORD keyState, LPDWORD effect) override;
  HRESULT STDMETHODCALLTYPE GetContextMenu(WORD selType, LPOLEOBJECT object, CHARRANGE* range,
                                           HMENU* menu) override;
};

// The editor's menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All,
// built once and enabled by the editor's state before each showing.
namespace dxTextEditMenu {
// The items in menu order; separators have no command.
enum Command { Undo, Redo, Separator1, Cut, Copy, Paste, Delete, Separator2, SelectAll, Count };
// Builds the menu's items on `menu`, each calling the editor's operation.
void Fill(TPopupMenu* menu, TdxInplaceTextEdit* edit);
// Enables each item by what the editor can do now.
void Enable(TPopupMenu* menu, TdxInplaceTextEdit* edit);
} // namespace dxTextEditMenu

}  // namespace tarnel::inplace
