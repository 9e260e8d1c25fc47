// A lookup editor whose list is a lookup grid over the grid's own data
// controller, for the tests and the driven program: the hooks the
// dataset-bound editors fill, filled with the grid.
#pragma once

#include <string>
#include <vector>

#include "editors_ext/lookupedit/lookupedit.h"
#include "editors_ext/lookupgrid/lookupgrid.h"

using namespace tarnel::editors_ext;

class TLookupGridListProperties : public TcxCustomLookupEditProperties {
  DECLARE_CLASS(TLookupGridListProperties, TcxCustomLookupEditProperties)
public:
  explicit TLookupGridListProperties(TPersistent* owner);
  ~TLookupGridListProperties() override;
  TcxCustomLookupGrid* Grid() const { return FGrid; }

  TClass GetEditClass() const override;
  int GetListColumnCount() const override { return FGrid->Columns()->Count(); }
  TWinControl* GetListControl() override { return FGrid; }
  TcxCustomDataController* GetListDataController() const override { return FGrid->DataController(); }
  int GetListColumnsWidth() override;
  int GetNearestPopupHeight(int height) override { return FGrid->GetNearestPopupHeight(height); }
  int GetPopupHeight(int rowCount) override { return FGrid->GetPopupHeight(rowCount); }
  bool IsMouseOverList(const TPoint& p) override { return FGrid->IsMouseOverList(p); }
  void SetListEvents(TcxLookupListCloseUpEvent closeUp, TNotifyEvent notify, TNotifyEvent click) override;
  void SetListStyle(TcxLookAndFeel* lookAndFeel, TColor color, TFont* font) override;
  void ListShowing() override { FGrid->SetTopRowChanging(true); }
  void ListMakeFocusedRowVisible() override { FGrid->MakeFocusedRowVisible(); }
  void ReleaseListMouse() override;
  // The key is the record index.
  void GetDisplayTextByKey(const Variant& key, std::string& text) override;

private:
  TcxCustomLookupGrid* FGrid;
};

class TLookupGridListEdit : public TcxCustomLookupEdit {
  DECLARE_CLASS(TLookupGridListEdit, TcxCustomLookupEdit)
public:
  explicit TLookupGridListEdit(TComponent* owner) : TcxCustomLookupEdit(owner) {}
  TClass GetPropertiesClass() const override { return &TLookupGridListProperties::StaticClass(); }
  TLookupGridListProperties* ListProperties() { return static_cast<TLookupGridListProperties*>(ActiveProperties()); }
};

// Two columns, a code (integer) and a name (string), and the records
// given by name; the code of record i is i + 1.
void FillLookupList(TcxCustomLookupGrid* grid, const std::vector<std::string>& names);
// How many names begin with prefix, ignoring case; *first (when given)
// becomes the index of the first of them.
int CountLookupPrefix(const std::vector<std::string>& names, const std::string& prefix, int* first = nullptr);
// count records named "<prefix><number>" through a fixed scramble of
// Latin and Cyrillic syllables, so that prefixes match few records.
std::vector<std::string> MakeLookupNames(int count);
// A driven program's expected-state lines for typing prefix:
// "expect.<name>.key=" the key of the first name that begins with it (its
// index plus keyOffset) and "expect.<name>.rows=" how many names do.
std::string ExpectedPrefixLines(const std::vector<std::string>& names, const std::string& prefix,
                                const std::string& name, int keyOffset);
