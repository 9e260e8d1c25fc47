// The graphic editor: shows and edits a picture held in a cell. It has no
// text window; it paints the picture (fitted proportionally, or at its own
// size and optionally centred) and offers cut, copy, paste, delete, load,
// save and a custom command on a floating tool bar or a context menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/core/inplaceedit.h"
#include "inplace/graphic/popuptoolbar.h"
#include "inplace/resources/editorresources.h"
#include "platform/graphics/graphic.h"
#include "inplace/namespace.h"

class TBitmap;
class TPicture;
class TPopupMenu;

namespace tarnel::inplace {

enum TdxGraphicEditTransparency : uint8_t { gtDefault, gtOpaque, gtTransparent };
DECLARE_ENUM_INFO(TdxGraphicEditTransparency)

// Where a picture of `width` by `height` goes in the content rectangle:
// fitted proportionally at its top-left, or at its own size, centred when
// asked (offsets may be negative).
TRect dxGraphicPictureRect(const TRect& content, int width, int height, bool stretch, bool center);

class TdxGraphicEditViewData : public TdxEditViewData {
  DECLARE_CLASS(TdxGraphicEditViewData, TdxEditViewData)
public:
  bool Center = false;
  bool DrawShadow = false;  // set by the container
  TPicture* Picture = nullptr;
  bool QuickDraw = false;
  TColor ShadowColor = clBtnShadow;
  bool Stretch = false;
  TBitmap* TempTransparentBitmap = nullptr;
};

using TdxAssignPictureEvent = TEventHandler<void(TObject* Sender, TPicture*& Picture)>;
using TdxGetGraphicClassEvent = TEventHandler<void(TObject* Sender, TGraphicClass& GraphicClass)>;

class TdxInplaceGraphicEdit : public TdxInplaceEdit {
  DECLARE_CLASS(TdxInplaceGraphicEdit, TdxInplaceEdit)
public:
  explicit TdxInplaceGraphicEdit(TComponent* owner);
  ~TdxInplaceGraphicEdit() override;

  virtual void DoCustomClick();
  virtual void DoAssignPicture(TPicture* picture);
  virtual TGraphicClass GetGraphicClass();

  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearPicture();
  void LoadPicture();
  void SavePicture();
  // Runs a command by its index (0..6).
  void ExecuteCommand(int index);
  void ShowToolBar();
  void PictureChanged(TObject* sender);

  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool CustomGraphic() const { return FCustomGraphic; }
  void SetCustomGraphic(bool value);
  TdxGraphicEditTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TdxGraphicEditTransparency value);
  bool PopupToolbarPosStored() const { return FPopupToolbarPosStored; }
  void SetPopupToolbarPosStored(bool value);
  unsigned ClipboardFormat() const { return FClipboardFormat; }
  void SetClipboardFormat(unsigned value) { FClipboardFormat = value; }
  const std::string& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const std::string& value) { FCustomFilter = value; }
  bool DblClickActivate() const { return FDblClickActivate; }
  void SetDblClickActivate(bool value) { FDblClickActivate = value; }
  bool QuickDraw() const { return FQuickDraw; }
  void SetQuickDraw(bool value) { FQuickDraw = value; }
  TPicture* Picture() const { return FPicture.get(); }
  TdxPopupToolBarWindow* PopupToolBar() const { return FPopupToolBar.get(); }
  TdxPopupToolBar* ToolBar() const { return FToolBar; }

  TdxAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  TdxGetGraphicClassEvent OnGetGraphicClass;

  // --- Protocol ----------------------------------------------------------------------------
  // An empty string (or a custom graphic while designing) clears the picture.
  void SetEditValue(const Variant& value) override;
  TdxEditViewData* CreateViewData(bool fromData) override;
  void DoFocusChanged() override;
  void GetDrawValue(Variant& value, bool fromData) override;
  // A pointer-sized integer that refers to the picture's graphic (0: none).
  void GetEditValue(Variant& value) override;
  void CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) override;
  bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) override;
  void DoKillFocus(TMessage& message) override;
  void GetContentSize(TdxEditViewData* viewData, TRect& size) override;
  bool IsEditFocused() override;
  TClass GetViewDataClass() const override { return &TdxGraphicEditViewData::StaticClass(); }

protected:
  // A copy of the picture is the value Esc puts back.
  void KeepStartValue() override;
  bool RestoreStartValue() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;

private:
  void UpdateToolBar();
  void BuildEditPopupMenu();
  void ApplyTransparency(TPicture* picture);

  bool FCenter = true;
  unsigned FClipboardFormat;
  std::string FCustomFilter;
  bool FCustomGraphic = false;
  bool FDblClickActivate = true;
  TdxGraphicEditTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TdxPopupToolBarWindow> FPopupToolBar;
  TdxPopupToolBar* FToolBar = nullptr;
  bool FPopupToolbarPosStored = true;
  bool FQuickDraw = false;
  TPoint FSavedPosition{-10000, -10000};
  TPoint FToolBarPosition{-10000, -10000};
  bool FStretch = false;
  std::unique_ptr<TPicture> FTempPicture;
  std::unique_ptr<TBitmap> FTempTransparentBitmap;
  std::unique_ptr<TPicture> FStartPicture;
};

}  // namespace tarnel::inplace
