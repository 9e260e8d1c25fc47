// The check box editor: two or three states, each with an edit value and a
// display text of its own, drawn by the check-box routines instead of an
// inner control; its properties and its style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/core/customedit.h"
#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors/namespace.h"

class TBitmap;

namespace tarnel::editors {

enum TcxCheckBoxState : uint8_t { cbsUnchecked, cbsChecked, cbsGrayed };
DECLARE_ENUM_INFO(TcxCheckBoxState)
enum TcxCheckBoxNullValueShowingStyle : uint8_t { nssUnchecked, nssInactive, nssGrayedChecked };
DECLARE_ENUM_INFO(TcxCheckBoxNullValueShowingStyle)

// The settings of a check box. No two states ever share an edit value:
// a value that another state holds already is refused.
class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomCheckBoxProperties(TPersistent* owner);
  ~TcxCustomCheckBoxProperties() override;
  // The base settings, AllowGrayed, FullFocusRect, the glyph and its count,
  // MultiLine, NullStyle and the three values, in one update; captions
  // and display texts stay.
  void Assign(TPersistent* source) override;

  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value);
  const std::string& Caption() const { return FCaption; }
  // Marks the caption explicit: it no longer follows the editor's name.
  void SetCaption(const std::string& value);
  bool IsCaptionSet() const { return FCaptionSet; }
  // The caption an unset caption takes (the editor's name).
  void SetDefaultCaption(const std::string& value);
  const std::string& DisplayChecked() const { return FDisplayChecked; }
  void SetDisplayChecked(const std::string& value);
  const std::string& DisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const std::string& value);
  const std::string& DisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const std::string& value);
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool value);
  // Made on first read.
  TBitmap* Glyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  // nullptr frees the glyph.
  void SetGlyph(TBitmap* value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  TcxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle value);
  const Variant& ValueChecked() const { return FValueChecked; }
  // Ignored for Null and for a value one of the states holds.
  void SetValueChecked(const Variant& value);
  const Variant& ValueGrayed() const { return FValueGrayed; }
  // Ignored for a value one of the states holds; Null is allowed.
  void SetValueGrayed(const Variant& value);
  const Variant& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& value);

  // The horizontal part of the alignment, as the check box publishes it.
  TAlignment HorzAlignment() { return Alignment()->Horz(); }
  void SetHorzAlignment(TAlignment value) { Alignment()->SetHorz(value); }
  bool IsHorzAlignmentStored() const;

  // 0 for ValueUnchecked, 1 for ValueChecked, 2 for anything else.
  TcxCheckBoxState GetState(const Variant& editValue) const;
  // A copy of the state's edit value; an empty value for no state.
  Variant GetValueOfState(int state) const;

  bool CanCompareEditValues() const override { return true; }
  bool NotifiesChangeItself() const override { return true; }
  TClass GetEditClass() const override;
  TClass GetStyleClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;
  bool IsEditValueValid(Variant& editValue, bool editFocused) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;

  bool IsDisplayCheckedStored() const;
  bool IsDisplayGrayedStored() const;
  bool IsDisplayUncheckedStored() const;
  bool IsGlyphStored() const;
  bool IsValueCheckedStored() const;
  bool IsValueGrayedStored() const;
  bool IsValueUncheckedStored() const;

protected:
  // "Caption" is written only when it was set explicitly.
  void DefineProperties(TFiler& filer) override;

private:
  bool HoldsValue(const Variant& value) const;
  bool FAllowGrayed = false;
  std::string FCaption;
  bool FCaptionSet = false;
  std::string FDisplayChecked;
  std::string FDisplayGrayed;
  std::string FDisplayUnchecked;
  bool FFullFocusRect = false;
  std::unique_ptr<TBitmap> FGlyph;
  int FGlyphCount = 6;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  Variant FValueChecked;
  Variant FValueGrayed;
  Variant FValueUnchecked;
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  DECLARE_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

// The check box's style: its colour follows the editor's parent.
class TcxCheckBoxStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxCheckBoxStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  // The parent's colour; clWindow without a parent.
  TColor GetDefaultColor() const override;
  // Also lets the editor take its parent's colour again, unless the
  // controller's style assigns a colour.
  void RestoreDefaults() override;
};

// The check box's class-level answers.
class TcxCustomCheckBoxMeta : public TcxCustomEditMeta {
public:
  using TcxCustomEditMeta::TcxCustomEditMeta;
  // Besides the buttons' and popups' looks, the edges: the check box draws
  // no frame of its own.
  TcxContainerStyleValues GetUnusedStyleValues() const override;
};

class TcxCustomCheckBox : public TcxCustomEdit {
  DECLARE_CLASS_META(TcxCustomCheckBox, TcxCustomEdit, TcxCustomCheckBoxMeta)
public:
  explicit TcxCustomCheckBox(TComponent* owner);
  ~TcxCustomCheckBox() override;

  TcxCheckBoxProperties* Properties() { return static_cast<TcxCheckBoxProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxCheckBoxProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TcxCustomCheckBoxProperties* ActiveCheckBoxProperties() {
    return static_cast<TcxCustomCheckBoxProperties*>(ActiveProperties());
  }
  TClass GetPropertiesClass() const override;

  TcxCheckBoxState State();
  void SetState(TcxCheckBoxState value);
  bool Checked() { return State() == cbsChecked; }
  void SetChecked(bool value) { SetState(value ? cbsChecked : cbsUnchecked); }
  // Unchecked, checked, grayed (when allowed), as the user's change.
  virtual void Toggle();
  void Clear() override { SetChecked(false); }

  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  void GetSizeProperties(TcxEditSizeProperties& properties) override;
  void SetName(const std::string& newName) override;
  bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) override;
  void WndProc(TMessage& message) override;

  // While Space is held down over a normal or hot check.
  bool IsSpaceKeyHeld() const { return FSpaceKeyHeld; }

protected:
  bool IsClickEnabledWhileLoading() override;
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;
  void PropertiesChanged(TObject* sender) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;

private:
  void CMDialogChar(TMessage& message);
  bool FSpaceKeyHeld = false;
};

// The check box a form holds.
class TcxCheckBox : public TcxCustomCheckBox {
  DECLARE_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
};

}  // namespace tarnel::editors
