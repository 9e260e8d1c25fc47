// A component offering filterable items to a filter control, over a data
// controller of people (name, age, city) whose filter the control applies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "editors_ext/filtercontrol/filtercontrolcriteria.h"
#include "platform/classes/component.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors_ext;

namespace tarnel::editors_ext { class TcxCustomRowViewInfo; }
namespace tarnel::editors { class TcxTextEditProperties; }

// A row as one line: two spaces a level, then a group's bool operator or a
// condition's item, operator and value texts, each value in brackets.
std::string FilterRowText(TcxCustomRowViewInfo* row);

class TPeopleController : public TcxDataController {
public:
  TPeopleController();
  ~TPeopleController() override;
  void GetFilterItemFieldCaption(TObject* item, std::string& text) override;
  // The names of the records the filter lets through, in order.
  std::vector<std::string> VisibleNames();

  std::vector<std::unique_ptr<TObject>> Items;
};

// Items: 0 "Name" (text), 1 "Age" (integer, shown in a text editor, so
// letters are a bad value), 2 "City" (text).
class TFilterLink : public TComponent, public IcxFilterControl {
public:
  explicit TFilterLink(TComponent* owner);
  ~TFilterLink() override;

  void GetCaption(int index, std::string& text) override;
  int GetCount() override { return Count; }
  TcxFilterCriteria* GetCriteria() override;
  TObject* GetItemLink(int index) override { return cxFilterControlItemLink(index); }
  void GetFieldName(int index, std::string& name) override;
  TcxCustomEditProperties* GetProperties(int index) override;
  TcxValueTypeClass GetValueType(int index) override;

  int Count = 3;
  bool WithCriteria = true;
  TPeopleController Controller;
  std::vector<std::unique_ptr<TcxTextEditProperties>> Properties;
};
