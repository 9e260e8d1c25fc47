// The label editor: a caption that never edits, drawn turned by any angle,
// wrapped, raised, lowered or outlined, with a fading, solid or shadow
// depth effect and an optional picture filling its letters; its
// properties and its style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/core/customedit.h"
#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/namespace.h"

class TBitmap;

namespace tarnel::editors_ext {

enum TcxLabelEffect : uint8_t { cxleNormal, cxleFun, cxleExtrude, cxleCool };
DECLARE_ENUM_INFO(TcxLabelEffect)
enum TcxLabelStyle : uint8_t { cxlsNormal, cxlsRaised, cxlsLowered, cxlsOutLine };
DECLARE_ENUM_INFO(TcxLabelStyle)
enum TcxLabelOrientation : uint8_t {
  cxoLeft, cxoRight, cxoTop, cxoBottom, cxoLeftTop, cxoLeftBottom, cxoRightTop, cxoRightBottom
};
DECLARE_ENUM_INFO(TcxLabelOrientation)

// The label's settings; every setter notifies only on a real change.
class TcxCustomLabelProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomLabelProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomLabelProperties(TPersistent* owner);
  ~TcxCustomLabelProperties() override;
  // The base settings and every label setting, in one update.
  void Assign(TPersistent* source) override;

  TcxLabelEffect LabelEffect() const { return FLabelEffect; }
  void SetLabelEffect(TcxLabelEffect value);
  TcxLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TcxLabelStyle value);
  TcxLabelOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxLabelOrientation value);
  uint16_t Depth() const { return FDepth; }
  void SetDepth(uint16_t value);
  TColor ShadowedColor() const { return FShadowedColor; }
  void SetShadowedColor(TColor value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool value);
  // Degrees counter-clockwise; outline fonts only.
  int32_t Angle() const { return FAngle; }
  void SetAngle(int32_t value);
  int32_t PenWidth() const { return FPenWidth; }
  void SetPenWidth(int32_t value);
  // Made empty on first read.
  TBitmap* Glyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  // nullptr frees the glyph.
  void SetGlyph(TBitmap* value);
  bool IsGlyphStored() const;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  // Where the text sits against its depth trail: away from the trail's
  // direction by Depth.
  virtual TPoint GetDrawingOffset() const;
  // The room the depth trail takes across and down.
  virtual TPoint GetDepthExtent() const;

  bool CanCompareEditValues() const override { return true; }
  bool NotifiesChangeItself() const override { return true; }
  TClass GetEditClass() const override;
  TClass GetStyleClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override { return 69; }
  TcxDataEditValueSource GetDataValueSource(bool) const override { return evsText; }
  // Null and Empty show no text; anything else its text form.
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;

private:
  TcxLabelEffect FLabelEffect = cxleNormal;
  TcxLabelStyle FLabelStyle = cxlsNormal;
  TcxLabelOrientation FOrientation = cxoRightBottom;
  uint16_t FDepth = 0;
  TColor FShadowedColor = clGrayText;
  bool FShowEndEllipsis = false;
  int32_t FAngle = 0;
  int32_t FPenWidth = 1;
  std::unique_ptr<TBitmap> FGlyph;
  bool FWordWrap = false;
  bool FTransparent = false;
};

class TcxLabelProperties : public TcxCustomLabelProperties {
  DECLARE_CLASS(TcxLabelProperties, TcxCustomLabelProperties)
public:
  using TcxCustomLabelProperties::TcxCustomLabelProperties;
};

// The label's style: no border, no hot tracking, the parent's colour.
class TcxLabelEditStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxLabelEditStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  TcxContainerBorderStyle GetDefaultBorderStyle() const override { return cbsNone; }
  // The parent's colour; clWindow without a parent.
  TColor GetDefaultColor() const override;
  bool GetDefaultHotTrack() const override { return false; }
  // Also lets the label take its parent's colour again, unless the
  // controller's style assigns a colour.
  void RestoreDefaults() override;
};

class TcxCustomLabel : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomLabel, TcxCustomEdit)
public:
  explicit TcxCustomLabel(TComponent* owner);
  ~TcxCustomLabel() override;

  TcxLabelProperties* Properties() { return static_cast<TcxLabelProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxLabelProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TcxCustomLabelProperties* ActiveLabelProperties() {
    return static_cast<TcxCustomLabelProperties*>(ActiveProperties());
  }
  TClass GetPropertiesClass() const override;

  virtual std::string Caption() const { return FCaption; }
  // Marks the caption as set; a text that differs from the caption only in
  // letter case is ignored.
  virtual void SetCaption(const std::string& value);
  bool IsCaptionSet() const { return FCaptionSet; }
  TWinControl* FocusControl() const { return FFocusControl; }
  // The label itself is refused.
  void SetFocusControl(TWinControl* value);

  // The size auto size gives for a requested width and height.
  TRect CalculateAutoSizeRect(int width, int height);

  bool CanFocus() override;
  bool CanFocusOnMouseDown() override;
  void GetSizeProperties(TcxEditSizeProperties& properties) override;
  void SetName(const std::string& newName) override;
  void WndProc(TMessage& message) override;

protected:
  bool CanResize(int& newWidth, int& newHeight) override;
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;
  void UpdateDisplayValue() override;
  void PropertiesChanged(TObject* sender) override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefineProperties(TFiler& filer) override;

private:
  void CMDialogChar(TMessage& message);
  std::string FCaption;
  bool FCaptionSet = false;
  TWinControl* FFocusControl = nullptr;
};

// The label a form holds.
class TcxLabel : public TcxCustomLabel {
  DECLARE_CLASS(TcxLabel, TcxCustomLabel)
public:
  using TcxCustomLabel::TcxCustomLabel;
};

}  // namespace tarnel::editors_ext
