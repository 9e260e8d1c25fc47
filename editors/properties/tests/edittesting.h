// Small classes the editor tests share: properties that publish every
// common setting, a repository item of them, a provider with settable
// answers, and a root component that streams its parentless children.
#pragma once

#include <string>
#include <vector>

#include "editors/properties/defaultvaluesprovider.h"
#include "editors/properties/editproperties.h"
#include "editors/properties/editrepository.h"
#include "platform/classes/component.h"

using namespace tarnel::editors;

class TTestEditProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TTestEditProperties, TcxCustomEditProperties)
public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool CanValidate() const override { return Validates; }
  bool Validates = false;
};

class TTestRepositoryItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TTestRepositoryItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetPropertiesClass() const override { return &TTestEditProperties::StaticClass(); }
  TTestEditProperties* Props() { return static_cast<TTestEditProperties*>(Properties()); }
};

class TTestProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TTestProvider, TcxCustomEditDefaultValuesProvider)
public:
  TTestProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  TAlignment DefaultAlignment() override { return Alignment; }
  bool DefaultCanModify() override { return CanModify; }
  bool DefaultReadOnly() override { return ReadOnly; }
  bool IsDisplayFormatDefined(bool isCurrencyValue) override {
    AskedCurrency.push_back(isCurrencyValue);
    return FormatDefined;
  }
  TAlignment Alignment = taLeftJustify;
  bool CanModify = true;
  bool ReadOnly = false;
  bool FormatDefined = false;
  std::vector<bool> AskedCurrency;
};

// Streams the components it owns that no other component parents.
class TEditTestRoot : public TComponent {
  DECLARE_CLASS(TEditTestRoot, TComponent)
public:
  using TComponent::TComponent;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
};

// Registers the test classes for streaming (idempotent).
void RegisterEditTestClasses();
