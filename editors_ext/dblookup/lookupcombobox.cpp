// The lookup combo box and its settings.
#include "editors_ext/dblookup/lookupcombobox.h"

#include "datacontroller/storage/datastorage.h"
#include "editors/masks/maskeditproperties.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// --- TcxLookupComboBoxProperties -----------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookupComboBoxProperties) {
  using C = TcxLookupComboBoxProperties;
  // The inherited properties are published in short runs, so that they fall between those declared
  // here and do not form one block.
  cxPublishEditProperties(p, {"Alignment", "AutoSelect"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  cxPublishMaskEditProperties(p, {"CharCase"});
  cxPublishEditProperties(p, {"ClearKey"});
  p.Property("DropDownAutoSize", &C::DropDownAutoSize, &C::SetDropDownAutoSize).Default(false);
  p.Property("DropDownHeight", &C::DropDownHeight, &C::SetDropDownHeight).Default(0);
  p.Property("DropDownListStyle", &C::DropDownListStyle, &C::SetDropDownListStyle).Default(lsEditFixedList);
  p.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  p.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  // The default must match a newly built object: FLookupCache starts empty, which means grid mode
  // is off.
  p.Property("GridMode", &C::GridMode, &C::SetGridMode).Default(false);
  cxPublishMaskEditProperties(p, {"HideSelection"});
  cxPublishDropDownEditProperties(p, {"ImmediateDropDown"});
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("IncrementalFiltering", &C::IncrementalFiltering, &C::SetIncrementalFiltering).Default(true);
  p.Property("KeyFieldNames", &C::KeyFieldNames, &C::SetKeyFieldNames);
  p.Property("ListColumns", &C::ListColumns, &C::SetListColumns);
  // Not stored because the names are read from the columns, and ListColumns already carries those.
  // Storing both would keep the same facts twice.
  p.Property("ListFieldNames", &C::ListFieldNames, &C::SetListFieldNames).Stored(false);
  p.Property("ListFieldIndex", &C::ListFieldIndex, &C::SetListFieldIndex).Default(0);
  p.Property("ListOptions", &C::ListOptions, &C::SetListOptions);
  p.Property("ListSource", &C::ListSource, &C::SetListSource);
  cxPublishMaskEditProperties(p, {"MaxLength", "OEMConvert"});
  cxPublishDropDownEditProperties(p, {"PopupAlignment"});
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing", "OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseUp"});
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup"});
  cxPublishMaskEditProperties(p, {"OnNewLookupDisplayText"});
  cxPublishDropDownEditProperties(p, {"OnPopup"});
  p.Event("OnSortingChanged", &C::OnSortingChanged, &C::SetOnSortingChanged);
  cxPublishEditProperties(p, {"OnValidate"});
}

// The grid is created without an owner, so these settings alone must delete it, which the
// destructor does.
TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* owner)
    : TcxCustomDBLookupEditProperties(owner), FGrid(new TcxLookupDBGrid(nullptr)) {
  FGrid->SetIsPopup(true);
  // Capturing this is sound because the grid is deleted in this object's destructor and cannot
  // call back later. Through ListOptionsChanged, a changed grid option counts as a change of the
  // settings.
  FGrid->Options()->OnChanged = [this](TObject*) { ListOptionsChanged(); };
  // Comes last, as the list data controller belongs to the grid and there is none before the grid
  // exists.
  LinkListDataController();
}

TClass TcxLookupComboBoxProperties::GetEditClass() const { return &TcxLookupComboBox::StaticClass(); }

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  // Must come before the delete, while the grid's controller is still alive, and in this
  // destructor, where the virtual getters still reach this class.
  UnlinkListDataController();
  delete FGrid;
  // Both controller getters test FGrid, so from here on they answer nullptr and not a pointer into
  // the deleted grid.
  FGrid = nullptr;
}

void TcxLookupComboBoxProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxLookupComboBoxProperties*>(source);
  if (!other) {
    TcxCustomDBLookupEditProperties::Assign(source);
    return;
  }
  // Holds back the change notices of the single setters until the whole set is copied. The
  // inherited Assign opens its own update inside this one.
  BeginUpdate();
  try {
    SetGridMode(other->GridMode());
    SetListOptions(other->ListOptions());
    // SetListSource would raise while a lookup field defines this list. If the other object's list
    // is so defined, its ListSource answers nullptr, so its private data source is never shared.
    if (!IsDefinedByLookup()) {
      SetListSource(other->ListSource());
      SetListColumns(other->ListColumns());
    }
    SetOnSortingChanged(other->OnSortingChanged());
    // Comes after source and columns, since it sets the key field names, which refer to the list
    // just put in place.
    TcxCustomDBLookupEditProperties::Assign(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxLookupComboBoxProperties::SetGridMode(bool value) {
  // The cache's existence is the mode itself; there is no separate flag. Setting the same mode
  // again keeps the cached texts and sends no notice.
  if (value == IsGridMode()) return;
  if (value)
    FLookupCache = std::make_unique<TcxLookupList>();
  else
    FLookupCache.reset();
  // Passes the new mode on to the data controller, which does not look at the cache by itself.
  Changed();
}

void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* value) {
  FGrid->Columns()->Assign(value);
  // The assigned columns may lack the lookup result field, so its column is restored before the
  // index is checked against the final set.
  CheckLookupListColumn();
  CheckListFieldIndex();
}

TDataSource* TcxLookupComboBoxProperties::ListSource() const {
  // The source in use then is the internal one that SetLookupField made, and it is not handed out
  // as a setting.
  return IsDefinedByLookup() ? nullptr : FGrid->DataSource();
}

void TcxLookupComboBoxProperties::SetListSource(TDataSource* value) {
  if (IsDefinedByLookup() && !Defining()) RaiseDefinedByLookup();
  TField* bound = GetBoundField();
  // Tested before the grid takes the source, so a refused one leaves the former source in place.
  // Changed repeats the test through CheckLookupField, for a field bound later.
  if (value && bound && IsLinkedToDataSet(value, bound->DataSet())) DatabaseError(dbmsg::SCircularDataLink);
  FGrid->SetDataSource(value);
  Changed();
}

TcxCustomDataController* TcxLookupComboBoxProperties::GetListDataController() const {
  return FGrid ? FGrid->DataController() : nullptr;
}

TcxDBDataController* TcxLookupComboBoxProperties::GetDBDataController() const {
  return FGrid ? FGrid->DataController() : nullptr;
}

int TcxLookupComboBoxProperties::GetListColumnsWidth() {
  int width = 0;
  // Columns 100 and 60 wide give 160; a list without columns gives 0.
  for (int i = 0; i < FGrid->Columns()->Count(); ++i) width += FGrid->Columns()->Items(i)->Width();
  return width;
}

void TcxLookupComboBoxProperties::SetListEvents(TcxLookupListCloseUpEvent closeUp, TNotifyEvent notify,
                                                TNotifyEvent click) {
  FGrid->OnCloseUp = std::move(closeUp);
  FGrid->OnNotify = std::move(notify);
  FGrid->OnClick = std::move(click);
}

void TcxLookupComboBoxProperties::SetListStyle(TcxLookAndFeel* lookAndFeel, TColor color, TFont* font) {
  FGrid->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
  FGrid->SetColor(color);
  // Without a font the grid keeps the one it has.
  if (font) FGrid->Font()->Assign(font);
}

void TcxLookupComboBoxProperties::ReleaseListMouse() {
  // A grid whose window was never created cannot hold the mouse, so there is nothing to release.
  if (FGrid->HandleAllocated()) FGrid->SetMouseCapture(false);
  // Takes back the flag that ListShowing set, even if the mouse never moved over the list.
  FGrid->SetTopRowChanging(false);
}

void TcxLookupComboBoxProperties::InsertListColumn(const std::string& fieldName) {
  // Makes repeated calls harmless, which matters because Changed asks for the lookup column each
  // time. The name is compared without regard to case.
  if (fieldName.empty() || GetListColumnIndexByFieldName(fieldName) != -1) return;
  TcxLookupDBGridColumn* column = FGrid->Columns()->Add();
  column->SetFieldName(fieldName);
  // Add puts the column at the end and this moves it to the front: with Name present, adding Code
  // gives Code, Name. Every other column's index grows by one.
  column->SetIndex(0);
}

void TcxLookupComboBoxProperties::SetListColumnsByFieldNames(const std::string& fieldNames) {
  FGrid->SetColumnsByFieldNames(fieldNames);
}

TField* TcxLookupComboBoxProperties::GetListField(int index) const {
  // An index out of range, including the -1 that means no list field, gives nullptr, which the
  // callers test for.
  if (index < 0 || index >= FGrid->Columns()->Count()) return nullptr;
  return FGrid->Columns()->Items(index)->GetField();
}

void TcxLookupComboBoxProperties::GetListFieldName(int index, std::string& name) const {
  // An index out of range gives an empty name, so CheckListFields skips it.
  name = index >= 0 && index < FGrid->Columns()->Count() ? FGrid->Columns()->Items(index)->FieldName() : std::string();
}

int TcxLookupComboBoxProperties::GetListColumnIndexByFieldName(const std::string& fieldName) const {
  for (int i = 0; i < FGrid->Columns()->Count(); ++i)
    if (AnsiCompareText(FGrid->Columns()->Items(i)->FieldName(), fieldName) == 0) return i;
  return -1;
}

// --- The editors ---------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomLookupComboBox)

TClass TcxCustomLookupComboBox::GetPropertiesClass() const { return &TcxLookupComboBoxProperties::StaticClass(); }

IMPLEMENT_PUBLISHED_CLASS(TcxLookupComboBox) {
  using C = TcxLookupComboBox;
  p.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // Whether the value is written depends on the value itself: Null is left out, while an empty
  // string, not being Null, is stored.
  p.Property("EditValue", &C::PublishedEditValue, &C::SetPublishedEditValue)
      .NoDefault()
      .Stored(&C::IsPublishedEditValueStored);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &C::Properties, &C::SetProperties);
  p.Property("Style", &C::Style, &C::SetStyle);
}

}  // namespace tarnel::editors_ext
