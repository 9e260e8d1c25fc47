// TOraXMLField: an XMLTYPE column of an Oracle dataset, read and written as
// its XML text.
#pragma once

#include "oracle/recordset/orafields.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

class TOraXMLField : public TOraValueField {
  DECLARE_CLASS(TOraXMLField, TOraValueField)
public:
  explicit TOraXMLField(TComponent* owner);
  bool IsBlob() const override { return true; }

protected:
  // The text is the document as the server keeps it: it is written as the
  // string value, never as Text.
  void SetTextValue(const std::string& text) override;
  bool ObjectIsNull(TSharedObject& object) const override;
  std::string ObjectText(TSharedObject& object) const override;
  void ObjectSetText(TSharedObject& object, const std::string& text) override;
};

}  // namespace tarnel::oracle
