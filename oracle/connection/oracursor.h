// One OCI statement shared by reference (TOraCursor), and the Oracle data
// type codes above the record store's own.
#pragma once

#include <cstdint>

#include "dataaccess/store/fielddesc.h"
#include "oracle/client/ociclient.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Oracle data types of field and parameter descriptors.
constexpr uint16_t dtRowId = 100;
constexpr uint16_t dtCursor = 101;
constexpr uint16_t dtBLOB = 102;
constexpr uint16_t dtCLOB = 103;
constexpr uint16_t dtBFILE = 104;
constexpr uint16_t dtCFILE = 105;
constexpr uint16_t dtLabel = 106;
constexpr uint16_t dtFixedChar = 107;
constexpr uint16_t dtUndefined = 108;
constexpr uint16_t dtTimeStamp = 109;
constexpr uint16_t dtTimeStampTZ = 110;
constexpr uint16_t dtTimeStampLTZ = 111;
constexpr uint16_t dtIntervalYM = 112;
constexpr uint16_t dtIntervalDS = 113;
constexpr uint16_t dtNumber = 115;
constexpr uint16_t dtXML = 116;
constexpr uint16_t dtFixedWideChar = 117;

// Cursor states of a statement.
constexpr uint8_t csInactive = 0;
constexpr uint8_t csOpen = 1;
constexpr uint8_t csParsed = 2;
constexpr uint8_t csPrepared = 3;
constexpr uint8_t csBound = 4;
constexpr uint8_t csExecuting = 5;
constexpr uint8_t csExecuted = 6;
constexpr uint8_t csFetching = 7;
constexpr uint8_t csFetchingAll = 8;
constexpr uint8_t csFetched = 9;

// One statement: the OCI 7 cursor data area or the OCI 8 statement handle,
// with its state. A command, a REF CURSOR value and the record set reading
// it share one cursor; the handle lives until the last holder lets go.
class TOraCursor : public TSharedObject {
  DECLARE_CLASS(TOraCursor, TSharedObject)
public:
  TOraCursor();
  ~TOraCursor() override;

  void AllocHandle();
  // Frees the handle when this is the last reference.
  void FreeHandle();
  Cda_Def* GetCursorDataArea();
  OCIStmt* GetStatementHandle();
  OCIStmt** GetStatementHandleAddress();
  void SetCallStyle(TOCICallLevel value);
  TOCICallLevel GetCallStyle() const { return CallStyle; }

  Cda_Def* CursorDataArea = nullptr;
  OCIStmt* StatementHandle = nullptr;
  OCIError* ErrorHandle = nullptr;
  OCIEnv* EnvironmentHandle = nullptr;
  uint8_t State = csInactive;
  TOCICallLevel CallStyle;
  bool ScrollableCursor = false;
};

}  // namespace tarnel::oracle
