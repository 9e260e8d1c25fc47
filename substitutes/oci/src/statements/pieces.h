// Piecewise exchanges without callbacks: values of DATA_AT_EXEC binds and
// of OCI_DYNAMIC_FETCH defines that have no callback move through the
// caller's buffers one piece per OCIStmtExecute or OCIStmtFetch, which
// answer OCI_NEED_DATA until the last piece; OCIStmtGetPieceInfo names the
// value asked for and OCIStmtSetPieceInfo hands over the buffer.
#pragma once

#include <string>
#include <vector>

#include "platform/oci/ociapi.h"

namespace ocisub {

struct Handle;

struct PieceValue {
  Handle* handle = nullptr;  // the bind or define handle
  ub4 row = 0;               // iteration of a bind, row of the fetch block
  std::string data;          // an input: what arrived so far; an output: the whole value
  bool isNull = false;
  size_t sent = 0;           // an output: bytes handed over so far
  bool started = false;      // a piece of it was asked for before
};

// What OCIStmtSetPieceInfo gave for the value asked for.
struct PieceBuffer {
  bool given = false;
  const void* buffer = nullptr;
  ub4* length = nullptr;
  ub1 piece = OCI_ONE_PIECE;
  const void* indicator = nullptr;
  ub2* returnCode = nullptr;
};

struct PieceState {
  enum class Phase { Inputs, Outputs, Fetch };
  Phase phase = Phase::Inputs;
  std::vector<PieceValue> pending;  // the values still to move, the first asked for now
  std::vector<PieceValue> inputs;   // input values complete
  PieceBuffer given;
  // The execute being continued.
  ub4 iters = 0, rowoff = 0, mode = 0;
  sword outcomeStatus = OCI_SUCCESS;
  int outcomeCode = 0;
  std::string outcomeMessage;
  // The fetch being continued.
  ub4 rows = 0, fetched = 0;
  bool truncated = false;
  long long scrollStart = 0;

  const PieceValue* Input(const Handle* handle, ub4 row) const {
    for (const PieceValue& v : inputs)
      if (v.handle == handle && v.row == row) return &v;
    return nullptr;
  }
  ub1 InOut() const { return phase == Phase::Inputs ? OCI_PARAM_IN : OCI_PARAM_OUT; }
};

// Takes the input piece the caller gave for pending.front(); true when
// that value is complete (it moves to `inputs`). ORA-03129 when the caller
// gave none.
bool TakeInputPiece(PieceState& state);

// Copies the next part of pending.front() into the caller's buffer; true
// when the value is complete (it leaves `pending`). ORA-24306 without a
// buffer, ORA-24307 for an empty one while data remains.
bool GiveOutputPiece(PieceState& state);

}  // namespace ocisub
