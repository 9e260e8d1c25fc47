// The settings of drop-down editors: when typing opens the popup, how the
// popup is aligned, sized and framed, whether the user may resize it, the
// glyph of the drop-down button, and the popup's events.
#pragma once

#include <cstdint>

#include "editors/masks/maskeditproperties.h"
#include "platform/classes/alignment.h"
#include "platform/controls/forms.h"
#include "editors/namespace.h"

class TBitmap;

namespace tarnel::editors {

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
public:
  // One drop-down button.
  explicit TcxCustomDropDownEditProperties(TPersistent* owner);
  ~TcxCustomDropDownEditProperties() override;
  // Inside one update: the mask settings, the glyph, the typing flags,
  // every popup setting and the popup events.
  void Assign(TPersistent* source) override;
  // The glyph-carrying button shows its glyph (bkGlyph) while it has one
  // and returns to a drop-down arrow when the glyph goes.
  void Changed() override;

  // The glyph of the glyph-carrying button (made on first read); nullptr
  // when that button is gone.
  TBitmap* ButtonGlyph() const;
  bool IsButtonGlyphStored() const;
  void SetButtonGlyph(TBitmap* value);
  int GlyphButtonIndex() const { return FGlyphButtonIndex; }
  // Moves the glyph to button `value` and clears it on the old button.
  void SetGlyphButtonIndex(int value);
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool value) { FImmediateDropDown = value; }
  bool ImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool value) { FImmediatePopup = value; }
  TAlignment PopupAlignment() const { return FPopupAlignment; }
  void SetPopupAlignment(TAlignment value);
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool value) { FPopupAutoSize = value; }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool value);
  // Raised to PopupMinHeight.
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int value);
  // Negative becomes 0; 0 (the editor's width) stays; others are raised
  // to PopupMinWidth.
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int value);
  // Negative becomes 0; the size is re-applied.
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool value);
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool value);

  // --- Class-level answers -------------------------------------------------------------------
  virtual int GetDropDownButtonIndex() const { return 0; }
  // A left click in the text area opens the popup.
  virtual bool DropDownOnClick() const { return false; }
  // Closing the popup posts the value by itself.
  virtual bool PostPopupValueOnClose() const { return false; }
  virtual TClass GetPopupWindowClass() const;
  virtual bool PopupWindowCapturesFocus() const { return false; }
  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  bool IsLookupListInPopup() const override { return true; }

  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnInitPopup;
  TNotifyEvent OnPopup;

private:
  int FGlyphButtonIndex = 0;
  bool FChanging = false;
  bool FImmediateDropDown = true;
  bool FImmediatePopup = false;
  TAlignment FPopupAlignment = taLeftJustify;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  int FPopupHeight = 0;
  int FPopupWidth = 0;
  int FPopupMinHeight = 0;
  int FPopupMinWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
};

// The drop-down settings a concrete properties class publishes, by name,
// in the order given; an unknown name raises EPropertyError naming it.
template <class T>
void cxPublishDropDownEditProperties(TPublisher<T>& p, std::initializer_list<std::string_view> names) {
  using D = TcxCustomDropDownEditProperties;
  for (std::string_view name : names) {
    if (name == "ButtonGlyph")
      p.Property("ButtonGlyph", &D::ButtonGlyph, &D::SetButtonGlyph).Stored(&D::IsButtonGlyphStored);
    else if (name == "ImmediateDropDown")
      p.Property("ImmediateDropDown", &D::ImmediateDropDown, &D::SetImmediateDropDown).Default(true);
    else if (name == "ImmediatePopup")
      p.Property("ImmediatePopup", &D::ImmediatePopup, &D::SetImmediatePopup).Default(false);
    else if (name == "PopupAlignment")
      p.Property("PopupAlignment", &D::PopupAlignment, &D::SetPopupAlignment).Default(taLeftJustify);
    else if (name == "PopupAutoSize")
      p.Property("PopupAutoSize", &D::PopupAutoSize, &D::SetPopupAutoSize).Default(true);
    else if (name == "PopupClientEdge")
      p.Property("PopupClientEdge", &D::PopupClientEdge, &D::SetPopupClientEdge).Default(false);
    else if (name == "PopupHeight")
      p.Property("PopupHeight", &D::PopupHeight, &D::SetPopupHeight).Default(0);
    else if (name == "PopupMinHeight")
      p.Property("PopupMinHeight", &D::PopupMinHeight, &D::SetPopupMinHeight).Default(0);
    else if (name == "PopupMinWidth")
      p.Property("PopupMinWidth", &D::PopupMinWidth, &D::SetPopupMinWidth).Default(0);
    else if (name == "PopupSizeable")
      p.Property("PopupSizeable", &D::PopupSizeable, &D::SetPopupSizeable).Default(false);
    else if (name == "PopupSysPanelStyle")
      p.Property("PopupSysPanelStyle", &D::PopupSysPanelStyle, &D::SetPopupSysPanelStyle).Default(false);
    else if (name == "PopupWidth")
      p.Property("PopupWidth", &D::PopupWidth, &D::SetPopupWidth).Default(0);
    else if (name == "OnCloseQuery")
      p.Event("OnCloseQuery", &D::OnCloseQuery);
    else if (name == "OnCloseUp")
      p.Event("OnCloseUp", &D::OnCloseUp);
    else if (name == "OnInitPopup")
      p.Event("OnInitPopup", &D::OnInitPopup);
    else if (name == "OnPopup")
      p.Event("OnPopup", &D::OnPopup);
    else
      throw EPropertyError("drop-down edit properties have no property '" + std::string(name) + "' to publish");
  }
}

}  // namespace tarnel::editors
