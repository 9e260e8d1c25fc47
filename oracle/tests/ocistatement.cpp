// A bare OCI statement for the value-object tests.
#include "oracle/tests/ocistatement.h"

#include "oracle/client/ociclient.h"
#include "oracle/client/oraerror.h"

using namespace tarnel::oracle;

// Takes one SQL text through the OCI sequence of allocating, preparing, binding or defining,
// executing and fetching. The service, environment and error handles belong to the connection,
// which is held by reference and must outlive the statement. Value and indicator places are passed
// on by address, so they must stay valid until the execute or fetch that uses them. Failures are
// raised through CheckStatus.
TOCIStatement::TOCIStatement(TOCIConnection& connection, const std::string& sql) : FConnection(connection) {
  void* stmt = nullptr;
  CheckStatus(OCI.OCIHandleAlloc(connection.GetEnvironmentHandle(), &stmt, OCI_HTYPE_STMT, 0, nullptr),
              connection.GetErrorHandle());
  FStmt = static_cast<OCIStmt*>(stmt);
  CheckStatus(OCI.OCIStmtPrepare(FStmt, connection.GetErrorHandle(), reinterpret_cast<const OraText*>(sql.data()),
                                 static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT),
              connection.GetErrorHandle());
}

TOCIStatement::~TOCIStatement() {
  if (FStmt) OCI.OCIHandleFree(FStmt, OCI_HTYPE_STMT);
}

void TOCIStatement::Bind(const std::string& name, void* value, int32_t size, uint16_t type, int16_t* indicator) {
  OCIBind* bind = nullptr;
  // The null and zero arguments leave out actual lengths, return codes and the PL/SQL array form,
  // so this binds a scalar. OCI frees the bind handle with the statement.
  CheckStatus(OCI.OCIBindByName(FStmt, &bind, FConnection.GetErrorHandle(),
                                reinterpret_cast<const OraText*>(name.data()), static_cast<sb4>(name.size()), value,
                                size, type, indicator, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              FConnection.GetErrorHandle());
}

// Positions count from 1.
void TOCIStatement::Define(uint32_t position, void* value, int32_t size, uint16_t type, int16_t* indicator) {
  OCIDefine* define = nullptr;
  CheckStatus(OCI.OCIDefineByPos(FStmt, &define, FConnection.GetErrorHandle(), position, value, size, type, indicator,
                                 nullptr, nullptr, OCI_DEFAULT),
              FConnection.GetErrorHandle());
}

void TOCIStatement::BindObject(const std::string& name, OCIType* type, void** instance, void** indicator) {
  OCIBind* bind = nullptr;
  OCIError* err = FConnection.GetErrorHandle();
  // Objects take two calls: this one names the placeholder with no buffer and yields the bind
  // handle, which OCIBindObject then needs to attach the type and the instance pointers.
  CheckStatus(OCI.OCIBindByName(FStmt, &bind, err, reinterpret_cast<const OraText*>(name.data()),
                                static_cast<sb4>(name.size()), nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, 0,
                                nullptr, OCI_DEFAULT),
              err);
  CheckStatus(OCI.OCIBindObject(bind, err, type, instance, nullptr, indicator, nullptr), err);
}

void TOCIStatement::DefineObject(uint32_t position, OCIType* type, void** instance, void** indicator,
                                 uint16_t external) {
  OCIDefine* define = nullptr;
  OCIError* err = FConnection.GetErrorHandle();
  CheckStatus(OCI.OCIDefineByPos(FStmt, &define, err, position, nullptr, 0, external, nullptr, nullptr, nullptr,
                                 OCI_DEFAULT),
              err);
  CheckStatus(OCI.OCIDefineObject(define, err, type, instance, nullptr, indicator, nullptr), err);
}

void TOCIStatement::Execute(uint32_t iterations) {
  // For a query, iterations is the number of rows fetched at once, so with the default of 1 the
  // defines must already be in place; 0 executes without fetching.
  CheckStatus(OCI.OCIStmtExecute(FConnection.GetServiceContext(), FStmt, FConnection.GetErrorHandle(), iterations, 0,
                                 nullptr, nullptr, OCI_DEFAULT),
              FConnection.GetErrorHandle());
}

bool TOCIStatement::Fetch() {
  sword status = OCI.OCIStmtFetch(FStmt, FConnection.GetErrorHandle(), 1, OCI_FETCH_NEXT, OCI_DEFAULT);
  // Tested before CheckStatus because running out of rows is a normal result here, not an error.
  if (status == OCI_NO_DATA) return false;
  CheckStatus(status, FConnection.GetErrorHandle());
  return true;
}
