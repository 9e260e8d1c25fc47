// The image editor: a picture shown at its size (scrolled), centred or
// stretched in proportion, changed through its context menu, the clipboard
// keys, the file dialogs or by assigning Picture; its value is the bytes
// the picture's graphic saves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/core/customedit.h"
#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/sets.h"
#include "editors_ext/namespace.h"

class TBitmap;
class TOpenDialog;
class TPicture;
class TPopupMenu;
class TCustomImageList;

namespace tarnel::editors_ext {

enum TcxImageTransparency : uint8_t { gtDefault, gtOpaque, gtTransparent };
DECLARE_ENUM_INFO(TcxImageTransparency)

enum TcxPopupMenuItem : uint8_t { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
DECLARE_ENUM_INFO(TcxPopupMenuItem)
using TcxPopupMenuItems = TSet<TcxPopupMenuItem>;

using TcxImageAssignPictureEvent = TEventHandler<void(TObject* Sender, TPicture* Picture)>;

// The commands of the image editor's menu, in menu order.
enum : int {
  cxImageCommandCut, cxImageCommandCopy, cxImageCommandPaste, cxImageCommandDelete,
  cxImageCommandLoad, cxImageCommandSave, cxImageCommandCustom
};

// Which items the image editor's context menu offers, and the custom
// item's caption and glyph. A change notifies the owning properties.
class TcxPopupMenuLayout : public TPersistent {
  DECLARE_CLASS(TcxPopupMenuLayout, TPersistent)
public:
  explicit TcxPopupMenuLayout(TcxCustomEditProperties* owner);
  ~TcxPopupMenuLayout() override;
  // The items, the caption and the glyph.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems value);
  const std::string& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const std::string& value);
  // Made empty on first read.
  TBitmap* CustomMenuItemGlyph();
  bool HasCustomMenuItemGlyph() const { return FCustomMenuItemGlyph != nullptr; }
  // A copy; nullptr frees the glyph.
  void SetCustomMenuItemGlyph(TBitmap* value);
  bool IsCustomMenuItemGlyphStored() const;

private:
  void Changed();
  TcxCustomEditProperties* FOwner;
  TcxPopupMenuItems FMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  std::string FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
};

class TcxCustomImageProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomImageProperties(TPersistent* owner);
  ~TcxCustomImageProperties() override;
  // Every setting, the graphic class and both events, in one change.
  void Assign(TPersistent* source) override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  const std::string& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const std::string& value);
  // The graphic class's name when one is set (outside design state).
  std::string GraphicClassName() const;
  // Forgets a graphic class set before.
  void SetGraphicClassName(const std::string& value);
  bool IsGraphicClassNameStored() const;
  TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass value);
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency value);
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* value) { FPopupMenuLayout->Assign(value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool value);
  int DefaultContentHeight() const { return 15; }

  TcxImageAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;

  bool CanValidate() const override { return true; }
  bool CanResetEditValue() const override { return true; }
  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;
  TcxDataEditValueSource GetDataValueSource(bool) const override { return evsValue; }
  // Never an error: hands the editor's picture to OnAssignPicture.
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;

private:
  bool OwnedByEditor() const;
  std::string FCaption;
  bool FCenter = true;
  std::string FCustomFilter;
  std::string FGraphicClassName;
  TGraphicClass FGraphicClass = nullptr;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FStretch = false;
  bool FShowFocusRect = true;
};

class TcxImageProperties : public TcxCustomImageProperties {
  DECLARE_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
  using TcxCustomImageProperties::TcxCustomImageProperties;
};

class TcxImageStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxImageStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxCustomImage : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomImage, TcxCustomEdit)
public:
  explicit TcxCustomImage(TComponent* owner);
  ~TcxCustomImage() override;

  TcxCustomImageProperties* Properties() {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEdit::Properties());
  }
  void SetProperties(TcxCustomImageProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TcxCustomImageProperties* ActiveProperties() {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() const override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* value);
  // The properties' graphic class, else the registered class named by
  // GraphicClassName, else nullptr.
  TGraphicClass GetGraphicClass();

  // Null without a picture, else the bytes of its graphic.
  Variant GetEditValue() override;
  bool IsEditValueStored() override { return false; }
  void Clear() override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  // The open-picture dialog; the chosen file becomes the picture.
  void LoadFromFile();
  // The save-picture dialog; the picture goes to the chosen file.
  void SaveToFile();
  virtual void DoCustomClick();
  // Runs a menu command (cxImageCommandCut..Custom) as the user's action.
  void ExecuteMenuCommand(int command);
  // The menu as it would show now: built with the editor's images, its
  // captions, visible and enabled items set. nullptr when MenuItems is
  // empty. Owned by the editor.
  TPopupMenu* PreparePopupMenu();
  TRect GetClientBounds() override;
  void InitializeViewData(TcxCustomEditViewData* viewData) override;
  bool IsEditFocused() override { return FDialogShowing || TcxCustomEdit::IsEditFocused(); }
  bool CanAutoWidth() override { return true; }
  bool CanAutoSize() override;
  // The picture's offset while scrolled (not centred, not stretched).
  TPoint PictureOffset() const { return FPictureOffset; }

  void WndProc(TMessage& message) override;

protected:
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  TPopupMenu* GetDefaultPopupMenu() override;
  void PropertiesChanged(TObject* sender) override;
  bool HasScrollBars() const override { return true; }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;
  void BoundsChanged() override;
  // With AutoSize the editor takes its picture's size, width included.
  bool CanResize(int& newWidth, int& newHeight) override;
  virtual void PictureChanged(TObject* sender);

private:
  bool CanScroll();
  bool IsPasteReady();
  // Runs an open or save dialog with CustomFilter or the class's filter.
  bool ExecuteFileDialog(TOpenDialog& dialog, TGraphicClass graphicClass);
  void ApplyTransparency();
  std::unique_ptr<TPicture> FPicture;
  bool FDialogShowing = false;
  bool FLoadingValue = false;
  TPoint FPictureOffset;
};

class TcxImage : public TcxCustomImage {
  DECLARE_CLASS(TcxImage, TcxCustomImage)
public:
  using TcxCustomImage::TcxCustomImage;
  TcxImageProperties* Properties() { return static_cast<TcxImageProperties*>(TcxCustomImage::Properties()); }
  void SetProperties(TcxImageProperties* value) { TcxCustomImage::SetProperties(value); }
};

// The menu images (cut, copy, paste, delete, load, save; 16 by 16),
// loaded at start-up; nullptr before.
TCustomImageList* cxImageMenuImages();
void cxLoadImageMenuImages();
void cxFreeImageMenuImages();

}  // namespace tarnel::editors_ext
