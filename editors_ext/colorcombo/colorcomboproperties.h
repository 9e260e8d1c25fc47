// The settings of the colour combo: its colour list with the recent colours
// on top, how colours are named and shown, and the custom-colour events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editors/combobox/comboboxproperties.h"
#include "editors_ext/colorcombo/colorcomboitems.h"
#include "editors_ext/colorcombo/colortables.h"
#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

enum TcxColorBoxAlign : uint8_t { cbaLeft, cbaRight };
DECLARE_ENUM_INFO(TcxColorBoxAlign)
enum TcxColorDialogType : uint8_t { cxcdtDefault, cxcdtCustom };
DECLARE_ENUM_INFO(TcxColorDialogType)
// Whether a value outside the list is shown as the colour it names
// (cxccsComboEdit) or as the default colour (cxccsComboList).
enum TcxColorComboStyle : uint8_t { cxccsComboList, cxccsComboEdit };
DECLARE_ENUM_INFO(TcxColorComboStyle)

using TcxSelectCustomColorEvent =
    TEventHandler<void(TObject* Sender, TColor& AColor, std::string& AColorDescription, bool& AddToList)>;
using TcxNamingConventionEvent =
    TEventHandler<void(TObject* Sender, const TColor AColor, std::string& AColorDescription)>;
using TcxGetDefaultColorEvent = TEventHandler<void(TObject* Sender, TColor& AColor)>;

// What AddMRUColor and DeleteMRUColor did.
enum class TcxMRUColorAction : uint8_t { None = 0, Moved = 1, Added = 2, Deleted = 3 };

// The list a user sees is the recent colours followed by Items: an index
// below the recent count is a recent colour, any other an item; -1 is no
// item (DefaultColor, DefaultDescription).
class TcxCustomColorComboBoxProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomColorComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomColorComboBoxProperties(TPersistent* owner);
  ~TcxCustomColorComboBoxProperties() override;
  // Inside one change lock: the combo settings, every colour setting, the
  // events, Items and the recent colours.
  void Assign(TPersistent* source) override;
  void CopyItemsTo(TcxCustomEditProperties* target) override;
  void Changed() override;

  bool AllowSelectColor() const { return FAllowSelectColor; }
  void SetAllowSelectColor(bool value);
  TcxColorComboStyle ColorComboStyle() const { return FColorComboStyle; }
  void SetColorComboStyle(TcxColorComboStyle value);
  TcxColorBoxAlign ColorBoxAlign() const { return FColorBoxAlign; }
  void SetColorBoxAlign(TcxColorBoxAlign value);
  TColor ColorBoxFrameColor() const { return FColorBoxFrameColor; }
  void SetColorBoxFrameColor(TColor value);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  // A negative width becomes 0.
  void SetColorBoxWidth(int value);
  TcxColorDialogType ColorDialogType() const { return FColorDialogType; }
  void SetColorDialogType(TcxColorDialogType value);
  TcxColorValueFormat ColorValueFormat() const { return FColorValueFormat; }
  void SetColorValueFormat(TcxColorValueFormat value);
  TColor DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TColor value);
  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& value);
  TcxDefaultColorStyle DefaultColorStyle() const { return FDefaultColorStyle; }
  void SetDefaultColorStyle(TcxDefaultColorStyle value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool value);
  uint8_t MaxMRUColors() const { return FMaxMRUColors; }
  // Lowering it drops recent colours from the end (OnDeletedMRUColor for
  // each); raising it only stores it.
  void SetMaxMRUColors(uint8_t value);
  TcxColorNamingConvention NamingConvention() const { return FNamingConvention; }
  void SetNamingConvention(TcxColorNamingConvention value);
  // Stored without a change notice: only PrepareInfo fills the list.
  TcxColorPrepareList PrepareList() const { return FPrepareList; }
  void SetPrepareList(TcxColorPrepareList value) { FPrepareList = value; }
  const std::string& PrepareInfo() const { return FPrepareInfo; }
  // Adds the PrepareList table's colours not yet present, as non-custom items.
  void SetPrepareInfo(const std::string& value);
  TcxColorComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxColorComboBoxItems* value) { FItems->Assign(value); }
  TcxColorComboBoxItems* MRUColors() const { return FMRUColors.get(); }

  // --- The list
  // ----------------------------------------------------------------------------
  int ItemCount() const { return FMRUColors->Count() + FItems->Count(); }
  TColor GetColorByIndex(int index) const;
  std::string GetDescriptionByIndex(int index);
  int IndexOfColor(TColor color) const;
  // -1 for Null, Empty and texts that name no colour of the list.
  int IndexOfValue(const Variant& value) const;
  // The colour and text a value is shown with.
  void TranslateValue(const Variant& value, TColor& color, std::string& description);

  virtual TcxMRUColorAction AddMRUColor(TColor color);
  virtual TcxMRUColorAction DeleteMRUColor(TColor color);
  virtual void ClearMRUColors();
  virtual void DoGetDefaultColor(TColor& color);

  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TClass GetLookupDataClass() const override;
  TClass GetPopupWindowClass() const override;
  // 204, with 16 for buttons and 32 with descriptions.
  TcxEditCapabilities GetEditCapabilities() const override;
  bool UsesValueBounds() const override { return true; }
  TcxDataEditValueSource GetDataValueSource(bool) const override { return evsValue; }

  TcxSelectCustomColorEvent OnSelectCustomColor;
  TcxNamingConventionEvent OnNamingConvention;
  TNotifyEvent OnAddedMRUColor;
  TNotifyEvent OnDeletedMRUColor;
  TcxGetDefaultColorEvent OnGetDefaultColor;

protected:
  // "Items" holds the custom colours only; "PrepareInfo" follows it, so
  // the prepared colours come after the custom ones when read back.
  void DefineProperties(TFiler& filer) override;
  void DoNamingConvention(TColor color, std::string& description);

private:
  void TrimMRUColors(int size);
  // Runs the action with Changed silenced (the recent list's own edits).
  void WithoutChanges(const std::function<void()>& action);
  bool FAllowSelectColor = false;
  TcxColorComboStyle FColorComboStyle = cxccsComboEdit;
  TcxColorBoxAlign FColorBoxAlign = cbaLeft;
  TColor FColorBoxFrameColor = clBtnShadow;
  int FColorBoxWidth = 30;
  TcxColorDialogType FColorDialogType = cxcdtDefault;
  TcxColorValueFormat FColorValueFormat = cxcvRGB;
  TColor FDefaultColor = clWindow;
  std::string FDefaultDescription;
  TcxDefaultColorStyle FDefaultColorStyle = cxdcColor;
  bool FShowDescriptions = true;
  uint8_t FMaxMRUColors = 10;
  TcxColorNamingConvention FNamingConvention = cxncAmbrel;
  TcxColorPrepareList FPrepareList = cxplAmbrel;
  std::string FPrepareInfo;
  std::unique_ptr<TcxColorComboBoxItems> FItems;
  std::unique_ptr<TcxColorComboBoxItems> FMRUColors;
  // Set while the recent list is refilled or the items are read back.
  bool FInternalUpdate = false;
};

class TcxColorComboBoxProperties : public TcxCustomColorComboBoxProperties {
  DECLARE_CLASS(TcxColorComboBoxProperties, TcxCustomColorComboBoxProperties)
public:
  using TcxCustomColorComboBoxProperties::TcxCustomColorComboBoxProperties;
};

}  // namespace tarnel::editors_ext
