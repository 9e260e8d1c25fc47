// The custom filter dialog: one item filtered by one or two conditions
// joined by AND or OR, each an operator and a value typed into an editor
// that matches the item's own; and the test of whether a filter can be
// shown in it at all.
#pragma once

#include <string>

#include "datacontroller/storage/valuetypes.h"
#include "editors_ext/filteredit/filteredithelpers.h"
#include "platform/controls/forms.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

class TLabel;

namespace tarnel::datacontroller {
class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;
}

namespace tarnel::editors {
class TcxComboBox;
class TcxCustomEdit;
class TcxCustomEditProperties;
}

namespace tarnel::lookandfeel {
class TcxLookAndFeel;
}

namespace tarnel::editors_ext {

class TcxButton;
class TcxRadioButton;

// The dialog, read from its form resource. It replaces the conditions of
// its item it could show; a condition it cannot show (an operator the item
// does not offer, a range, a list) is kept as it is.
class TcxFilterDialog : public TForm {
  DECLARE_CLASS(TcxFilterDialog, TForm)
public:
  explicit TcxFilterDialog(TComponent* owner);
  ~TcxFilterDialog() override;
  // Reads the form and wires the handlers.
  void AfterConstruction() override;

  TLabel* lblTitle() const;
  TLabel* lblColumnCaption() const;
  TLabel* lblSingle() const;
  TLabel* lblSeries() const;
  TcxComboBox* cbOperator1() const;
  TcxComboBox* cbOperator2() const;
  TcxRadioButton* rbAnd() const;
  TcxRadioButton* rbOr() const;
  TcxButton* btnOK() const;
  TcxButton* btnCancel() const;
  TcxCustomEdit* ValueEdit1() const { return FValueEdit1; }
  TcxCustomEdit* ValueEdit2() const { return FValueEdit2; }

  // Sets the dialog up for the item: texts, operator lists, value editors
  // and the item's existing conditions.
  void Init(TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties* properties,
            const std::string& caption, TcxValueTypeClass valueTypeClass, TcxLookAndFeel* lookAndFeel,
            TcxFilterEditHelperClass helper);
  // Writes the conditions after an OK close.
  void ApplyChanges();
  // The code of the chosen entry; 0 for none and for the empty entry.
  TcxFilterControlOperator GetOperator(TcxComboBox* list) const;

  void cbOperator1Click(TObject* Sender);
  void cbOperator2PropertiesChange(TObject* Sender);
  // On OK: reads and checks the values of the editors in use.
  void FormCloseQuery(TObject* Sender, bool& CanClose);

protected:
  // The owner window found at construction owns the dialog's window.
  void CreateParams(TCreateParams& params) override;

private:
  void FillOperators(TcxComboBox* list, bool withEmptyEntry);
  void SelectOperator(TcxComboBox* list, TcxFilterControlOperator code);
  TcxCustomEdit* MakeValueEdit(TLabel* placeHolder);
  void ShowCondition(TcxFilterCriteriaItem* item, TcxComboBox* list, TcxCustomEdit* edit);
  void PrepareForWildcards(TcxCustomEdit* edit, TcxComboBox* list);
  void UpdateHints();
  // Reads and checks one value editor; those of no operator or of an
  // operator without values are not in use and give Null.
  void ReadValue(TcxCustomEdit* edit, TcxComboBox* list, Variant& value, std::string& text);
  void AddCondition(TcxFilterCriteriaItemList* parent, TcxComboBox* list, Variant value, std::string text);

  // The active form's window, unless another form stays on top; null for
  // none.
  HWND FOwnerWindow = nullptr;
  TcxFilterCriteria* FCriteria = nullptr;
  TObject* FItemLink = nullptr;
  TcxFilterEditHelperClass FHelper = nullptr;
  TcxCustomEditProperties* FSourceProperties = nullptr;
  TcxFilterControlOperators FSupportedOperators;
  TcxValueTypeClass FValueTypeClass = nullptr;
  TcxCustomEdit* FValueEdit1 = nullptr; // owned by the form
  TcxCustomEdit* FValueEdit2 = nullptr;
  // The conditions shown, which OK replaces.
  TcxFilterCriteriaItem* FShown1 = nullptr;
  TcxFilterCriteriaItem* FShown2 = nullptr;
  Variant FValue1, FValue2;
  std::string FDisplayText1, FDisplayText2;
};

// True when the criteria cannot be shown in the custom filter dialog: a
// root other than and, or a child that is neither a plain comparison nor
// an and/or list of two plain comparisons of one item, or two children on
// one item.
bool IsFilterControlDialogNeeded(TcxFilterCriteria* criteria);

// Shows the dialog for `itemLink` through the modal form service; true
// when it was closed with OK, after the item's conditions were replaced.
// False, showing nothing, when no filter edit helper serves `properties`.
bool ExecuteFilterDialog(TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties* properties,
                         const std::string& caption, TcxValueTypeClass valueTypeClass,
                         TcxLookAndFeel* lookAndFeel = nullptr);

}  // namespace tarnel::editors_ext
