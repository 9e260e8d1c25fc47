// The in-place edit list, the edit data of a column, the data binding's
// provider and the core start-up step.
#include "editors/core/inplaceeditlist.h"

#include <gtest/gtest.h>

#include "datacontroller/filters/filteroperators.h"
#include "editors/core/editdatabinding.h"
#include "editors/core/tests/testedit.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/testing/raises.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;

namespace {

// Checks how the in-place edit list makes, shares and frees its editors, looked up first by
// properties object and then by properties class. The later tests attach column data to an editor
// and let it outlive that editor, follow a provider's notice to the editor's own properties, and
// look filter texts up in a replacement list. Each test builds its own objects; the last one also
// sets the global cxLocalizerStrings and has to put it back to null.
TEST(InplaceEditList, OneHiddenEditorPerPropertiesObject) {
  TcxInplaceEditList list;
  TTestEditorProperties first(nullptr), second(nullptr);
  second.SetAutoSelect(false);  // equal settings would not merge them either
  TcxCustomEdit* a = list.GetEdit(&first);
  TcxCustomEdit* b = list.GetEdit(&second);
  EXPECT_NE(a, b);
  EXPECT_EQ(list.GetEdit(&first), a);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1).Properties, &second);
  EXPECT_TRUE(a->IsInplace());
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(a->ClassType(), &TTestEdit::StaticClass());
  EXPECT_TRUE(RaisesContaining<EListError>([&] { list.Items(2); }, "(2)"));

  // Each request brings the current column settings.
  EXPECT_TRUE(a->Properties()->AutoSelect());
  first.SetAutoSelect(false);
  first.SetClickKey(0);
  // Called only for its effect: the editor already made takes the changed settings.
  list.GetEdit(&first);
  EXPECT_FALSE(a->Properties()->AutoSelect());
  EXPECT_EQ(a->Properties()->ClickKey(), 0);
  // An in-place editor never takes a provider of its own.
  EXPECT_EQ(a->Properties()->DefaultValuesProvider(), nullptr);

  TTestEditorProperties never(nullptr);
  list.RemoveEdit(&never);
  EXPECT_EQ(list.Count(), 2);
  // Frees the editor behind a, which must not be used from here on; b moves from index 1 to 0.
  list.RemoveEdit(&first);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Edit, b);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(InplaceEditList, EditorByPropertiesClassIsReusedAndVisible) {
  TcxInplaceEditList list;
  TcxCustomEdit* edit = list.GetEditByPropertiesClass(&TTestEditorProperties::StaticClass());
  EXPECT_EQ(list.GetEditByPropertiesClass(&TTestEditorProperties::StaticClass()), edit);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(list.Items(0).Properties, edit->Properties());
  // An editor class is passed where a properties class is needed, so making the throwaway
  // properties object raises.
  EXPECT_TRUE(RaisesContaining<EInvalidCast>(
      [&] { list.GetEditByPropertiesClass(&TTestEdit::StaticClass()); }, "TTestEdit is no TcxCustomEditProperties class"));
}

TEST(EditData, InitialisesItsEditorWhileCurrentAndOutlivesIt) {
  auto edit = std::unique_ptr<TcxCustomEdit>(TcxCustomEdit::CreateInplace(&TTestEdit::StaticClass(), nullptr));
  auto* test = static_cast<TTestEdit*>(edit.get());
  TcxCustomEditData data(edit.get());
  EXPECT_TRUE(data.NeedsInitialization());
  EXPECT_EQ(test->EditDataInitializations, 0);  // not yet its current data
  edit->SetEditData(&data);
  EXPECT_EQ(test->EditDataInitializations, 1);
  EXPECT_FALSE(data.NeedsInitialization());
  data.Clear();
  // With an editor attached, Clear initialises again at once, which is why the flag is already
  // down.
  EXPECT_EQ(test->EditDataInitializations, 2);
  EXPECT_FALSE(data.NeedsInitialization());

  // The dying editor detaches itself from its data. Clear then has nobody to initialise it, so the
  // flag stays up.
  edit.reset();
  EXPECT_EQ(data.Edit(), nullptr);
  data.Clear();
  EXPECT_TRUE(data.NeedsInitialization());
}

TEST(EditDataBinding, TheProviderOfAnEditorsOwnPropertiesNotifiesIt) {
  TTestEdit edit(nullptr);
  TcxCustomEditProperties* own = edit.Properties();
  IcxEditDefaultValuesProvider* provider = edit.DataBinding()->DefaultValuesProvider();
  ASSERT_EQ(own->DefaultValuesProvider(), provider);
  int before = edit.PropertiesChanges;
  edit.DataBinding()->DefaultValuesChanged();
  EXPECT_EQ(edit.PropertiesChanges, before + 1);
  // Taking the provider away is itself a change, so the counter rises by one more.
  own->SetDefaultValuesProvider(nullptr);  // an editor's own properties notify once
  EXPECT_EQ(edit.PropertiesChanges, before + 2);
  // Both sides are brought to TObject before comparing, since an interface pointer may differ in
  // address from its object.
  EXPECT_EQ(provider->GetInstance(), static_cast<TObject*>(
                                         static_cast<TcxCustomEditDefaultValuesProvider*>(provider)));
}

TEST(EditorsCoreModule, FilterTextsGoThroughTheReplacementList) {
  auto* replacements = new TStringList;
  // The replacement text is stored with the key of the resource string it stands in for.
  replacements->AddObject("дорівнює", cxResourceStringKey(cxSFilterOperatorEqual));
  cxLocalizerStrings = replacements;
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterOperatorEqual), "дорівнює");
  // Reset before the list is deleted, so that the lookup below falls back to the built-in text and
  // does not read a freed list.
  cxLocalizerStrings = nullptr;
  delete replacements;
  EXPECT_EQ(cxGetFilterResourceString(cxSFilterOperatorEqual), LoadResString(cxSFilterOperatorEqual));
}

} // namespace
