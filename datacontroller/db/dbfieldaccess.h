// Dataset field routines the dataset-bound classes and the dataset lookup
// editors share: ";"-separated field-name lists, filter names, values of
// several fields at once, and what a field lets an editor do.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

class TDataSet;
class TField;

namespace tarnel::datacontroller {

bool cxIsMultipleFieldNames(const std::string& names);
int cxGetFieldNamesCount(const std::string& names);
void cxGetFieldNames(const std::string& names, std::vector<std::string>& list);
bool cxSameFieldName(const std::string& a, const std::string& b);
// Encloses the name in "[" and "]" unless it is a valid identifier.
void cxQuoteFieldName(std::string& name);
void cxGetFilterFieldName(TField* field, bool ignoreOrigin, std::string& name);
// No fields: null; one: its value; several: an array [0..n-1] of their values.
void cxGetFieldValues(TDataSet* dataSet, const std::vector<TField*>& fields, Variant& value);
void cxSetFieldValues(TDataSet* dataSet, const std::vector<TField*>& fields, const Variant& value);
bool cxCanModifyLookupField(TField* field);
bool cxCanModifyField(TField* field, bool anyType);
bool cxFieldNeedsDisplayText(TField* field, bool defaultValue);

}  // namespace tarnel::datacontroller
