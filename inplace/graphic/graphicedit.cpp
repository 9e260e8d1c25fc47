// The graphic editor: its value, commands, tool bar and keys.
#include "inplace/graphic/graphicedit.h"

#include <cstdint>

#include "inplace/container/container.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/graphic/pictureblob.h"
#include "inplace/resources/editorresources.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"

#include <windowsx.h>
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Holds a picture as an editor value and lets the user exchange it with the clipboard and with
// files. The tool bar, the context menu and the shortcut keys all go through ExecuteCommand, which
// refreshes the tool bar state after a command. A change to FPicture comes back through its
// OnChange to PictureChanged, which reports it as an edit unless FInternalChanging is set or the
// component is loading. For drawing from cell data, GetDrawValue fills FTempPicture and
// CreateViewData then lends it out, so they have to run in that order.
IMPLEMENT_ENUM_INFO(TdxGraphicEditTransparency, "gtDefault", "gtOpaque", "gtTransparent")

IMPLEMENT_CLASS(TdxGraphicEditViewData)
IMPLEMENT_CLASS(TdxInplaceGraphicEdit)

namespace {
// The largest int lies outside the command indexes 0 to 6, so a separator's tag can't be taken for
// a command.
constexpr int kSeparatorTag = 2147483647;
// Marks a tool bar position as not set. The header starts FSavedPosition and FToolBarPosition with
// the same pair, so the values must stay equal in both places.
constexpr TPoint kNoPosition{-10000, -10000};
} // namespace

TdxInplaceGraphicEdit::TdxInplaceGraphicEdit(TComponent* owner)
    : TdxInplaceEdit(owner), FClipboardFormat(CF_PICTURE()), FPicture(std::make_unique<TPicture>()),
      FPopupToolBar(std::make_unique<TdxPopupToolBarWindow>()) {
  SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks});
  SetAutoSize(false);
  SetParentColor(false);
  SetBounds(Left(), Top(), 140, 100);
  // From here on each change of the picture, by a command or by outside code using Picture(),
  // arrives in PictureChanged.
  FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
  // The bar is created with the editor as its owner, while the popup window object is a unique_ptr
  // member. The two therefore end at different times, and the destructor has to part them.
  FToolBar = new TdxPopupToolBar(this);
  FToolBar->OnButtonClick = [this](TObject*, int index) { ExecuteCommand(index); };
  FPopupToolBar->SetToolBar(FToolBar);
  FToolBar->SetIsPopupMenu(FPopupToolBar->IsPopupMenu());
}

TdxInplaceGraphicEdit::~TdxInplaceGraphicEdit() {
  // The handler captures this, so it is removed before the members go; a late change notice would
  // otherwise run in a half-destroyed editor.
  FPicture->OnChange = nullptr;
  // The popup window object is destroyed with the members, before the base class destructor runs,
  // so its link to the tool bar is cut first.
  FPopupToolBar->SetToolBar(nullptr);
}

// --- Events ----------------------------------------------------------------------------------

void TdxInplaceGraphicEdit::DoCustomClick() {
  if (OnCustomClick) OnCustomClick(this);
}

void TdxInplaceGraphicEdit::DoAssignPicture(TPicture* picture) {
  // A replacement the handler puts in its parameter is not taken.
  if (OnAssignPicture) OnAssignPicture(this, picture);
}

TGraphicClass TdxInplaceGraphicEdit::GetGraphicClass() {
  // Null is a valid answer, also when no handler is set: dxLoadPicture then reads the bytes as a
  // TBitmap.
  TGraphicClass graphicClass = nullptr;
  if (OnGetGraphicClass) OnGetGraphicClass(this, graphicClass);
  return graphicClass;
}

// --- Value -----------------------------------------------------------------------------------

void TdxInplaceGraphicEdit::ApplyTransparency(TPicture* picture) {
  // The default setting leaves the graphic's own transparency alone, and an empty picture may have
  // no graphic to set it on.
  if (FGraphicTransparency == gtDefault || dxIsPictureEmpty(picture)) return;
  auto onChange = picture->OnChange;
  // PictureChanged calls this method, so a notice raised by SetTransparent would lead back into
  // it. The handler is put back on scope exit, even after an exception.
  picture->OnChange = nullptr;
  TScopeExit restore([&] { picture->OnChange = onChange; });
  picture->Graphic()->SetTransparent(FGraphicTransparency == gtTransparent);
}

void TdxInplaceGraphicEdit::PictureChanged(TObject* sender) {
  LayoutChanged();
  ApplyTransparency(FPicture.get());
  // Layout and transparency follow every change, but only a change from outside the editor's own
  // loading counts as an edit and reaches DoChange and SetModified.
  if (FInternalChanging || ComponentState().Contains(csLoading)) return;
  DoChange();
  SetModified(true);
}

void TdxInplaceGraphicEdit::SetEditValue(const Variant& value) {
  // Loading a value is not an edit, so the modified flag is remembered here and put back at the
  // end, even if reading the picture throws.
  const bool modified = GetModified();
  FInternalChanging = true;
  TScopeExit restore([&] {
    FInternalChanging = false;
    SetModified(modified);
  });
  // An empty string clears the picture at once, without asking OnGetGraphicClass. Values that are
  // not strings go on to dxLoadPicture, which clears the picture for them.
  if ((FCustomGraphic && ComponentState().Contains(csDesigning)) || (VarIsStr(value) && VarToStr(value).empty()))
    FPicture->Assign(nullptr);
  else
    dxLoadPicture(FPicture.get(), GetGraphicClass(), value);
}

void TdxInplaceGraphicEdit::KeepStartValue() {
  // Created on first use; a null FStartPicture therefore means that no start value was ever kept,
  // which RestoreStartValue checks.
  if (!FStartPicture) FStartPicture = std::make_unique<TPicture>();
  FStartPicture->Assign(FPicture.get());
}

bool TdxInplaceGraphicEdit::RestoreStartValue() {
  if (!FStartPicture) return false;
  // Putting the old picture back must not be reported as a new edit, so PictureChanged is kept
  // from calling DoChange and SetModified.
  FInternalChanging = true;
  TScopeExit restore([&] { FInternalChanging = false; });
  FPicture->Assign(FStartPicture.get());
  return true;
}

void TdxInplaceGraphicEdit::GetEditValue(Variant& value) {
  // The handler runs before the value is taken, so what it does to the picture itself shows in the
  // result. The number returned is only a reference to the graphic inside FPicture: it keeps
  // nothing alive and goes stale once that graphic is replaced.
  DoAssignPicture(FPicture.get());
  // The graphic object itself, as a pointer-sized number.
  value = Variant(static_cast<long long>(reinterpret_cast<intptr_t>(FPicture->Graphic())));
}

void TdxInplaceGraphicEdit::GetDrawValue(Variant& value, bool fromData) {
  value = Variant(GetText());
  TdxEditDataDefinition* data = DataDefinition();
  if (!data || !fromData) return;
  // Cell data is loaded into a separate picture that is reused from call to call, so drawing other
  // cells does not disturb the value being edited.
  if (!FTempPicture) FTempPicture = std::make_unique<TPicture>();
  if (FCustomGraphic && ComponentState().Contains(csDesigning)) {
    // Cleared rather than left alone, since it may still hold the picture of the cell drawn
    // before.
    FTempPicture->Assign(nullptr);
    return;
  }
  dxLoadPicture(FTempPicture.get(), GetGraphicClass(), data->StoredValue());
  if (!dxIsPictureEmpty(FTempPicture.get()))
    FTempPicture->Graphic()->SetTransparent(FGraphicTransparency == gtTransparent);
}

TdxEditViewData* TdxInplaceGraphicEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceEdit::CreateViewData(fromData);
  if (auto* graphic = dynamic_cast<TdxGraphicEditViewData*>(viewData)) {
    graphic->Center = FCenter;
    graphic->Stretch = FStretch;
    graphic->QuickDraw = FQuickDraw;
    // A borrowed pointer: the view data must not outlive the editor, and the next GetDrawValue
    // from data changes what FTempPicture shows. Without a loaded FTempPicture the edited picture
    // is used.
    graphic->Picture = fromData && FTempPicture ? FTempPicture.get() : FPicture.get();
    if (!dxIsPictureEmpty(graphic->Picture) && graphic->Picture->Graphic()->Transparent()) {
      // The buffer is lent only for a transparent graphic, and Draw takes its presence as the sign
      // to compose the picture off screen.
      if (!FTempTransparentBitmap) FTempTransparentBitmap = std::make_unique<TBitmap>();
      graphic->TempTransparentBitmap = FTempTransparentBitmap.get();
    }
  }
  return viewData;
}

// --- Settings --------------------------------------------------------------------------------

void TdxInplaceGraphicEdit::SetCenter(bool value) {
  if (value == FCenter) return;
  FCenter = value;
  PictureChanged(this);
}

void TdxInplaceGraphicEdit::SetStretch(bool value) {
  if (value == FStretch) return;
  FStretch = value;
  PictureChanged(this);
}

void TdxInplaceGraphicEdit::SetCustomGraphic(bool value) {
  if (value == FCustomGraphic) return;
  FCustomGraphic = value;
  // The previous flag is restored instead of plain false, so a call made while a change is already
  // being kept quiet does not end that quiet early.
  const bool saved = FInternalChanging;
  FInternalChanging = true;
  TScopeExit restore([&] { FInternalChanging = saved; });
  PictureChanged(this);
}

void TdxInplaceGraphicEdit::SetGraphicTransparency(TdxGraphicEditTransparency value) {
  if (value == FGraphicTransparency) return;
  FGraphicTransparency = value;
  const bool saved = FInternalChanging;
  FInternalChanging = true;
  TScopeExit restore([&] { FInternalChanging = saved; });
  PictureChanged(this);
}

void TdxInplaceGraphicEdit::SetPopupToolbarPosStored(bool value) {
  FPopupToolbarPosStored = value;
  // Forgets where the user dragged the bar, so turning the option on again starts from the place
  // beside the editor.
  if (!value) FToolBarPosition = kNoPosition;
}

// --- Commands --------------------------------------------------------------------------------

void TdxInplaceGraphicEdit::CopyToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture.get());
}

void TdxInplaceGraphicEdit::ClearPicture() {
  if (CanModify()) FPicture->SetGraphic(nullptr);
}

void TdxInplaceGraphicEdit::CutToClipboard() {
  CopyToClipboard();
  // The copy is made even when the editor can't be edited; only the clearing depends on it, so a
  // cut then acts as a copy.
  if (CanEditValue()) ClearPicture();
}

void TdxInplaceGraphicEdit::PasteFromClipboard() {
  // CanModify is asked last, when the editor is editable and the clipboard really has the wanted
  // format.
  if (!CanEditValue() || !Clipboard()->HasFormat(FClipboardFormat) || !CanModify()) return;
  // With the general picture format, a bitmap on the clipboard is taken through Bitmap(); every
  // other case leaves the choice to the picture's own Assign.
  if (FClipboardFormat == CF_PICTURE() && Clipboard()->HasFormat(CF_BITMAP)) FPicture->Bitmap()->Assign(Clipboard());
  else FPicture->Assign(Clipboard());
}

void TdxInplaceGraphicEdit::LoadPicture() {
  // Asked before the dialog opens, so the user doesn't choose a file that could not be taken.
  if (!CanModify()) return;
  TOpenPictureDialog dialog(nullptr);
  if (!FCustomFilter.empty()) dialog.SetFilter(FCustomFilter);
  if (dialog.Execute()) FPicture->LoadFromFile(dialog.FileName());
}

void TdxInplaceGraphicEdit::SavePicture() {
  TGraphic* graphic = FPicture->Graphic();
  // Filter and extension come from the class of the graphic, so without a graphic there is nothing
  // to offer. CanModify is not asked, as saving leaves the picture unchanged.
  if (!graphic) return;
  TSavePictureDialog dialog(Application);
  dialog.SetFilter(!FCustomFilter.empty() ? FCustomFilter : GraphicFilter(graphic->ClassType()));
  dialog.SetDefaultExt(GraphicExtension(graphic->ClassType()));
  if (dialog.Execute()) FPicture->SaveToFile(dialog.FileName());
}

void TdxInplaceGraphicEdit::ExecuteCommand(int index) {
  switch (index) {
  case dxToolCommand::Cut: CutToClipboard(); break;
  case dxToolCommand::Copy: CopyToClipboard(); break;
  case dxToolCommand::Paste: PasteFromClipboard(); break;
  case dxToolCommand::Delete: ClearPicture(); break;
  case dxToolCommand::Load: LoadPicture(); break;
  case dxToolCommand::Save: SavePicture(); break;
  case dxToolCommand::Custom: DoCustomClick(); break;
  // An unknown index leaves at once, without the refresh below.
  default: return;
  }
  // A command may have emptied or filled the picture, so the bar's empty and read-only state is
  // brought up to date.
  UpdateToolBar();
  FToolBar->RecalcLayout();
}

// --- The tool bar and its menu -----------------------------------------------------------------

void TdxInplaceGraphicEdit::BuildEditPopupMenu() {
  // Built once and then reused; UpdateToolBar changes only captions and visibility afterwards, and
  // relies on the item order made here.
  if (FToolBar->EditPopupMenu()) return;
  auto* menu = new TPopupMenu(FToolBar);
  menu->SetImages(dxMenuToolImages());
  auto add = [&](int tag, const std::string& caption) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->SetTag(tag);
    if (tag != kSeparatorTag) {
      item->SetImageIndex(tag);
      item->OnClick = [this, tag](TObject*) { ExecuteCommand(tag); };
    }
    menu->Items()->Add(item);
  };
  // Tags are command indexes, but the two separators shift the positions: command 4 sits at item
  // 5, command 5 at item 6 and command 6 at item 8.
  for (int i = 0; i < 4; ++i) add(i, dxToolCommandText(i).Caption);
  add(kSeparatorTag, "-");
  add(4, dxToolCommandText(4).Caption);
  add(5, dxToolCommandText(5).Caption);
  add(kSeparatorTag, "-");
  add(6, FPopupToolBar->CustomButtonCaption());
  FToolBar->SetEditPopupMenu(menu);
}

void TdxInplaceGraphicEdit::UpdateToolBar() {
  const TdxPopupToolBarButtons buttons = FPopupToolBar->Buttons();
  if (FPopupToolBar->IsPopupMenu()) {
    BuildEditPopupMenu();
    TMenuItem* items = FToolBar->EditPopupMenu()->Items();
    auto shown = [&](TdxPopupToolBarButton b) { return buttons.Contains(b); };
    // Indexed by menu position, not by command. Entries 4 and 7 stand for the separators and only
    // fill the gaps; the loop below skips them.
    static constexpr TdxPopupToolBarButton kByItem[9] = {ptbCut,  ptbCopy, ptbPaste, ptbDelete, ptbCut,
                                                        ptbLoad, ptbSave, ptbCut,   ptbCustom};
    for (int i : {0, 1, 2, 3, 5, 6, 8}) items->Items(i)->SetVisible(shown(kByItem[i]));
    // A separator shows only when something in the group after it does, so no line is left hanging
    // at the end of the menu.
    items->Items(4)->SetVisible(shown(ptbLoad) || shown(ptbSave));
    items->Items(7)->SetVisible(shown(ptbCustom));
    items->Items(8)->SetCaption(FPopupToolBar->CustomButtonCaption());
  } else {
    FToolBar->SetCanShow(FPopupToolBar->Visible());
    FToolBar->SetCustomCaption(FPopupToolBar->CustomButtonCaption());
    if (FPopupToolBar->HasCustomButtonGlyph()) FToolBar->SetCustomGlyph(FPopupToolBar->CustomButtonGlyph());
    FToolBar->Font()->Assign(Font());
    FToolBar->SetShowCaptions(FPopupToolBar->ShowCaptions());
    FToolBar->SetToolBarAlignment(FPopupToolBar->Alignment());
    FToolBar->SetToolBarButtons(buttons);
  }
  // These three apply to the bar and to the menu alike, hence their place after the branch.
  FToolBar->SetClipboardFormat(FClipboardFormat);
  FToolBar->SetIsEmpty(dxIsPictureEmpty(FPicture.get()));
  FToolBar->SetIsReadOnly(!CanEditValue());
}

void TdxInplaceGraphicEdit::ShowToolBar() {
  if (FPopupToolBar->IsPopupMenu() || !FPopupToolBar->Visible()) return;
  UpdateToolBar();
  if (HandleAllocated()) FToolBar->SetEditorWindow(Handle());
  // Read before the bar is placed again, because this is the only moment when its present position
  // can be compared with the one left by the last call. If it was put at (200, 150) and now stands
  // at (260, 150), then (260, 150) becomes the stored position.
  const TPoint barAt = Point(FToolBar->Left(), FToolBar->Top());
  // The bar is no longer where it was put: the user moved it.
  if (FSavedPosition != kNoPosition && FSavedPosition != barAt) FToolBarPosition = barAt;
  if (!FPopupToolbarPosStored || FToolBarPosition == kNoPosition) {
    FToolBar->RecalcLayout();
    FToolBar->ShowAt(ClientToScreen(Point(0, 0)), Width(), Height());
  } else {
    FToolBar->SetBounds(FToolBarPosition.X, FToolBarPosition.Y, FToolBar->Width(), FToolBar->Height());
  }
  // Recorded after placement as the reference for the next call.
  FSavedPosition = Point(FToolBar->Left(), FToolBar->Top());
  FToolBar->SetFlagHide(false);
  FToolBar->RecalcLayout();
  FToolBar->ShowBar();
}

// --- Focus, keys and mouse ---------------------------------------------------------------------

void TdxInplaceGraphicEdit::DoFocusChanged() {
  TdxInplaceEdit::DoFocusChanged();
  // With FDblClickActivate set, focus alone does not bring up the bar; MouseDown does so on a
  // double click.
  if (!FDblClickActivate && Focused()) ShowToolBar();
}

void TdxInplaceGraphicEdit::DoKillFocus(TMessage& message) {
  TdxInplaceEdit::DoKillFocus(message);
  // For WM_KILLFOCUS, WParam is the window that gains the focus, or null if there is none. The bar
  // stays up when focus moves to it or to one of its children, otherwise its buttons would vanish
  // on being clicked.
  HWND gaining = reinterpret_cast<HWND>(message.WParam);
  const bool toBar = FToolBar->HandleAllocated() && gaining &&
                     (gaining == FToolBar->Handle() || IsChild(FToolBar->Handle(), gaining));
  if (!toBar) FToolBar->HideBar();
}

bool TdxInplaceGraphicEdit::IsEditFocused() {
  if (TdxInplaceEdit::IsEditFocused()) return true;
  HWND focus = GetFocus();
  // Focus inside the tool bar counts as focus in the editor. HandleAllocated is tested first so
  // that asking doesn't create the bar's window.
  return FToolBar->HandleAllocated() && focus && (focus == FToolBar->Handle() || IsChild(FToolBar->Handle(), focus));
}

void TdxInplaceGraphicEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TdxInplaceEdit::MouseDown(button, shift, x, y);
  if (shift.Contains(ssDouble) && FDblClickActivate) ShowToolBar();
}

void TdxInplaceGraphicEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (GetContainer() && (key == VK_LEFT || key == VK_RIGHT)) MoveToAdjacentColumn(key == VK_LEFT);
  TdxInplaceEdit::KeyDown(key, shift);
  const bool onlyShift = shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  const bool onlyCtrl = shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt);
  // The key is passed by reference, so the shortcuts see what the base class left in it. The
  // modifiers must match exactly: Ctrl+Shift+Insert does nothing here.
  if (key == VK_INSERT && onlyShift) ExecuteCommand(dxToolCommand::Paste);
  else if (key == VK_INSERT && onlyCtrl) ExecuteCommand(dxToolCommand::Copy);
  else if (key == VK_DELETE && onlyShift) ExecuteCommand(dxToolCommand::Cut);
}

void TdxInplaceGraphicEdit::KeyPress(wchar_t& key) {
  TdxInplaceEdit::KeyPress(key);
  switch (key) {
  // Ctrl with a letter arrives as that letter's place in the alphabet: C is 3, V is 22 and X is
  // 24.
  case 3: ExecuteCommand(dxToolCommand::Copy); break;
  case 22: ExecuteCommand(dxToolCommand::Paste); break;
  case 24: ExecuteCommand(dxToolCommand::Cut); break;
  default: break;
  }
}

void TdxInplaceGraphicEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_GETDLGCODE:
    TdxInplaceEdit::WndProc(message);
    // Added to the base class's answer, so that a containing dialog passes the arrows and other
    // keys to KeyDown instead of using them itself.
    if (GetContainer()) message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  case WM_CONTEXTMENU: {
    TdxInplaceEdit::WndProc(message);
    // The built-in menu comes last: a message already handled or a PopupMenu of the editor's own
    // takes precedence.
    if (message.Result != 0 || PopupMenu() || !FPopupToolBar->IsPopupMenu()) return;
    POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    // Windows sends (-1, -1) when the menu is asked for from the keyboard; it then opens at the
    // top-left corner of the editor.
    if (p.x == -1 && p.y == -1) {
      p = POINT{0, 0};
      ::ClientToScreen(Handle(), &p);
    }
    // This call builds the menu on first use, so it must come before EditPopupMenu() is read
    // below.
    UpdateToolBar();
    FToolBar->RecalcLayout();
    FToolBar->EditPopupMenu()->Popup(p.x, p.y);
    return;
  }
  default: TdxInplaceEdit::WndProc(message);
  }
}

}  // namespace tarnel::inplace
