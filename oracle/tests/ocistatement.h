// A bare OCI statement on a layer connection, for tests that bind and define
// value objects (LOB locators, descriptors, numbers) straight into OCI.
#pragma once

#include <string>

#include "oracle/connection/ociconnection.h"
#include "oracle/client/oraerror.h"

using namespace tarnel::oracle;

class TOCIStatement {
public:
  TOCIStatement(TOCIConnection& connection, const std::string& sql);
  ~TOCIStatement();
  TOCIStatement(const TOCIStatement&) = delete;
  TOCIStatement& operator=(const TOCIStatement&) = delete;

  void Bind(const std::string& name, void* value, int32_t size, uint16_t type, int16_t* indicator = nullptr);
  void Define(uint32_t position, void* value, int32_t size, uint16_t type, int16_t* indicator = nullptr);
  // An object or collection of `type`: the places of its instance pointer
  // and of its indicator-structure pointer.
  void BindObject(const std::string& name, OCIType* type, void** instance, void** indicator);
  // `external` is SQLT_NTY for objects and collections, SQLT_REF for REFs.
  void DefineObject(uint32_t position, OCIType* type, void** instance, void** indicator, uint16_t external = SQLT_NTY);
  // Raises EOraError on failure, as every call here.
  void Execute(uint32_t iterations = 1);
  // False at the end of the rows.
  bool Fetch();

private:
  TOCIConnection& FConnection;
  OCIStmt* FStmt = nullptr;
};

// The Oracle number of the EOraError `call` raises; 0 when it raises none.
template <class F> int32_t OraErrorCode(F&& call) {
  try {
    call();
  } catch (const EOraError& e) {
    return e.ErrorCode();
  }
  return 0;
}
