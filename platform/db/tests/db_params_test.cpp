// Parameters: typed values, lookup by name, copying from fields and other
// parameters, native data, and streaming as a published collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "db_testdataset.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dberrors.h"
#include "platform/db/params.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/raises.h"

namespace {

// A dataset that publishes its parameters, as query components do.
class TParamQuery : public TTestDataSet {
  DECLARE_CLASS(TParamQuery, TTestDataSet)
public:
  // Passes itself as the owner of the list, so that errors raised by the list can carry the
  // query's name.
  explicit TParamQuery(TComponent* owner) : TTestDataSet(owner), FParams(this) {}
  TParams* Params() { return &FParams; }
  // Copies the contents into the query's own list. The caller keeps its list, and pointers
  // obtained from Params() stay valid.
  void SetParams(TParams* value) { FParams.Assign(value); }

private:
  TParams FParams;
};

} // namespace

// Publishing the getter and setter lets the streaming code and GetObjectProp reach the list by
// name without knowing this class.
IMPLEMENT_PUBLISHED_CLASS(TParamQuery) { p.Property("Params", &TParamQuery::Params, &TParamQuery::SetParams); }

TEST(Params, TypedSettersSetTheTypeAndConvertThroughTheSettings) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd.mm.yyyy";
  TFormatSettingsOverride use(fs);
  TParams params;
  // All rows below use this one parameter, so each setter must also replace the type left by the
  // row before.
  TParam* p = params.CreateParam(ftUnknown, "P", ptInput);
  struct Case {
    const char* name;
    std::function<void(TParam*)> set;
    TFieldType type;
    const char* text;
  } cases[] = {
      {"string", [](TParam* x) { x->SetAsString("abc"); }, ftString, "abc"},
      {"integer", [](TParam* x) { x->SetAsInteger(-5); }, ftInteger, "-5"},
      {"smallint", [](TParam* x) { x->SetAsSmallInt(300); }, ftSmallint, "300"},
      {"largeint", [](TParam* x) { x->SetAsLargeInt(1LL << 40); }, ftLargeint, "1099511627776"},
      {"float", [](TParam* x) { x->SetAsFloat(2.5); }, ftFloat, "2,5"},
      {"currency", [](TParam* x) { x->SetAsCurrency(Currency::FromExtended(1.25)); }, ftCurrency, "1,25"},
      {"boolean", [](TParam* x) { x->SetAsBoolean(true); }, ftBoolean, "True"},
      {"date", [](TParam* x) { x->SetAsDate(EncodeDate(2003, 4, 5)); }, ftDate, "05.04.2003"},
      {"memo", [](TParam* x) { x->SetAsMemo("long"); }, ftMemo, "long"},
      {"untyped value takes its type", [](TParam* x) {
         // Drops the type left by the memo row, so that the value alone decides: an integer
         // variant makes the parameter ftInteger.
         x->SetDataType(ftUnknown);
         x->SetValue(Variant(7));
       }, ftInteger, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(p);
    EXPECT_EQ(p->DataType(), c.type);
    EXPECT_EQ(p->AsString(), c.text);
    EXPECT_TRUE(p->Bound());
    EXPECT_FALSE(p->IsNull());
  }
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  // A null parameter reads as 0 when asked for an integer, so callers must use IsNull to tell the
  // two apart.
  EXPECT_EQ(p->AsInteger(), 0);

  // The text is kept as given and converted only on reading, with the decimal comma of the
  // settings.
  p->SetAsString("4,5");
  EXPECT_DOUBLE_EQ(p->AsFloat(), 4.5);
  p->SetAsString("x");
  EXPECT_THROW(p->AsFloat(), EConvertError);
  EXPECT_THROW(p->AsInteger(), EConvertError);
  p->SetValue(VarArrayOf({Variant(1)}));
  EXPECT_THROW(p->AsDateTime(), EConvertError);
  // 40000 is over the 16-bit maximum of 32767. It must raise, as a plain cast would store -25536.
  EXPECT_THROW(p->SetAsSmallInt(40000), ERangeError);
  // Changing the type converts the value when it can.
  p->SetAsString("12");
  p->SetDataType(ftInteger);
  EXPECT_EQ(VarType(p->Value()), varInteger);
  // The conversion starts from the current value, which is by now the integer 12 and no longer the
  // text.
  p->SetDataType(ftDate);
  EXPECT_EQ(VarType(p->Value()), varDate);
}

TEST(Params, NamesFindParametersAndListsTakeArrays) {
  TComponent owner(nullptr);
  // The owner's name becomes the prefix of the error for an unknown parameter.
  owner.SetName("Query1");
  TParams params(&owner);
  params.CreateParam(ftInteger, "ID", ptInput);
  params.CreateParam(ftString, "Name", ptInputOutput);
  // Names are compared without regard to case, so "name" finds "Name".
  EXPECT_EQ(params.ParamByName("name")->ParamType(), ptInputOutput);
  // FindParam answers a missing name with null, while ParamByName raises, so only the first suits
  // an optional parameter.
  EXPECT_EQ(params.FindParam("missing"), nullptr);
  EXPECT_RAISES(EDatabaseError, params.ParamByName("CODE"), "Query1: Parameter 'CODE' not found");
  // Names and array elements are paired by position: ID takes 3 and NAME takes "x".
  params.SetParamValues("ID;NAME", VarArrayOf({Variant(3), Variant("x")}));
  Variant both = params.ParamValues("ID;Name");
  EXPECT_EQ(both[0].AsInteger(), 3);
  EXPECT_EQ(VarToStr(both[1]), "x");
  // Several names need an array. A single value is refused rather than given to the first name or
  // to both.
  EXPECT_THROW(params.SetParamValues("ID;NAME", Variant(1)), EConvertError);

  TParams copy;
  copy.Assign(&params);
  EXPECT_TRUE(copy.IsEqual(&params));
  // The copy holds parameters of its own, so this change must not show in the original until
  // AssignValues brings it back.
  copy.ParamByName("ID")->SetAsInteger(4);
  EXPECT_FALSE(copy.IsEqual(&params));
  params.AssignValues(&copy);
  EXPECT_EQ(params.ParamByName("ID")->AsInteger(), 4);
}

TEST(Params, ParametersTakeFieldValuesAndTypes) {
  TTestDataSet ds(nullptr);
  ds.AddDef("CODE", ftFixedChar, 3);
  ds.AddDef("N", ftSmallint);
  ds.AddRow({"AB", Null()});
  ds.Open();
  TParams params;
  // Created with neither name nor type, so that both must come from the field.
  TParam* code = params.CreateParam(ftUnknown, "", ptUnknown);
  code->AssignField(ds.FieldByName("CODE"));
  EXPECT_EQ(code->Name(), "CODE");
  EXPECT_EQ(code->DataType(), ftFixedChar);
  EXPECT_EQ(code->AsString(), "AB");
  TParam* n = params.CreateParam(ftUnknown, "N", ptInput);
  // Holds a value first, to show that assigning a null field replaces both the value and the type.
  n->SetAsInteger(9);
  n->AssignField(ds.FieldByName("N"));
  EXPECT_EQ(n->DataType(), ftSmallint);
  EXPECT_TRUE(n->IsNull());
  // A null taken from a field still counts as a value that was supplied, so the parameter is
  // bound.
  EXPECT_TRUE(n->Bound());

  // Native data as the fields keep it.
  struct Case {
    const char* name;
    std::function<void(TParam*)> set;
  } cases[] = {
      {"string", [](TParam* x) { x->SetAsString("text"); }},
      {"integer", [](TParam* x) { x->SetAsInteger(123456); }},
      {"boolean", [](TParam* x) { x->SetAsBoolean(true); }},
      {"date", [](TParam* x) { x->SetAsDate(EncodeDate(1999, 12, 31)); }},
      {"date and time", [](TParam* x) { x->SetAsDateTime(EncodeDateTime(2001, 2, 3, 4, 5, 6, 7)); }},
      {"bcd", [](TParam* x) { x->SetAsBCD(Currency::FromExtended(-7.5)); }},
      {"wide string", [](TParam* x) { x->SetAsWideString(L"ґ"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TParam from(nullptr, ptInput), to(nullptr, ptInput);
    c.set(&from);
    // The size depends on the value and its type, so it can be asked only after the setter has
    // run.
    std::vector<uint8_t> buffer(static_cast<size_t>(from.GetDataSize()));
    from.GetData(buffer.data());
    // The raw bytes do not say what they are, so the receiver needs its type before SetData can
    // interpret them.
    to.SetDataType(from.DataType());
    to.SetData(buffer.data());
    EXPECT_TRUE(to.IsEqual(&from) || VarSameValue(to.Value(), from.Value())) << VarToStr(to.Value());
    EXPECT_EQ(to.AsString(), from.AsString());
  }
}

TEST(Params, APublishedParameterListStreamsAndIsFoundByName) {
  RegisterClass(&TParamQuery::StaticClass());
  {
    TParamQuery query(nullptr);
    query.SetName("Query1");
    TParam* p = query.Params()->CreateParam(ftString, "OBJECT_TYPE", ptInput);
    query.Params()->CreateParam(ftUnknown, "NAME", ptUnknown);
    p->SetAsString("PACKAGE");
    std::string text = WriteComponentText(&query);
    // Leaves plain newlines, so that the expected pieces match across several lines.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    EXPECT_NE(text.find("      DataType = ftString\n      Name = 'OBJECT_TYPE'\n      ParamType = ptInput\n"
                        "      Value = 'PACKAGE'\n"),
              std::string::npos)
        << text;
    // The name is followed directly by the end of the item, so an unknown kind and a missing value
    // are left out, while the data type is written even when unknown.
    EXPECT_NE(text.find("      DataType = ftUnknown\n      Name = 'NAME'\n    end"), std::string::npos) << text;

    TParamQuery copy(nullptr);
    ReadComponentText(text, &copy);
    ASSERT_EQ(copy.Params()->Count(), 2);
    EXPECT_EQ(copy.Params()->ParamByName("OBJECT_TYPE")->AsString(), "PACKAGE");

    // Found the way code that knows only TDataSet finds it.
    auto* params = dynamic_cast<TParams*>(GetObjectProp(&copy, "Params"));
    ASSERT_NE(params, nullptr);
    // The pointer leads to the list inside the copy, so the unset type is seen to have survived
    // the streaming as well.
    EXPECT_EQ(params->ParamByName("NAME")->DataType(), ftUnknown);
  }
  // Runs after the block above has destroyed both queries, so no object outlives its class's
  // registration.
  UnRegisterClass(&TParamQuery::StaticClass());
}
