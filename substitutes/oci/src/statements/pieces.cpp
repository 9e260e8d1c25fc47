// Moving one piece between a pending value and the caller's buffer.
#include "statements/pieces.h"

#include <algorithm>
#include <cstring>

#include "errors/oraerror.h"

namespace ocisub {

// Expects a value in `pending`; front() is read unchecked. Pieces are appended in the order they
// arrive.
bool TakeInputPiece(PieceState& state) {
  PieceBuffer given = state.given;
  // Cleared before the checks, so each buffer serves one call and a repeat without a new one
  // raises 3129.
  state.given = PieceBuffer{};
  if (!given.given) Raise(3129);
  PieceValue& value = state.pending.front();
  ub4 length = given.length ? *given.length : 0;
  if (length > 0 && !given.buffer) Raise(24306);
  if (length > 0) value.data.append(static_cast<const char*>(given.buffer), length);
  sb2 indicator = 0;
  if (given.indicator) std::memcpy(&indicator, given.indicator, sizeof indicator);
  // NULL sticks: a later piece with indicator 0 does not clear it.
  if (indicator < 0) value.isNull = true;
  if (given.piece != OCI_LAST_PIECE && given.piece != OCI_ONE_PIECE) {
    value.started = true;
    return false;
  }
  state.inputs.push_back(std::move(value));
  state.pending.erase(state.pending.begin());
  return true;
}

bool GiveOutputPiece(PieceState& state) {
  PieceBuffer given = state.given;
  state.given = PieceBuffer{};
  if (!given.given || !given.length) Raise(24306);
  PieceValue& value = state.pending.front();
  size_t room = *given.length;
  // A NULL or an empty value passes with no room, having nothing to copy; with data left, the
  // exchange would never advance.
  if (room == 0 && !value.isNull && value.sent < value.data.size()) Raise(24307);
  // Ten bytes through a buffer of 4 go out as 4, 4 and 2; `sent` reaches 10 on the third call,
  // which returns true.
  size_t n = value.isNull ? 0 : std::min(room, value.data.size() - value.sent);
  if (n > 0 && !given.buffer) Raise(24306);
  if (n > 0) std::memcpy(const_cast<void*>(given.buffer), value.data.data() + value.sent, n);
  value.sent += n;
  *given.length = static_cast<ub4>(n);
  if (given.indicator) {
    sb2 flag = value.isNull ? -1 : 0;
    std::memcpy(const_cast<void*>(given.indicator), &flag, sizeof flag);
  }
  if (given.returnCode) *given.returnCode = 0;
  if (!value.isNull && value.sent < value.data.size()) {
    value.started = true;
    return false;
  }
  // Ends the life of `value`, which refers to the erased element.
  state.pending.erase(state.pending.begin());
  return true;
}

}  // namespace ocisub
