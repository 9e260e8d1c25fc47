// Datasets and controllers the dataset-bound tests share.
#include "datacontroller/tests/dbtesting.h"

#include <tuple>

#include "datacontroller/storage/variants.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::datacontroller;

// Supplies the dataset-bound tests with a small query filtered by its own parameters, a helper
// that ties controller items to fields, and a master controller that builds a detail controller
// per link object. The query holds fixed rows and applies its parameters through the record
// filter, so new parameter values select other rows without new data. In the master, the link
// object owns its detail, which therefore lives exactly as long as the link.
IMPLEMENT_PUBLISHED_CLASS(TTestLinesQuery) { p.Property("Params", &TTestLinesQuery::Params, &TTestLinesQuery::SetParams); }

TTestLinesQuery::TTestLinesQuery(TComponent* owner, const std::vector<std::string>& paramNames)
    : TTestDataSet(owner), FParams(this) {
  AddDef("ORDER_ID", ftInteger);
  AddDef("KIND", ftString, 5);
  AddDef("NAME", ftString, 5);
  for (const std::string& name : paramNames)
    FParams.CreateParam(name == "ORDER_ID" ? ftInteger : ftString, name, ptInput);
  for (auto [order, kind, name] : std::vector<std::tuple<int, const char*, const char*>>{
           {1, "x", "a"}, {1, "y", "b"}, {2, "x", "c"}, {2, "x", "d"}})
    AddRow({order, kind, name});
  SetOnFilterRecord([this](TDataSet* ds, bool& accept) {
    accept = true;
    // Parameters are joined by AND and the loop ends at the first mismatch. Without parameters the
    // four rows pass; ORDER_ID = 2 leaves c and d, and adding KIND = "y" leaves none.
    for (int i = 0; i < FParams.Count() && accept; ++i) {
      TParam* param = FParams.Items(i);
      accept = cxVarCompareEquals(ds->FieldByName(param->Name())->Value(), param->Value());
    }
  });
  SetFiltered(true);
}

std::vector<std::string> TTestLinesQuery::Names() {
  std::vector<std::string> names;
  for (First(); !Eof(); Next()) names.push_back(FieldByName("NAME")->AsString());
  return names;
}

void TTestLinesQuery::InternalOpen() {
  ++Opens;
  TTestDataSet::InternalOpen();
}

std::vector<std::unique_ptr<TObject>> BindFieldItems(TcxDBDataController& dc, const std::vector<std::string>& fieldNames,
                                                     TDataSource* source) {
  std::vector<std::unique_ptr<TObject>> items;
  for (const std::string& name : fieldNames) {
    items.push_back(std::make_unique<TObject>());
    dc.AddItem(items.back().get());
    // The item just added is the last one, so the helper also works on a controller that already
    // has items.
    dc.ChangeFieldName(dc.GetItemCount() - 1, name);
  }
  dc.SetDataSource(source);
  return items;
}

namespace {
struct TCloneLink : TObject {
  std::unique_ptr<TcxDBDataController> Clone;
};
} // namespace

TObject* TCloningMaster::CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) {
  auto* link = new TCloneLink;
  link->Clone = std::make_unique<TcxDBDataController>(nullptr);
  // BindDetail and Pattern must be set before a link object is requested: calling an empty
  // std::function throws, and Pattern is dereferenced here.
  BindDetail(*link->Clone);
  link->Clone->DataModeController().Assign(&Pattern->DataModeController());
  link->Clone->InternalSetMasterRelation(relation, recordIndex);
  return link;
}

TcxCustomDataController* TCloningMaster::GetDetailDataControllerByLinkObject(TObject* linkObject) {
  // A null link object or one of another class fails the cast, and the answer is then null.
  auto* link = dynamic_cast<TCloneLink*>(linkObject);
  return link ? link->Clone.get() : nullptr;
}
