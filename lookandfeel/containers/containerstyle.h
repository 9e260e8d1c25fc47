// The appearance values of a container or popup window (border colour and
// style, colour, edges, font, hot tracking, shadow, transparent border and
// a look and feel), each assigned in the style itself, inherited from a
// shared style controller, or a default; and that style controller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/graphics/colors.h"

class TFont;

namespace tarnel::lookandfeel {

class TcxStyleController;

enum TcxContainerBorderStyle : uint8_t { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat };
DECLARE_ENUM_INFO(TcxContainerBorderStyle)

// Value indexes 0 to 31; the container style uses the first eight, edit
// styles of other parts of the family add their own after them.
enum TcxContainerStyleValue : uint8_t {
  csvBorderColor, csvBorderStyle, csvColor, csvEdges, csvFont, csvHotTrack, csvShadow, csvTransparentBorder
};
using TcxContainerStyleValues = TSet<TcxContainerStyleValue>;
DECLARE_ENUM_INFO(TcxContainerStyleValue)
constexpr int cxContainerStyleValueCount = 8;

class TcxContainerStyle : public TPersistent {
  DECLARE_CLASS(TcxContainerStyle, TPersistent)
public:
  using CreateArgType = TPersistent;
  // A direct style keeps its own values (no defaults, no controller) and
  // never tells its owner; a non-direct one owns its font.
  TcxContainerStyle(TPersistent* owner, bool directAccessMode = false);
  ~TcxContainerStyle() override;
  // From another container style, inside one update; other sources raise
  // EConvertError.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override { return FOwner; }

  // --- Values ------------------------------------------------------------------------
  TColor BorderColor() const;
  void SetBorderColor(TColor value);
  TcxContainerBorderStyle BorderStyle() const;
  void SetBorderStyle(TcxContainerBorderStyle value);
  // The colour with the parent-colour rule of a container owner.
  virtual TColor GetColor() const;
  // The colour without that rule.
  virtual TColor GetStyleColor() const;
  TColor Color() const { return GetColor(); }
  void SetColor(TColor value);
  TcxBorders Edges() const;
  void SetEdges(TcxBorders value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* value);
  bool HotTrack() const;
  void SetHotTrack(bool value);
  bool Shadow() const;
  void SetShadow(bool value);
  bool TransparentBorder() const;
  void SetTransparentBorder(bool value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* value);
  TcxStyleController* StyleController() const;
  // Refuses a controller that owns this style, directly or further up.
  void SetStyleController(TcxStyleController* value);

  TcxContainerStyleValues AssignedValues() const;
  void SetAssignedValues(TcxContainerStyleValues value);
  // Assigned here or somewhere up the controller chain.
  virtual bool IsValueAssigned(int index) const;
  bool IsDirect() const { return FDirectAccessMode; }
  // Turns a style made by its class's virtual constructor (which takes
  // only the owner) into a direct one; before first use only.
  void SetDirectAccessMode(bool value);

  // --- Defaults ------------------------------------------------------------------------
  virtual TColor GetDefaultBorderColor() const;
  virtual TcxContainerBorderStyle GetDefaultBorderStyle() const;
  virtual TColor GetDefaultColor() const;
  virtual TcxBorders GetDefaultEdges() const;
  virtual bool GetDefaultHotTrack() const;
  virtual bool GetDefaultShadow() const;
  virtual bool GetDefaultTransparentBorder() const;
  virtual TcxStyleController* GetDefaultStyleController() const { return nullptr; }
  virtual int GetValueCount() const { return cxContainerStyleValueCount; }
  // False beyond the values this class knows.
  virtual bool GetValueName(int index, std::string& name) const;

  virtual void RestoreDefaults();
  void BeginUpdate();
  void EndUpdate();
  // Tells the owner (unless locked, direct or being destroyed).
  virtual void Changed();
  virtual void ControllerChanged();
  virtual void ControllerRemoved(TcxStyleController* controller);
  virtual void ControllerAttached();
  void SyncFontFromController();
  void BeforeDestruction() { FDestroying = true; }

  // The owner's change notification.
  std::function<void()> OnChanged;

  // Stored rules of the published values: assigned here and used by the
  // owner container class.
  bool IsValueStored(int index) const;

protected:
  virtual void FontChanged();
  // The assigned flags as set, also for a direct style (whose
  // AssignedValues answers every value).
  uint32_t OwnAssignedValues() const { return FAssignedValues; }

private:
  const TcxContainerStyle* ControllerStyleWith(int index) const;
  void Assigned(int index);
  TPersistent* FOwner;
  bool FDirectAccessMode;
  uint32_t FAssignedValues = 0;
  TColor FBorderColor = clWindowFrame;
  TcxContainerBorderStyle FBorderStyle = cbsSingle;
  TColor FColor = clWindow;
  TcxBorders FEdges = cxBordersAll;
  TFont* FFont = nullptr;
  std::unique_ptr<TFont> FOwnFont;
  bool FHotTrack = true;
  bool FShadow = false;
  bool FTransparentBorder = true;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxStyleController* FStyleController = nullptr;
  int FUpdateCount = 0;
  bool FChangePending = false;
  bool FDestroying = false;
  bool FSyncingFont = false;
};
using TcxContainerStyleClass = const TMetaClass*;

using TcxStyleChangedEvent = TEventHandler<void(TObject* Sender, TcxContainerStyle* AStyle)>;

class TcxStyleController : public TComponent {
  DECLARE_CLASS(TcxStyleController, TComponent)
public:
  explicit TcxStyleController(TComponent* owner);
  ~TcxStyleController() override;
  void Loaded() override;

  // Made on first use, so that a descendant's GetStyleClass counts.
  TcxContainerStyle* Style() const;
  void SetStyle(TcxContainerStyle* value) { Style()->Assign(value); }
  virtual TClass GetStyleClass() const { return &TcxContainerStyle::StaticClass(); }
  virtual void AddListener(TcxContainerStyle* style);
  virtual void NotifyListener(TcxContainerStyle* style);
  virtual void RemoveListener(TcxContainerStyle* style);
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }
  void Changed();

  TcxStyleChangedEvent OnStyleChanged;

private:
  mutable std::unique_ptr<TcxContainerStyle> FStyle;
  std::vector<TcxContainerStyle*> FListeners;
  bool FDestroying = false;
};

}  // namespace tarnel::lookandfeel
