// The update-SQL component.
#include "dataaccess/components/updatesql.h"

#include "dataaccess/components/dadataset.h"
#include "dataaccess/components/damessages.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dberrors.h"

namespace tarnel::dataaccess {

// Keeps one statement list per update kind plus one for refreshing, and runs a chosen one through
// the attached dataset, which does the actual execution.
IMPLEMENT_CLASS(TCustomDAUpdateSQL)

TCustomDAUpdateSQL::TCustomDAUpdateSQL(TComponent* owner)
    : TComponent(owner), FRefreshSQL(std::make_unique<TStringList>()) {
  for (auto& list : FSQLText) list = std::make_unique<TStringList>();
}

TCustomDAUpdateSQL::~TCustomDAUpdateSQL() {
  // Clears the dataset's pointer to this object before it dangles, but only if the dataset has not
  // been given another update object meanwhile.
  if (FDataSet && FDataSet->UpdateObject() == this) FDataSet->SetUpdateObject(nullptr);
}

TStrings* TCustomDAUpdateSQL::GetSQL(TUpdateKind kind) const { return FSQLText[kind].get(); }

void TCustomDAUpdateSQL::SetSQL(TUpdateKind kind, TStrings* value) { FSQLText[kind]->Assign(value); }

TStrings* TCustomDAUpdateSQL::RefreshSQL() const { return FRefreshSQL.get(); }

void TCustomDAUpdateSQL::SetRefreshSQL(TStrings* value) { FRefreshSQL->Assign(value); }

void TCustomDAUpdateSQL::ExecSQL(TUpdateKind kind) {
  if (!FDataSet) DatabaseError(damsg::SUpdateObjectWithoutDataSet, this);
  // The text comes from the virtual GetSQL, so an override decides what runs.
  FDataSet->PerformSQL(GetSQL(kind)->Text(), {stUpdate});
}

}  // namespace tarnel::dataaccess
