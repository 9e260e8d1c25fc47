// The custom filter dialog.
#include "editors_ext/filterdialog/filterdialog.h"

#include <vector>

#include "datacontroller/filters/filtercriteria.h"
#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/filtercontrol/filtercontrolcriteria.h"
#include "editors_ext/filtercontrol/filtercontrolstrings.h"
#include "editors_ext/filterdialog/filterdialogstrings.h"
#include "editors_ext/radiogroup/radiobutton.h"
#include "lookandfeel/containers/containerstyle.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/label.h"
#include "platform/controls/modalforms.h"
#include "platform/controls/screen.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/scopeexit.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// The operator codes ride in the lists' object slots.
TObject* CodeObject(TcxFilterControlOperator code) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(code)); }

TStrings* ItemsOf(TcxComboBox* list) {
  return static_cast<TcxCustomComboBoxProperties*>(list->Properties())->Items();
}

bool IsLikeOperator(TcxFilterControlOperator code) { return code == fcoLike || code == fcoNotLike; }

// A value editor is in use when its operator takes a value.
bool TakesValue(TcxFilterControlOperator code) {
  // The code fcoNone stands for no condition at all, and the two blanks operators compare with a
  // null that AddCondition supplies itself.
  return code != fcoNone && code != fcoBlanks && code != fcoNonBlanks;
}

// Relies on the order of the operator kinds: those up to fokNotLike count as plain, later ones do
// not. The list test comes first because the cast is valid only for a single condition.
bool IsPlainComparison(TcxCustomFilterCriteriaItem* item) {
  return !item->IsItemList() && static_cast<TcxFilterCriteriaItem*>(item)->OperatorKind() <= fokNotLike;
}

// Gives null when no component has the name or when it is of another type. The accessors below
// search on each call and their callers use the result unchecked, so the form must hold components
// with exactly these names and types.
template <class T>
T* Find(const TComponent* form, const char* name) {
  return dynamic_cast<T*>(form->FindComponent(name));
}

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TcxFilterDialog) {
  p.Method("cbOperator1Click", &TcxFilterDialog::cbOperator1Click);
  p.Method("cbOperator2PropertiesChange", &TcxFilterDialog::cbOperator2PropertiesChange);
  p.Method("FormCloseQuery", &TcxFilterDialog::FormCloseQuery);
}

TcxFilterDialog::TcxFilterDialog(TComponent* owner) : TForm(owner) {
  // A dialog owned by the active form stays above it; with a stay-on-top
  // form around it would hide behind that one, so it takes no owner then.
  TForm* active = Screen ? Screen->ActiveForm() : nullptr;
  if (!active || !active->HandleAllocated()) return;
  // The active form is left out of the test, so it can still own the dialog when it is itself
  // stay-on-top.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) != active && Screen->Forms(i)->FormStyle() == fsStayOnTop) return;
  FOwnerWindow = active->Handle();
}

// The base class fills the parameters first, so the owner chosen in the constructor replaces its
// choice. Without one, the base class's choice stands.
void TcxFilterDialog::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  if (FOwnerWindow) params.WndParent = FOwnerWindow;
}

// The dialog owns both value editors made in Init and deletes them itself.
TcxFilterDialog::~TcxFilterDialog() {
  delete FValueEdit1;
  delete FValueEdit2;
}

// The handlers are connected before Init creates the value editors, which is why the operator
// handlers return early while their editor is null. The first list reports through OnClick, the
// second through its properties' OnChange.
void TcxFilterDialog::AfterConstruction() {
  TForm::AfterConstruction();
  SetBorderStyle(bsDialog);
  static_cast<TcxCustomComboBoxProperties*>(cbOperator1()->Properties())->SetDropDownListStyle(lsFixedList);
  static_cast<TcxCustomComboBoxProperties*>(cbOperator2()->Properties())->SetDropDownListStyle(lsFixedList);
  cbOperator1()->OnClick = [this](TObject* sender) { cbOperator1Click(sender); };
  cbOperator2()->Properties()->OnChange = [this](TObject* sender) { cbOperator2PropertiesChange(sender); };
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  SetActiveControl(cbOperator1());
}

TLabel* TcxFilterDialog::lblTitle() const { return Find<TLabel>(this, "lblTitle"); }
TLabel* TcxFilterDialog::lblColumnCaption() const { return Find<TLabel>(this, "lblColumnCaption"); }
TLabel* TcxFilterDialog::lblSingle() const { return Find<TLabel>(this, "lblSingle"); }
TLabel* TcxFilterDialog::lblSeries() const { return Find<TLabel>(this, "lblSeries"); }
TcxComboBox* TcxFilterDialog::cbOperator1() const { return Find<TcxComboBox>(this, "cbOperator1"); }
TcxComboBox* TcxFilterDialog::cbOperator2() const { return Find<TcxComboBox>(this, "cbOperator2"); }
TcxRadioButton* TcxFilterDialog::rbAnd() const { return Find<TcxRadioButton>(this, "rbAnd"); }
TcxRadioButton* TcxFilterDialog::rbOr() const { return Find<TcxRadioButton>(this, "rbOr"); }
TcxButton* TcxFilterDialog::btnOK() const { return Find<TcxButton>(this, "btnOK"); }
TcxButton* TcxFilterDialog::btnCancel() const { return Find<TcxButton>(this, "btnCancel"); }

// Reads the code from the selected entry's object slot, since the position depends on which
// operators are supported. No selection and the empty entry both give fcoNone, which the callers
// treat as no condition.
TcxFilterControlOperator TcxFilterDialog::GetOperator(TcxComboBox* list) const {
  int index = list->ItemIndex();
  if (index < 0 || index >= ItemsOf(list)->Count()) return fcoNone;
  return static_cast<TcxFilterControlOperator>(reinterpret_cast<intptr_t>(ItemsOf(list)->Objects(index)));
}

// Adds the supported operators in the order of their codes. The empty entry, when asked for, takes
// index 0 and carries fcoNone, which lets the user leave that condition out. The drop-down is made
// as tall as the list, so every entry shows at once.
void TcxFilterDialog::FillOperators(TcxComboBox* list, bool withEmptyEntry) {
  TStrings* items = ItemsOf(list);
  items->Clear();
  if (withEmptyEntry) items->AddObject("", CodeObject(fcoNone));
  for (int code = fcoNone; code <= fcoLast; ++code)
    if (FSupportedOperators.Contains(static_cast<TcxFilterControlOperator>(code)))
      items->AddObject(GetFilterControlOperatorText(static_cast<TcxFilterControlOperator>(code)),
                       CodeObject(static_cast<TcxFilterControlOperator>(code)));
  static_cast<TcxCustomComboBoxProperties*>(list->Properties())->SetDropDownRows(items->Count());
}

// An operator missing from the list gives index -1, which clears the selection; ShowCondition
// depends on this to notice it.
void TcxFilterDialog::SelectOperator(TcxComboBox* list, TcxFilterControlOperator code) {
  TStrings* items = ItemsOf(list);
  int found = -1;
  for (int i = 0; i < items->Count() && found < 0; ++i)
    if (items->Objects(i) == CodeObject(code)) found = i;
  list->SetItemIndex(found);
}

// The label marks where the editor belongs, and the editor takes over its bounds. The type of
// editor depends on the column's properties, so it cannot be fixed in the form. The caller stores
// the result for the destructor to delete.
TcxCustomEdit* TcxFilterDialog::MakeValueEdit(TLabel* placeHolder) {
  TcxCustomEdit* edit = GetFilterEdit(FHelper, FSourceProperties);
  edit->SetBounds(placeHolder->Left(), placeHolder->Top(), placeHolder->Width(), placeHolder->Height());
  edit->SetParent(this);
  return edit;
}

// Puts an existing condition into one operator list and its value editor. Whether the value is
// null goes in along with the operator kind, because AddCondition stores the blanks operators as
// equal or not equal to null.
void TcxFilterDialog::ShowCondition(TcxFilterCriteriaItem* item, TcxComboBox* list, TcxCustomEdit* edit) {
  TcxFilterControlOperator code = GetFilterControlOperator(item->OperatorKind(), item->IsNullValue(item->Value()));
  SelectOperator(list, code);
  // The list does not offer this operator. Returning before the item is recorded in FShown1 or
  // FShown2 keeps ApplyChanges from deleting it.
  if (GetOperator(list) != code) return;
  FHelper->SetFilterValue(edit, FSourceProperties, item->Value());
  (list == cbOperator1() ? FShown1 : FShown2) = item;
}

void TcxFilterDialog::PrepareForWildcards(TcxCustomEdit* edit, TcxComboBox* list) {
  cxPrepareFilterEditForWildcards(edit, FCriteria, IsLikeOperator(GetOperator(list)));
}

// Both conditions share the two wildcard hints, so one like operator in either list is enough to
// show them.
void TcxFilterDialog::UpdateHints() {
  bool like = IsLikeOperator(GetOperator(cbOperator1())) || IsLikeOperator(GetOperator(cbOperator2()));
  lblSingle()->SetVisible(like);
  lblSeries()->SetVisible(like);
}

void TcxFilterDialog::cbOperator1Click(TObject*) {
  if (!FValueEdit1) return;
  PrepareForWildcards(FValueEdit1, cbOperator1());
  UpdateHints();
}

void TcxFilterDialog::cbOperator2PropertiesChange(TObject*) {
  if (!FValueEdit2) return;
  PrepareForWildcards(FValueEdit2, cbOperator2());
  UpdateHints();
}

// Prepares the dialog in a fixed order: the shared fields, the operator lists with their defaults,
// the value editors, and then any condition already set for the item. The wildcard setup and hints
// come after that, because showing a condition can change the operator they depend on. Call it
// once per dialog, since it stores newly made editors without freeing earlier ones.
void TcxFilterDialog::Init(TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties* properties,
                           const std::string& caption, TcxValueTypeClass valueTypeClass,
                           TcxLookAndFeel* lookAndFeel, TcxFilterEditHelperClass helper) {
  FCriteria = criteria;
  FItemLink = itemLink;
  FHelper = helper;
  FSourceProperties = properties;
  FValueTypeClass = valueTypeClass;
  FSupportedOperators = helper->GetSupportedFilterOperators(properties, false);

  SetCaption(cxGetResourceString(cxSFilterDialogCaption));
  lblTitle()->SetCaption(cxGetResourceString(cxSFilterDialogRows));
  btnOK()->SetCaption(cxGetResourceString(cxSFilterDialogOperationOK));
  btnCancel()->SetCaption(cxGetResourceString(cxSFilterDialogOperationCancel));
  std::string use = cxGetResourceString(cxSFilterDialogUse);
  lblSingle()->SetCaption(use + " " + criteria->UnderscoreWildcard() + " " +
                          cxGetResourceString(cxSFilterDialogSingleCharacter));
  lblSeries()->SetCaption(use + " " + criteria->PercentWildcard() + " " +
                          cxGetResourceString(cxSFilterDialogCharactersSeries));

  FillOperators(cbOperator1(), false);
  // A text column starts with like if it is supported, other columns with equal. Failing both, the
  // first entry is taken, or -1 when the list is empty.
  if (FSupportedOperators.Contains(fcoLike) && valueTypeClass && valueTypeClass->IsString())
    SelectOperator(cbOperator1(), fcoLike);
  else if (FSupportedOperators.Contains(fcoEqual))
    SelectOperator(cbOperator1(), fcoEqual);
  else
    cbOperator1()->SetItemIndex(ItemsOf(cbOperator1())->Count() > 0 ? 0 : -1);
  FillOperators(cbOperator2(), true);
  cbOperator2()->SetItemIndex(0);

  FValueEdit1 = MakeValueEdit(Find<TLabel>(this, "lblEdit1PlaceHolder"));
  FValueEdit2 = MakeValueEdit(Find<TLabel>(this, "lblEdit2PlaceHolder"));
  rbAnd()->SetCaption(cxGetResourceString(cxSFilterBoolOperatorAnd));
  rbOr()->SetCaption(cxGetResourceString(cxSFilterBoolOperatorOr));
  // The value editors are created after the form's own controls, so the order is set explicitly,
  // running from the first condition through the and/or choice to the second and then the buttons.
  TWinControl* tabOrder[] = {cbOperator1(), FValueEdit1, rbAnd(), rbOr(), cbOperator2(), FValueEdit2,
                             btnOK(), btnCancel()};
  for (int i = 0; i < 8; ++i) tabOrder[i]->SetTabOrder(i);

  lblColumnCaption()->SetTransparent(false);
  lblColumnCaption()->SetCaption(caption + " ");

  // The condition found goes in the first row. A second one is looked for only in a group below
  // the root, because the root's other children may belong to other columns. For a group of Age >=
  // 30 and Age < 50, the first fills row one and the second row two.
  if (TcxFilterCriteriaItem* item = criteria->FindItemByItemLink(itemLink)) {
    ShowCondition(item, cbOperator1(), FValueEdit1);
    TcxFilterCriteriaItemList* parent = item->Parent();
    if (parent && parent != criteria->Root() && parent->Count() > 1) {
      bool isAnd = parent->BoolOperatorKind() == fbkAnd;
      rbAnd()->SetChecked(isAnd);
      rbOr()->SetChecked(!isAnd);
      TcxCustomFilterCriteriaItem* second = parent->Items(1);
      // If the found condition is itself the group's second entry, it is already in row one and
      // must not appear twice. A nested group does not fit a row.
      if (second != item && !second->IsItemList())
        ShowCondition(static_cast<TcxFilterCriteriaItem*>(second), cbOperator2(), FValueEdit2);
    }
  }
  PrepareForWildcards(FValueEdit1, cbOperator1());
  PrepareForWildcards(FValueEdit2, cbOperator2());
  UpdateHints();

  if (lookAndFeel) {
    for (TcxContainer* c : std::vector<TcxContainer*>{cbOperator1(), cbOperator2(), FValueEdit1, FValueEdit2})
      c->Style()->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    rbAnd()->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    rbOr()->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    btnOK()->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    btnCancel()->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
  }
}

// Both results are cleared first, so an operator without a value leaves null and an empty text
// behind, whatever its editor still holds.
void TcxFilterDialog::ReadValue(TcxCustomEdit* edit, TcxComboBox* list, Variant& value, std::string& text) {
  value = Null();
  text.clear();
  TcxFilterControlOperator code = GetOperator(list);
  if (!TakesValue(code)) return;
  FHelper->GetFilterValue(edit, FSourceProperties, value, text);
  ValidateFilterValue(edit, value, code, FValueTypeClass);
}

// Checks and stores the input when the dialog closes with OK; any other result closes it at once.
// CanClose is false until the last line, so an exception from validation or reading leaves it
// false.
void TcxFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  CanClose = false;
  TcxCustomEdit* edits[] = {FValueEdit1, FValueEdit2};
  TcxComboBox* lists[] = {cbOperator1(), cbOperator2()};
  // An editor whose operator takes no value is skipped, so leftover text in it cannot hold up
  // closing.
  for (int i = 0; i < 2; ++i)
    if (edits[i] && TakesValue(GetOperator(lists[i]))) edits[i]->ValidateEdit(true);
  if (CanFocus() && btnOK()->CanFocus()) btnOK()->SetFocus();
  ReadValue(FValueEdit1, cbOperator1(), FValue1, FDisplayText1);
  ReadValue(FValueEdit2, cbOperator2(), FValue2, FDisplayText2);
  CanClose = true;
}

// Turns one operator list and its value into a condition, or adds nothing for fcoNone. Value and
// text come in as copies because blank conditions replace them.
void TcxFilterDialog::AddCondition(TcxFilterCriteriaItemList* parent, TcxComboBox* list, Variant value,
                                   std::string text) {
  TcxFilterControlOperator code = GetOperator(list);
  if (code == fcoNone) return;
  // Blanks are stored as a comparison with null: fcoBlanks becomes fcoEqual and fcoNonBlanks
  // becomes fcoNotEqual.
  if (code == fcoBlanks || code == fcoNonBlanks) {
    code = code == fcoBlanks ? fcoEqual : fcoNotEqual;
    value = Null();
  }
  if (VarIsNull(value) || (VarIsStr(value) && VarToStr(value).empty()))
    text = cxGetFilterResourceString(cxSFilterBlankCaption);
  // The subtraction needs the operator kinds to follow the same order as the codes from fcoEqual
  // on, with the first kind at 0. A blanks condition, by now fcoEqual, gives 0. Reordering either
  // enumeration would store the wrong operator.
  FCriteria->AddItem(parent, FItemLink, static_cast<TcxFilterOperatorKind>(code - fcoEqual), value, text);
}

// Uses the values and texts that FormCloseQuery stored, so it must run after the dialog has closed
// with OK. The changes sit between BeginUpdate and EndUpdate so that they count as one update.
void TcxFilterDialog::ApplyChanges() {
  FCriteria->BeginUpdate();
  WithEnding(
      [&] {
        FCriteria->Root()->SetBoolOperatorKind(fbkAnd);
        // Only the conditions the dialog showed are replaced; one it could not
        // show would be lost without the user ever seeing it.
        for (TcxFilterCriteriaItem* shown : {FShown1, FShown2}) {
          if (!shown) continue;
          // The parent is read before the deletion, since the condition is gone afterwards. For a
          // group of two shown conditions, the first deletion leaves one entry and the second
          // none, and then the group goes too. The root always stays.
          TcxFilterCriteriaItemList* parent = shown->Parent();
          delete shown;
          if (parent && parent != FCriteria->Root() && parent->Count() == 0) delete parent;
        }
        FShown1 = FShown2 = nullptr;
        if (GetOperator(cbOperator2()) != fcoNone) {
          // The pair gets a group of its own to keep its and/or apart from the root's and. Age <
          // 30 or Age > 40 can then stand beside City = Kyiv without the or reaching the city.
          TcxFilterCriteriaItemList* list = FCriteria->Root()->AddItemList(rbOr()->Checked() ? fbkOr : fbkAnd);
          AddCondition(list, cbOperator1(), FValue1, FDisplayText1);
          AddCondition(list, cbOperator2(), FValue2, FDisplayText2);
        } else {
          AddCondition(nullptr, cbOperator1(), FValue1, FDisplayText1);
        }
      },
      [&] { FCriteria->EndUpdate(); });
}

// Tells whether the criteria go beyond what the simple dialog can express. They fit when the root
// joins with and, and each column appears once, as a plain comparison or as a pair under and/or.
// City = Kyiv with a group of Age < 30 or Age > 50 gives false; two separate Age conditions
// directly under the root give true.
bool IsFilterControlDialogNeeded(TcxFilterCriteria* criteria) {
  TcxFilterCriteriaItemList* root = criteria->Root();
  if (root->BoolOperatorKind() != fbkAnd) return true;
  std::vector<TObject*> links;
  // Claims a column and returns false if an earlier child of the root already did.
  auto take = [&links](TObject* link) {
    for (TObject* seen : links)
      if (seen == link) return false;
    links.push_back(link);
    return true;
  };
  for (int i = 0; i < root->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = root->Items(i);
    if (!child->IsItemList()) {
      if (!IsPlainComparison(child) || !take(static_cast<TcxFilterCriteriaItem*>(child)->ItemLink())) return true;
      continue;
    }
    auto* list = static_cast<TcxFilterCriteriaItemList*>(child);
    if (list->Count() != 2 || (list->BoolOperatorKind() != fbkAnd && list->BoolOperatorKind() != fbkOr)) return true;
    if (!IsPlainComparison(list->Items(0)) || !IsPlainComparison(list->Items(1))) return true;
    TObject* link = static_cast<TcxFilterCriteriaItem*>(list->Items(0))->ItemLink();
    // The pair claims its column once, after both halves are known to share it. Claiming it for
    // each half would reject every pair.
    if (static_cast<TcxFilterCriteriaItem*>(list->Items(1))->ItemLink() != link || !take(link)) return true;
  }
  return false;
}

// Runs the dialog for one column and returns true if the user confirmed it. Missing criteria,
// properties, editor controller or helper give false before a dialog is created. Cancelling also
// gives false, and ApplyChanges is then not reached.
bool ExecuteFilterDialog(TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties* properties,
                         const std::string& caption, TcxValueTypeClass valueTypeClass,
                         TcxLookAndFeel* lookAndFeel) {
  if (!criteria || !properties || !FilterEditsController()) return false;
  TcxFilterEditHelperClass helper = FilterEditsController()->FindHelper(properties->ClassType());
  if (!helper) return false;
  TcxFilterDialog* dialog = TCustomForm::Create<TcxFilterDialog>(nullptr);
  // Frees the dialog on every way out, including an exception from Init or the modal loop.
  // ApplyChanges still needs the dialog's lists and stored values, so it must run inside this
  // scope.
  TScopeExit free([dialog] { dialog->Free(); });
  dialog->Init(criteria, itemLink, properties, caption, valueTypeClass, lookAndFeel, helper);
  if (ShowFormModal(dialog) != mrOk) return false;
  dialog->ApplyChanges();
  return true;
}

}  // namespace tarnel::editors_ext
