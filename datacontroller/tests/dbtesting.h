// Datasets and controllers the dataset-bound tests share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "platform/db/params.h"
#include "platform/db/tests/db_testdataset.h"

using namespace tarnel::datacontroller;

// A parameterised query over the lines of all orders (ORDER_ID, KIND, NAME:
// 1 x a, 1 y b, 2 x c, 2 x d): opened, it shows the lines whose fields of
// the parameters' names equal the parameters. It counts its openings.
class TTestLinesQuery : public TTestDataSet {
  DECLARE_CLASS(TTestLinesQuery, TTestDataSet)
public:
  TTestLinesQuery(TComponent* owner, const std::vector<std::string>& paramNames);
  TParams* Params() { return &FParams; }
  void SetParams(TParams* value) { FParams.Assign(value); }
  int Opens = 0;
  // The NAME of every record shown, walking from the first.
  std::vector<std::string> Names();

protected:
  void InternalOpen() override;

private:
  TParams FParams;
};

// Adds one control item per dataset field name to `dc`, bound to that field,
// and hands it `source`. The items live as long as the answer.
std::vector<std::unique_ptr<TObject>> BindFieldItems(TcxDBDataController& dc, const std::vector<std::string>& fieldNames,
                                                     TDataSource* source);

// A master whose link objects each own a clone of the Pattern detail: bound
// by BindDetail, with the pattern's data mode settings.
class TCloningMaster : public TcxDBDataController {
public:
  using TcxDBDataController::TcxDBDataController;
  TcxDBDataController* Pattern = nullptr;
  std::function<void(TcxDBDataController& detail)> BindDetail;
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) override;
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* linkObject) override;
};
