// Edit properties: alignment, assigned values, change notification,
// providers, validation and streaming.
#include "editors/properties/editproperties.h"

#include <gtest/gtest.h>

#include "editors/core/editstrings.h"
#include "editors/properties/tests/edittesting.h"
#include "editors/styles/editbuttons.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/testing/raises.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Properties owned by a component, counting the notifications they send.
class PropertiesTest : public ::testing::Test {
protected:
  // Connects the counter last, so nothing that happens during construction is counted. The updates
  // test also calls this by hand to give each of its cases new objects and a count of zero.
  void SetUp() override {
    RegisterEditTestClasses();
    Owner = std::make_unique<TEditTestRoot>(nullptr);
    Props = std::make_unique<TTestEditProperties>(Owner.get());
    Changes = 0;
    Props->SetOnPropertiesChanged([this](TObject* sender) {
      EXPECT_EQ(sender, Props.get());
      ++Changes;
    });
  }
  // Declared before Props, so that Props, which is built with this owner, is destroyed first when
  // the test ends.
  std::unique_ptr<TEditTestRoot> Owner;
  std::unique_ptr<TTestEditProperties> Props;
  int Changes = 0;
};

TEST_F(PropertiesTest, ConstructedDefaults) {
  EXPECT_TRUE(Props->AutoSelect());
  EXPECT_EQ(Props->ClickKey(), 16397);
  EXPECT_EQ(Props->ClearKey(), 0);
  EXPECT_TRUE(Props->UseLeftAlignmentOnEditing());
  EXPECT_TRUE(Props->UseMouseWheel());
  EXPECT_FALSE(Props->ReadOnly());
  // ReadOnly reads False both when unassigned and when assigned False; only the stored flag tells
  // the two apart.
  EXPECT_FALSE(Props->IsReadOnlyStored());
  EXPECT_EQ(Props->Alignment()->Horz(), taLeftJustify);
  EXPECT_EQ(Props->Alignment()->Vert(), taTopJustify);
  EXPECT_EQ(Props->GetEditCapabilities(), 0u);
  // Capabilities follow the buttons that exist: 0 with none, the buttons flag once there is one.
  Props->Buttons()->Add();
  EXPECT_EQ(Props->GetEditCapabilities(), cxEditCapabilityButtons);
}

TEST_F(PropertiesTest, UnassignedHorzFollowsTheProviderUntilSet) {
  TTestProvider provider;
  provider.Alignment = taRightJustify;
  Props->SetDefaultValuesProvider(&provider);
  EXPECT_EQ(Props->Alignment()->Horz(), taRightJustify);
  EXPECT_FALSE(Props->IsAlignmentStored());

  // Counts from here, so that the 1 below comes from SetHorz alone.
  Changes = 0;
  // Left is also what an unassigned Horz gives without a provider, yet assigning it counts: it
  // hides the provider's right alignment and makes the alignment stored.
  Props->Alignment()->SetHorz(taLeftJustify);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Props->Alignment()->Horz(), taLeftJustify);
  EXPECT_TRUE(Props->IsAlignmentStored());

  // Setting the same value again still counts as a change.
  Props->Alignment()->SetHorz(taLeftJustify);
  EXPECT_EQ(Changes, 2);
  // Vert fires only on a change, and a changed Vert alone makes it stored.
  TTestEditProperties other(nullptr);
  // Top is already the constructed value, so this leaves the alignment unstored.
  other.Alignment()->SetVert(taTopJustify);
  EXPECT_FALSE(other.IsAlignmentStored());
  other.Alignment()->SetVert(taVCenter);
  EXPECT_TRUE(other.IsAlignmentStored());
  // Storing because of Vert does not assign Horz, which still reads as its default.
  EXPECT_EQ(other.Alignment()->Horz(), taLeftJustify);
}

TEST_F(PropertiesTest, ReadOnlyIsStoredOnlyOnceSetAndAssignResetsIt) {
  TTestProvider provider;
  provider.ReadOnly = true;
  Props->SetDefaultValuesProvider(&provider);
  EXPECT_TRUE(Props->ReadOnly());  // from the provider
  // False now hides the provider's True. The first assignment notifies; the repeat below does not,
  // since the value is then both assigned and equal.
  Props->SetReadOnly(false);
  EXPECT_TRUE(Props->IsReadOnlyStored());
  EXPECT_FALSE(Props->ReadOnly());
  EXPECT_EQ(Changes, 1);
  Props->SetReadOnly(false);  // assigned and equal
  EXPECT_EQ(Changes, 1);

  TTestEditProperties neverSet(nullptr);
  // Assign copies the unassigned state too: Props held an assigned False and ends with nothing
  // stored, as in the source.
  Props->Assign(&neverSet);
  EXPECT_FALSE(Props->IsReadOnlyStored());

  TTestEditProperties setTrue(nullptr);
  setTrue.SetReadOnly(true);
  Props->Assign(&setTrue);
  EXPECT_TRUE(Props->IsReadOnlyStored());
  EXPECT_TRUE(Props->ReadOnly());
}

TEST_F(PropertiesTest, UpdatesAndLocksGiveOneNotificationOrNone) {
  struct Case {
    const char* name;
    std::function<void(TTestEditProperties&)> run;
    int changes;
  };
  const Case cases[] = {
      {"nested updates notify once at the outermost end",
       [](TTestEditProperties& p) {
         p.BeginUpdate();
         p.BeginUpdate();
         p.SetAutoSelect(false);
         p.SetBeepOnError(true);
         // Closes only the inner level, so the setter after it is still held back. Three changed
         // settings and two EndUpdate calls give one notification, at the second call.
         p.EndUpdate(true);
         p.SetImmediatePost(true);
         p.EndUpdate(true);
       },
       1},
      {"an update ended without invoking stays silent",
       [](TTestEditProperties& p) {
         p.BeginUpdate();
         p.SetAutoSelect(false);
         // False discards the pending notification, although AutoSelect has changed.
         p.EndUpdate(false);
       },
       0},
      {"ending an update that is not open does nothing",
       [](TTestEditProperties& p) {
         // Nothing was begun, so these calls must neither notify nor upset the nesting count.
         p.EndUpdate(true);
         p.EndUpdate(true);
       },
       0},
      {"a change lock silences setters without a later notification",
       [](TTestEditProperties& p) {
         p.LockChanged(true);
         // Unlike an update, the lock remembers nothing: unlocking does not report the key set
         // meanwhile.
         p.SetClearKey(46);
         p.LockChanged(false);
       },
       0},
      {"a setter with the current value does not notify",
       [](TTestEditProperties& p) {
         // These three values are the ones ConstructedDefaults finds in a new object, so no setter
         // has anything to change.
         p.SetAutoSelect(true);
         p.SetClickKey(16397);
         p.SetUseLeftAlignmentOnEditing(true);
       },
       0},
      {"Assign notifies once",
       [](TTestEditProperties& p) {
         TTestEditProperties source(nullptr);
         // The counter is connected to Props only, so changes to the source are not counted. Its
         // two settings and one button reach p as a single notification.
         source.SetAutoSelect(false);
         source.SetValidateOnEnter(true);
         source.Buttons()->Add();
         p.Assign(&source);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without new objects, settings and counts from one case would carry over into the next.
    SetUp();
    c.run(*Props);
    EXPECT_EQ(Changes, c.changes);
  }
}

TEST_F(PropertiesTest, ChangedIsSilentWhileTheOwnerIsBeingDestroyed) {
  // Sets the flag by hand to imitate an owner in its destructor; the setter still runs but must
  // not notify.
  Owner->SetComponentStateFlag(csDestroying, true);
  Props->SetAutoSelect(false);
  EXPECT_EQ(Changes, 0);
  // Taken back so that the fixture later destroys the owner from its normal state.
  Owner->SetComponentStateFlag(csDestroying, false);
}

TEST_F(PropertiesTest, ProviderOfANonEditorOwnerIsKeptWithoutNotice) {
  TTestProvider provider;
  Props->SetDefaultValuesProvider(&provider);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Props->DefaultValuesProvider(), &provider);
  // The provider is remembered, but its change event stays unconnected because the owner is no
  // editor.
  EXPECT_FALSE(provider.OnChanged);
}

TEST_F(PropertiesTest, FreeingAProviderLeavesEveryUserWithNeutralDefaults) {
  auto provider = std::make_unique<TTestProvider>();
  provider->ReadOnly = true;
  provider->Alignment = taCenter;
  TTestEditProperties second(nullptr);
  Props->SetDefaultValuesProvider(provider.get());
  second.SetDefaultValuesProvider(provider.get());
  ASSERT_TRUE(Props->ReadOnly());
  ASSERT_EQ(second.Alignment()->Horz(), taCenter);
  // Setting the providers may have counted; from here on only the freeing is measured.
  Changes = 0;
  // Both users lose their pointer at once. Their effective values fall back, ReadOnly from True to
  // False and Horz from centre to left, without a notification.
  provider.reset();
  EXPECT_EQ(Props->DefaultValuesProvider(), nullptr);
  EXPECT_EQ(second.DefaultValuesProvider(), nullptr);
  EXPECT_FALSE(Props->ReadOnly());
  EXPECT_EQ(second.Alignment()->Horz(), taLeftJustify);
  EXPECT_EQ(Changes, 0);
}

// An assigned ReadOnly decides alone. Unassigned, the provider must allow modification and not be
// read-only, and without a provider modification is allowed. So an assigned False gives True even
// where the provider is read-only and refuses.
TEST_F(PropertiesTest, CanModifyWeighsReadOnlyAgainstTheProvider) {
  struct Case {
    const char* name;
    int readOnly;  // -1 unassigned, else the assigned value
    bool withProvider;
    bool providerReadOnly;
    bool providerCanModify;
    bool expected;
  };
  const Case cases[] = {
      {"unassigned, no provider", -1, false, false, false, true},
      {"assigned False beats a refusing provider", 0, true, true, false, true},
      {"assigned True", 1, true, false, true, false},
      {"provider read-only", -1, true, true, true, false},
      {"provider refuses modification", -1, true, false, false, false},
      {"provider allows", -1, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProvider provider;
    provider.ReadOnly = c.providerReadOnly;
    provider.CanModify = c.providerCanModify;
    // Declared after the provider, so p is destroyed first and never outlives the provider it
    // points to.
    TTestEditProperties p(nullptr);
    if (c.withProvider) p.SetDefaultValuesProvider(&provider);
    // -1 skips the setter, which leaves ReadOnly unassigned; calling it with False would be a
    // different case.
    if (c.readOnly >= 0) p.SetReadOnly(c.readOnly == 1);
    EXPECT_EQ(p.CanModify(), c.expected);
  }
}

TEST_F(PropertiesTest, DataDisplayFormatNeedsSupportAProviderAndNoFocus) {
  class TFormatted : public TTestEditProperties {
  public:
    using TTestEditProperties::TTestEditProperties;
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override { return Options; }
    // Makes the data source depend on focus, which the checks with true and false below rely on.
    TcxDataEditValueSource GetDataValueSource(bool focused) const override { return focused ? evsValue : evsText; }
    TcxEditDisplayFormatOptions Options;
  };
  TTestProvider provider;
  provider.FormatDefined = true;
  TFormatted p(nullptr);
  EXPECT_FALSE(p.UsesDataDisplayFormat(false));  // no support, no provider
  p.Options = {dfoSupports};
  EXPECT_FALSE(p.UsesDataDisplayFormat(false));  // no provider
  p.SetDefaultValuesProvider(&provider);
  // With focus the source is evsValue, so the format is not used and the provider is not even
  // asked. The three answers logged below come from the next two checks and the one after the
  // options change.
  EXPECT_FALSE(p.UsesDataDisplayFormat(true));
  EXPECT_TRUE(p.UsesDataDisplayFormat(false));
  EXPECT_TRUE(p.IsValueFormattedByProvider());
  p.Options = {dfoSupports, dfoNoCurrencyValue};
  EXPECT_TRUE(p.UsesDataDisplayFormat(false));
  // The provider is asked about a currency value unless the options deny one.
  EXPECT_EQ(provider.AskedCurrency, (std::vector<bool>{true, true, false}));
  // The answer is asked for anew each time, so the change shows at once.
  provider.FormatDefined = false;
  EXPECT_FALSE(p.IsValueFormattedByProvider());
}

TEST_F(PropertiesTest, ValidationFillsTheTextAndAsksOnValidateOnlyWithAnEditor) {
  TObject edit;
  int calls = 0;
  // The parameters are references, so the handler can replace the value and the error flag. It
  // expects the standard text, which shows that the text is filled in before the event is raised.
  Props->OnValidate = [&](TObject* sender, Variant& value, std::string& text, bool& error) {
    ++calls;
    EXPECT_EQ(sender, &edit);
    EXPECT_EQ(text, "Invalid input value. Use escape key to abandon changes");
    value = Variant("fixed");
    error = true;
  };
  Variant value("typed");
  std::string text;
  bool error = false;
  Props->ValidateDisplayValue(value, text, error, &edit);
  EXPECT_TRUE(text.empty());  // the base cannot validate
  EXPECT_EQ(calls, 0);

  // CanValidate of the test class returns this field, so validation is switched on from here.
  Props->Validates = true;
  // Without an editor the text is still filled in, but OnValidate is not called.
  Props->ValidateDisplayValue(value, text, error, nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(text, "Invalid input value. Use escape key to abandon changes");
  text.clear();
  Props->ValidateDisplayValue(value, text, error, &edit);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(error);
  EXPECT_EQ(value.AsString(), "fixed");
  // A text set before is kept.
  text = "Too long";
  // The handler would fail on this text, as it expects the standard one.
  Props->OnValidate = nullptr;
  Props->ValidateDisplayValue(value, text, error, &edit);
  EXPECT_EQ(text, "Too long");
}

TEST_F(PropertiesTest, ValidateTextGoesThroughTheReplacementList) {
  auto* replacements = new TStringList;
  // The object stored with the text is the key of the resource string, which ties the replacement
  // to that message.
  replacements->AddObject("Неправильне значення", cxResourceStringKey(cxSEditValidateErrorText));
  cxLocalizerStrings = replacements;
  EXPECT_EQ(Props->GetValidateErrorText(0), "Неправильне значення");
  // Cleared before the list is deleted, so that the global never points at freed memory; the
  // built-in text then returns.
  cxLocalizerStrings = nullptr;
  delete replacements;
  EXPECT_EQ(Props->GetValidateErrorText(3), "Invalid input value. Use escape key to abandon changes");
}

TEST_F(PropertiesTest, PublishingAnUnknownNameIsRefusedByName) {
  TPublishedTable table(&TTestEditProperties::StaticClass());
  TPublisher<TTestEditProperties> p(table);
  EXPECT_TRUE(Raises<EPropertyError>([&] { cxPublishEditProperties(p, {"AutoSelect", "AutoSelct"}); },
                                     "edit properties have no property 'AutoSelct' to publish"));
  // Names are handled in order: AutoSelect was published before the misspelt second name raised,
  // so one property remains in the table.
  EXPECT_EQ(table.OwnProperties().size(), 1u);
}

} // namespace
