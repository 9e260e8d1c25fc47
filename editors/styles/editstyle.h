// The edit style: the container style with the looks of buttons and popups,
// each value set here, taken from an edit style controller, or a default;
// and that controller.
#pragma once

#include <cstdint>

#include "lookandfeel/containers/containerstyle.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxEditStyleController;

enum TcxEditBorderStyle : uint8_t { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat };
DECLARE_ENUM_INFO(TcxEditBorderStyle)
enum TcxEditButtonStyle : uint8_t { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat };
DECLARE_ENUM_INFO(TcxEditButtonStyle)
enum TcxEditButtonTransparency : uint8_t { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
DECLARE_ENUM_INFO(TcxEditButtonTransparency)
enum TcxEditPopupBorderStyle : uint8_t { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
DECLARE_ENUM_INFO(TcxEditPopupBorderStyle)

// Value indexes of the edit style after the container style's eight.
enum : int { cxEditStyleButtonStyle = 8, cxEditStyleButtonTransparency = 9, cxEditStylePopupBorderStyle = 10 };
constexpr int cxEditStyleValueCount = 11;

class TcxCustomEditStyle : public TcxContainerStyle {
  DECLARE_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
  explicit TcxCustomEditStyle(TPersistent* owner, bool directAccessMode = false);
  // From another edit style: the button and popup values with their flags,
  // then the container values, with one Changed.
  void Assign(TPersistent* source) override;

  TcxEditBorderStyle EditBorderStyle() const { return static_cast<TcxEditBorderStyle>(BorderStyle()); }
  void SetEditBorderStyle(TcxEditBorderStyle value) { SetBorderStyle(static_cast<TcxContainerBorderStyle>(value)); }
  // Own value when assigned, else the first controller style up the chain
  // that assigns it (never for a direct style), else the default.
  TcxEditButtonStyle ButtonStyle() const;
  void SetButtonStyle(TcxEditButtonStyle value);
  TcxEditButtonTransparency ButtonTransparency() const;
  void SetButtonTransparency(TcxEditButtonTransparency value);
  TcxEditPopupBorderStyle PopupBorderStyle() const;
  void SetPopupBorderStyle(TcxEditPopupBorderStyle value);
  bool PopupCloseButton() const { return FPopupCloseButton; }
  void SetPopupCloseButton(bool value);
  TcxEditStyleController* EditStyleController() const;
  void SetEditStyleController(TcxEditStyleController* value);

  virtual TcxEditButtonStyle GetDefaultButtonStyle() const { return btsDefault; }
  virtual TcxEditButtonTransparency GetDefaultButtonTransparency() const { return ebtNone; }
  virtual TcxEditPopupBorderStyle GetDefaultPopupBorderStyle() const { return epbsDefault; }

  // A standalone editor with ParentColor takes its parent's colour; in
  // place, and for any other owner, clWindow.
  TColor GetDefaultColor() const override;
  bool IsValueAssigned(int index) const override;
  int GetValueCount() const override { return cxEditStyleValueCount; }
  bool GetValueName(int index, std::string& name) const override;

private:
  // The style that answers value `index`: this one when it assigns it,
  // else (unless direct) the nearest controller style that does.
  const TcxCustomEditStyle* StyleWith(int index) const;
  bool OwnAssigned(int index) const { return (OwnAssignedValues() >> index) & 1u; }
  void MarkAssigned(int index);
  TcxEditButtonStyle FButtonStyle = btsDefault;
  TcxEditButtonTransparency FButtonTransparency = ebtNone;
  TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FPopupCloseButton = true;
};

// The style editors and controllers make.
class TcxEditStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

// A component many editors point to for the style values they do not set.
class TcxEditStyleController : public TcxStyleController {
  DECLARE_CLASS(TcxEditStyleController, TcxStyleController)
public:
  explicit TcxEditStyleController(TComponent* owner);
  TClass GetStyleClass() const override { return &TcxEditStyle::StaticClass(); }
  TcxEditStyle* Style() const { return static_cast<TcxEditStyle*>(TcxStyleController::Style()); }
  void SetStyle(TcxEditStyle* value) { Style()->Assign(value); }
};

}  // namespace tarnel::editors
