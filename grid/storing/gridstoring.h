// What a layout storage engine sees of the grid: objects that list and
// read or write their stored properties, parents that enumerate and
// re-create their children, and the text conversions of stored values
// (hexadecimal byte texts, Booleans and sets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// A stored byte text that is no even run of hexadecimal digits.
DECLARE_EXCEPTION(EcxHexStringConvertError, Exception)

// An object whose layout can be stored: its name and its properties, in
// the order in which they are written and restored.
class IcxGridStorableObject {
public:
  virtual std::string GetObjectName() = 0;
  virtual bool GetProperties(std::vector<std::string>& properties) = 0;
  virtual void GetPropertyValue(const std::string& name, Variant& value) = 0;
  virtual void SetPropertyValue(const std::string& name, const Variant& value) = 0;

protected:
  ~IcxGridStorableObject() = default;
};

// One child a parent lists; an empty name lets the engine ask the object.
struct TcxGridStoredChild {
  std::string Name;
  TObject* Object = nullptr;
};

class IcxGridStorableParent {
public:
  // nullptr when the parent makes nothing of that name and class.
  virtual TObject* CreateChild(const std::string& objectName, const std::string& className) = 0;
  virtual void DeleteChild(const std::string& objectName, TObject* object) = 0;
  virtual void GetChildren(std::vector<TcxGridStoredChild>& children) = 0;

protected:
  ~IcxGridStorableParent() = default;
};

// Two upper-case digits per byte, in order.
std::string cxStrToHexStr(const std::string& bytes);
// Raises EcxHexStringConvertError for a character that is no hexadecimal
// digit and for an odd number of digits: a cut byte would silently change
// what was stored.
std::string cxHexStrToStr(const std::string& text);
// "TRUE" or "FALSE" in any case; EPropertyConvertError otherwise.
bool cxStrToBoolean(const std::string& text);
// A stored value read as an integer or a Boolean, as typed or as text. A
// value that is neither raises EPropertyConvertError naming the property,
// its owner and the value.
int cxStoredValueToInt(const Variant& value, const std::string& property, const std::string& owner);
bool cxStoredValueToBoolean(const Variant& value, const std::string& property, const std::string& owner);
// "[" + the names of the members present, ascending, "," between + "]".
// EPropertyConvertError for a member above `highIndex`.
std::string cxSetToStr(uint32_t set, const std::vector<std::string>& names, int highIndex);
// The members whose names the pieces between the commas name (compared
// without regard to case, pieces untrimmed); pieces naming nothing are
// skipped. EPropertyConvertError unless the text is enclosed in "[" "]".
uint32_t cxStrToSet(const std::string& text, const std::vector<std::string>& names, int highIndex);

}  // namespace tarnel::grid
