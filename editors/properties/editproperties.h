// The settings object every editor keeps (shared by a standalone editor, a
// repository item and a grid column), with its alignment and the record of
// which values were set explicitly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/styles/editbuttons.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/classes/alignment.h"
#include "platform/classes/shortcuts.h"
#include "platform/rtl/event.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/variant.h"
#include "editors/namespace.h"

struct TSize;
class TComponent;

namespace tarnel::lookandfeel {
class TcxFreeNotificator;
class TcxCanvas;
}

namespace tarnel::editors {

class IcxEditDefaultValuesProvider;
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
struct TcxEditSizeProperties;

enum TcxEditVertAlignment : uint8_t { taTopJustify, taBottomJustify, taVCenter };
DECLARE_ENUM_INFO(TcxEditVertAlignment)

enum TcxEditDisplayFormatOption : uint8_t { dfoSupports, dfoNoCurrencyValue };
DECLARE_ENUM_INFO(TcxEditDisplayFormatOption)
using TcxEditDisplayFormatOptions = TSet<TcxEditDisplayFormatOption>;

// What an editor can do, as bits; each properties class answers its own set.
using TcxEditCapabilities = uint32_t;
constexpr TcxEditCapabilities cxEditCapabilityButtons = 16;

// Where the data value of an editor comes from: the value, the display
// text, or the edit text (an editor bound to a lookup field while focused).
enum TcxDataEditValueSource : uint8_t { evsValue, evsText, evsEditText };

using TcxEditButtonClickEvent = TEventHandler<void(TObject* Sender, int AButtonIndex)>;
using TcxEditValidateEvent =
    TEventHandler<void(TObject* Sender, Variant& DisplayValue, std::string& ErrorText, bool& Error)>;

// Horizontal and vertical alignment of an editor's content. Horz remembers
// whether it was set: an unset Horz follows the data (the properties'
// default values provider).
class TcxEditAlignment : public TPersistent {
  DECLARE_CLASS(TcxEditAlignment, TPersistent)
public:
  using CreateArgType = TcxCustomEditProperties;
  explicit TcxEditAlignment(TcxCustomEditProperties* owner);
  // Vert, Horz and the assigned flag; fires OnChanged.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  TAlignment Horz() const { return FHorz; }
  // Marks Horz assigned and fires OnChanged, also for an unchanged value.
  void SetHorz(TAlignment value);
  TcxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TcxEditVertAlignment value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  void SetIsHorzAssigned(bool value) { FIsHorzAssigned = value; }
  // Horz assigned, or Vert other than its default.
  bool IsStored() const { return FIsHorzAssigned || FVert != taTopJustify; }

  TNotifyEvent OnChanged;

private:
  void DoChanged();
  TcxCustomEditProperties* FOwner;
  TAlignment FHorz = taLeftJustify;
  TcxEditVertAlignment FVert = taTopJustify;
  bool FIsHorzAssigned = false;
};

// Which values of a properties object were set explicitly; descendants of
// the properties add their own flags through GetAssignedValuesClass.
class TcxCustomEditPropertiesValues : public TPersistent {
  DECLARE_CLASS(TcxCustomEditPropertiesValues, TPersistent)
public:
  using CreateArgType = TPersistent;
  explicit TcxCustomEditPropertiesValues(TPersistent* owner);
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override { return FOwner; }
  virtual void RestoreDefaults();

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }

private:
  TPersistent* FOwner;
  bool FReadOnly = false;
};

// The base of every editor's properties. It holds settings and events,
// never a value. Setters that change something call Changed, which calls
// the owner's change handler unless updates or changes are locked; groups
// of changes inside BeginUpdate/EndUpdate(true) give one notification.
// The base declares the common settings; each concrete properties class
// publishes those it uses (cxPublishEditProperties).
class TcxCustomEditProperties : public TcxInterfacedPersistent {
  DECLARE_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditProperties(TPersistent* owner);
  ~TcxCustomEditProperties() override;
  // From other edit properties, inside one update; other sources go to the
  // inherited Assign.
  void Assign(TPersistent* source) override;

  void BeginUpdate();
  // Drops one level (never below 0); the outermost with invokeChanged
  // calls Changed.
  void EndUpdate(bool invokeChanged = true);
  void LockChanged(bool lock) { FChangedLocked = lock; }
  bool IsChangeLocked() const { return FChangedLocked || FUpdateCount > 0; }
  virtual void Changed();

  // --- Settings ----------------------------------------------------------------------------
  // Rebuilt on each read: the assigned alignment, with an unassigned Horz
  // taken from the default values provider.
  TcxEditAlignment* Alignment();
  virtual void SetAlignment(TcxEditAlignment* value);
  bool IsAlignmentStored() const;
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool value);
  TcxEditButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TcxEditButtons* value);
  TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(TShortCut value);
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut value);
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool value);
  // The stored value when assigned, else the provider's, else false.
  bool GetReadOnly() const;
  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool value);
  bool IsReadOnlyStored() const;
  bool UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  void SetUseLeftAlignmentOnEditing(bool value);
  bool IsUseLeftAlignmentOnEditingStored() const;
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool value) { FUseMouseWheel = value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool value);
  // Whether an in-place editor may change the value.
  bool CanModify() const;

  TcxCustomEditPropertiesValues* AssignedValues();
  IcxEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider; }
  // An editor's own properties listen to the provider's changes and notify
  // at once; any other owner just keeps the reference.
  void SetDefaultValuesProvider(IcxEditDefaultValuesProvider* provider);
  // Forgets the provider without notifying (a provider going away).
  void DropDefaultValuesProvider() { FDefaultValuesProvider = nullptr; }
  // The owner's change handler, called with the properties as sender.
  void SetOnPropertiesChanged(std::function<void(TObject* Sender)> handler) {
    FOnPropertiesChanged = std::move(handler);
  }

  // --- Class-level answers of each properties class -----------------------------------------
  virtual void AlignmentChanged();
  virtual void ButtonsChanged();
  virtual bool CanValidate() const { return false; }
  virtual bool CanCompareEditValues() const { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() const { return true; }
  virtual void FreeNotification(TComponent*) {}
  virtual TClass GetAssignedValuesClass() const;
  virtual TAlignment GetDefaultHorzAlignment();
  virtual TcxEditDisplayFormatOptions GetDisplayFormatOptions() const { return {}; }
  virtual std::string GetValidateErrorText(int errorKind) const;
  virtual bool UsesDataDisplayFormat(bool focused) const;
  virtual bool NotifiesChangeItself() const { return false; }
  virtual bool WantsTabKey() const { return false; }
  virtual bool HandlesNavigationKeys() const { return false; }
  virtual TClass GetStyleClass() const;
  virtual TClass GetEditClass() const;
  virtual TClass GetViewDataClass() const;
  virtual TClass GetViewInfoClass() const;
  // A new view data for one state of an editor; the caller frees it.
  virtual TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* style, bool isInplace);
  // The size an editor of these settings needs for `editValue`.
  TSize GetEditSize(TcxCanvas* canvas, TcxCustomEditStyle* style, bool isInplace, const Variant& editValue,
                    const TcxEditSizeProperties& sizeProperties);
  virtual std::string GetDisplayText(const Variant& editValue, bool fullText = false);
  virtual TcxEditCapabilities GetEditCapabilities() const;
  virtual bool IsEditValueValid(Variant& editValue, bool editFocused);
  virtual bool CanResetEditValue() const { return false; }
  virtual void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused);
  virtual void CopyItemsTo(TcxCustomEditProperties*) {}
  // Nothing unless CanValidate; then fills an empty error text and asks
  // OnValidate (with `edit` as sender) when there is an editor.
  virtual void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit);
  virtual TcxDataEditValueSource GetDataValueSource(bool focused) const;
  bool IsValueFormattedByProvider() const;

  TcxEditButtonClickEvent OnButtonClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnEditValueChanged;
  TcxEditValidateEvent OnValidate;

protected:
  TcxEditAlignment* AssignedAlignment() const { return FAssignedAlignment.get(); }
  // Watches components these settings refer to; FreeNotification hears
  // of their destruction.
  TcxFreeNotificator* FreeNotificator() const { return FFreeNotificator.get(); }

private:
  bool ProviderFormatDefined() const;
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
  std::unique_ptr<TcxEditAlignment> FAssignedAlignment;
  std::unique_ptr<TcxEditAlignment> FAlignment;
  std::unique_ptr<TcxEditButtons> FButtons;
  std::unique_ptr<TcxCustomEditPropertiesValues> FAssignedValues;
  bool FReadOnly = false;
  int32_t FUpdateCount = 0;
  bool FUseMouseWheel = true;
  std::function<void(TObject*)> FOnPropertiesChanged;
  bool FChangedLocked = false;
  IcxEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
  bool FAutoSelect = true;
  bool FBeepOnError = false;
  TShortCut FClearKey = 0;
  TShortCut FClickKey = 16397;  // Ctrl+Enter
  bool FImmediatePost = false;
  bool FUseLeftAlignmentOnEditing = true;
  bool FValidateOnEnter = false;
};
using TcxCustomEditPropertiesClass = const TMetaClass*;

// Every live properties object, oldest first.
const std::vector<TcxCustomEditProperties*>& cxEditPropertiesList();

// The settings a concrete properties class publishes: those of `names`
// (the base's property names) in the order given. An unknown name raises
// EPropertyError naming it.
template <class T>
void cxPublishEditProperties(TPublisher<T>& p, std::initializer_list<std::string_view> names) {
  using P = TcxCustomEditProperties;
  for (std::string_view name : names) {
    if (name == "Alignment")
      p.Property("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
    else if (name == "AutoSelect")
      p.Property("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    else if (name == "BeepOnError")
      p.Property("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
    else if (name == "Buttons")
      p.Property("Buttons", &P::Buttons, &P::SetButtons);
    else if (name == "ClearKey")
      p.Property("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
    else if (name == "ClickKey")
      p.Property("ClickKey", &P::ClickKey, &P::SetClickKey).Default(16397);
    else if (name == "ImmediatePost")
      p.Property("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    else if (name == "ReadOnly")
      p.Property("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
    else if (name == "UseLeftAlignmentOnEditing")
      p.Property("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
          .NoDefault()
          .Stored(&P::IsUseLeftAlignmentOnEditingStored);
    else if (name == "ValidateOnEnter")
      p.Property("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(false);
    else if (name == "OnButtonClick")
      p.Event("OnButtonClick", &P::OnButtonClick);
    else if (name == "OnChange")
      p.Event("OnChange", &P::OnChange);
    else if (name == "OnEditValueChanged")
      p.Event("OnEditValueChanged", &P::OnEditValueChanged);
    else if (name == "OnValidate")
      p.Event("OnValidate", &P::OnValidate);
    else
      throw EPropertyError("edit properties have no property '" + std::string(name) + "' to publish");
  }
}

}  // namespace tarnel::editors
