// An editor's own frame values, each counting only once assigned; an
// unassigned value comes from the editor's controller, then the style's
// controller (the default one), then the constant default.
#pragma once

#include <cstdint>

#include "inplace/styles/stylecontroller.h"
#include "platform/classes/component.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

enum TdxEditStyleValue : uint8_t {
  svBorderColor, svBorderStyle, svButtonStyle, svButtonTransparence, svEdges, svHotTrack, svShadow
};
using TdxEditStyleValues = TSet<TdxEditStyleValue>;
DECLARE_ENUM_INFO(TdxEditStyleValue)

// Belongs to one editor. Each value is stored in a form exactly when it is
// assigned; AssignedValues itself is never stored. The editor links to the
// style's controller through AttachToController once the style is whole,
// and is unlinked when the style goes.
class TdxEditStyle : public TPersistent {
  DECLARE_CLASS(TdxEditStyle, TPersistent)
public:
  using CreateArgType = TObject;
  // `edit` is the editor (an IdxStyledEdit); nullptr for a free-standing
  // style that follows only the controllers.
  explicit TdxEditStyle(TObject* edit);
  ~TdxEditStyle() override;

  // Links the editor to GetStyleController's controller; called by whoever
  // made the style, after construction, so that descendants answer.
  void AttachToController();

  // From another edit style: the seven values it reads, all assigned here.
  void Assign(TPersistent* source) override;
  // Changed runs the editor's layout.
  virtual void Changed();
  virtual TColor GetDefaultBorderColor() const;
  virtual TdxEditBorderStyle GetDefaultBorderStyle() const;
  virtual TdxEditButtonViewStyle GetDefaultButtonStyle() const;
  virtual TdxEditButtonTransparence GetDefaultButtonTransparence() const;
  virtual TdxEditEdges GetDefaultEdges() const;
  virtual bool GetDefaultHotTrack() const;
  virtual bool GetDefaultShadow() const;
  // The controller unassigned values follow when the editor has none of
  // its own: the default edit style controller.
  virtual TdxEditStyleController* GetStyleController() const;
  // Forgets every assignment.
  virtual void RestoreDefaults();

  TObject* Edit() const { return FEdit; }
  TdxEditStyleValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TdxEditStyleValues value);
  TColor BorderColor() const;
  void SetBorderColor(TColor value);
  TdxEditBorderStyle BorderStyle() const;
  void SetBorderStyle(TdxEditBorderStyle value);
  TdxEditButtonViewStyle ButtonStyle() const;
  void SetButtonStyle(TdxEditButtonViewStyle value);
  TdxEditButtonTransparence ButtonTransparence() const;
  void SetButtonTransparence(TdxEditButtonTransparence value);
  TdxEditEdges Edges() const;
  void SetEdges(TdxEditEdges value);
  bool HotTrack() const;
  void SetHotTrack(bool value);
  bool Shadow() const;
  void SetShadow(bool value);

  bool IsValueStored(TdxEditStyleValue value) const { return FAssignedValues.Contains(value); }

private:
  // The controller an unassigned value reads: the editor's own, else
  // GetStyleController's; nullptr for the constant default.
  TdxEditStyleController* ValueController() const;
  template <class V> void Update(TdxEditStyleValue bit, V& field, V value);

  TObject* FEdit;
  IdxStyledEdit* FStyledEdit;
  TdxEditStyleController* FLinkedController = nullptr;
  TLifeWatch FLinkedWatch;
  TdxEditStyleValues FAssignedValues;
  TColor FBorderColor = clWindowFrame;
  TdxEditBorderStyle FBorderStyle = xbs3D;
  TdxEditButtonViewStyle FButtonStyle = btsDefault;
  TdxEditButtonTransparence FButtonTransparence = ebtNone;
  TdxEditEdges FEdges = dxAllEditEdges;
  bool FHotTrack = false;
  bool FShadow = false;
};

}  // namespace tarnel::inplace
