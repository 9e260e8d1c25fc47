// LOB values behind locators: the stored value of a row, empty, value and
// temporary LOBs, files of a directory alias, and the locators that
// fetches, out binds and RETURNING fill. CLOB lengths and offsets count
// UTF-16 units (characters), BLOB and BFILE ones bytes.
#pragma once

#include <cstdint>
#include <string>

#include "database/catalog.h"
#include "statements/convert.h"

namespace ocisub {

class Session;
struct LobHandle;

// The stored row a fetched or returned LOB value comes from.
struct LobRow {
  const LobOrigin* origin = nullptr;
  int64_t rowid = 0;
  bool locked = false;  // FOR UPDATE, or changed by this statement
};

inline bool IsLocatorType(ub2 externalType) {
  return externalType == SQLT_CLOB || externalType == SQLT_BLOB || externalType == SQLT_BFILEE;
}

// The locator a handle pointer names; null for anything else.
LobHandle* LocatorOf(const void* p);

// Fills the locator that `slot`'s value place points at from a fetched or
// returned value of `type`. With `origin` (its rowid column resolved to
// `rowid`) the locator refers to the stored row, writable while `locked`
// holds in this transaction; otherwise it carries the value. Returns 0 or
// 1405 for a NULL without indicator; ORA-00932 for a locator of another
// kind than the value.
int WriteLocator(const ExternalSlot& slot, const CellView& cell, const OraType& type, const LobOrigin* origin,
                 int64_t rowid, bool locked, Session& session);

// The value an input bind of a LOB locator carries (ORA-22275 for a
// locator that refers to nothing).
Value ReadLocator(const ExternalSlot& slot, Session& session);

// The whole value: bytes of a BLOB or file, UTF-8 text of a CLOB (a file
// of 4 GB or more is refused with ORA-22925).
std::string LobValue(LobHandle& lob, Session& session);

// Replaces the value of a Row locator (ORA-22920 when its row is not
// locked, ORA-22990 when the lock was of an earlier transaction) or of a
// temporary LOB; ORA-22275 for any other locator.
void StoreLobValue(LobHandle& lob, Session& session, const std::string& value);

// Length in characters (CLOB) or bytes.
uint64_t LobUnits(const LobHandle& lob, const std::string& value);

// A file locator's file, for `operation` (its name in errors): the full
// path (ORA-22285 for an unknown directory alias, ORA-22286 without READ on
// the directory, ORA-22288 for a file name that is no single name inside
// the directory's folder), whether it exists, its length in bytes, and the
// bytes [offset, offset + count) (fewer at its end), read without loading
// the rest.
std::wstring LobFilePath(const LobHandle& lob, Session& session, const char* operation);
bool LobFileExists(const LobHandle& lob, Session& session, const char* operation);
uint64_t LobFileLength(const LobHandle& lob, Session& session, const char* operation);
std::string LobFileRange(const LobHandle& lob, Session& session, uint64_t offset, size_t count);

}  // namespace ocisub
