// TOraXMLField over the record's TOraXML.
#include "oracle/recordset/oraxmlfield.h"

#include "oracle/values/oraobjects.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Supplies the XML side of a value field: the null test and text access go straight to the TOraXML
// passed in, while setting Text is refused.
IMPLEMENT_CLASS(TOraXMLField)

TOraXMLField::TOraXMLField(TComponent* owner) : TOraValueField(owner) { SetDataType(ftOraXML); }

// The cast is unchecked, here and in the two methods below, so the object must really be a
// TOraXML.
bool TOraXMLField::ObjectIsNull(TSharedObject& object) const { return static_cast<TOraXML&>(object).GetIsNull(); }

std::string TOraXMLField::ObjectText(TSharedObject& object) const {
  return static_cast<TOraXML&>(object).GetAsString();
}

void TOraXMLField::ObjectSetText(TSharedObject& object, const std::string& text) {
  static_cast<TOraXML&>(object).SetAsString(text);
}

// Throws whatever the text is, before touching the value object, so the record's document stays
// unchanged.
void TOraXMLField::SetTextValue(const std::string&) {
  throw EPropertyError("Property Text is read-only in field " + FieldName());
}

}  // namespace tarnel::oracle
