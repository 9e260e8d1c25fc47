// The value a CURSOR expression makes of its rows: the column and row
// counts, an offset per value, then the values, each a kind byte and its
// bytes. Any value reads back in constant time.
#include "sql/nestedrows.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

#include "errors/oraerror.h"
#include "sql/sqlfunctions.h"

namespace ocisub {

namespace {

// Packs the rows of a nested query into one BLOB and reads single values back out of it. RowsStep
// gathers each row into a Gathered kept in SQLite's aggregate context, and RowsFinal writes
// header, offsets and values and frees it. RowCount and RowValue check the header before they
// trust an offset. NestedCursorSql builds the expression that packs, and NestedRowsQuery the query
// that unpacks. These kind numbers are stored in the BLOB, so writer and reader must agree on
// them.
enum : unsigned char { kNull, kInteger, kReal, kText, kBlob };

// Written in the machine's own byte order, which GetU32 reads back the same way.
void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

// Copied rather than cast, since lengths among the values can lie at unaligned addresses.
uint32_t GetU32(const unsigned char* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// What the aggregate gathers while its rows come.
struct Gathered {
  uint32_t columns = 0;
  uint32_t rows = 0;
  // One entry per value, row after row, counted from the start of the values and not of the BLOB.
  std::vector<uint32_t> offsets;
  std::string values;
};

void AppendValue(Gathered& g, sqlite3_value* v) {
  // Noted before the value is added. For a row (7, 'ab') the integer sits at 0 and takes 9 bytes,
  // the text sits at 9 and takes 1 + 4 + 2, and the next row starts at 16.
  g.offsets.push_back(static_cast<uint32_t>(g.values.size()));
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
      int64_t i = sqlite3_value_int64(v);
      g.values += static_cast<char>(kInteger);
      g.values.append(reinterpret_cast<const char*>(&i), sizeof i);
      break;
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_value_double(v);
      g.values += static_cast<char>(kReal);
      g.values.append(reinterpret_cast<const char*>(&d), sizeof d);
      break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      bool text = sqlite3_value_type(v) == SQLITE_TEXT;
      // The pointer is fetched before the length, because sqlite3_value_text may convert the value
      // and change its byte count.
      const void* p = text ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
      uint32_t n = static_cast<uint32_t>(sqlite3_value_bytes(v));
      g.values += static_cast<char>(text ? kText : kBlob);
      PutU32(g.values, n);
      if (n) g.values.append(static_cast<const char*>(p), n);
      break;
    }
    default:
      g.values += static_cast<char>(kNull);
  }
}

// Gives the slot itself, so that RowsStep can store its pointer there. SQLite zeroes the slot when
// it makes it; with size 0 it makes none, and a group without rows gets the null pointer.
Gathered*& GatheredOf(sqlite3_context* ctx, bool create) {
  static Gathered* none = nullptr;
  auto** slot = static_cast<Gathered**>(sqlite3_aggregate_context(ctx, create ? sizeof(Gathered*) : 0));
  return slot ? *slot : none;
}

void RowsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  RunGuarded(ctx, [&] {
    Gathered*& g = GatheredOf(ctx, true);
    if (!g) g = new Gathered;
    g->columns = static_cast<uint32_t>(argc);
    for (int i = 0; i < argc; ++i) AppendValue(*g, argv[i]);
    ++g->rows;
    // Tested after each row, counting four bytes per offset, so an oversized result stops while it
    // is being gathered.
    if (g->values.size() > 0x7FFFFFFF - g->offsets.size() * 4) Raise(4030);
  });
}

void RowsFinal(sqlite3_context* ctx) {
  Gathered* g = GatheredOf(ctx, false);
  RunGuarded(ctx, [&] {
    std::string out;
    // A group without rows still gives a header of two zeros, which reads back as an empty cursor
    // and not as NULL.
    PutU32(out, g ? g->columns : 0);
    PutU32(out, g ? g->rows : 0);
    if (g) {
      out.reserve(8 + g->offsets.size() * 4 + g->values.size());
      for (uint32_t o : g->offsets) PutU32(out, o);
      out += g->values;
    }
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  });
  // Stands outside the guarded body, so the rows are also freed when a step raised or building the
  // result did.
  delete g;
}

// The value's header, checked: false for what no aggregate made.
bool Header(sqlite3_value* v, const unsigned char*& p, uint32_t& columns, uint32_t& rows, size_t& size) {
  if (sqlite3_value_type(v) != SQLITE_BLOB) return false;
  p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
  size = static_cast<size_t>(sqlite3_value_bytes(v));
  if (!p || size < 8) return false;
  columns = GetU32(p);
  rows = GetU32(p + 4);
  // The whole offset table must fit: 2 columns and 3 rows need 8 + 24 = 32 bytes.
  return size >= 8 + static_cast<uint64_t>(columns) * rows * 4;
}

void RowCount(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const unsigned char* p = nullptr;
  uint32_t columns = 0, rows = 0;
  size_t size = 0;
  if (!Header(argv[0], p, columns, rows, size)) return sqlite3_result_int(ctx, 0);
  sqlite3_result_int64(ctx, rows);
}

void RowValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const unsigned char* p = nullptr;
  uint32_t columns = 0, rows = 0;
  size_t size = 0;
  int64_t row = sqlite3_value_int64(argv[1]), column = sqlite3_value_int64(argv[2]);
  if (!Header(argv[0], p, columns, rows, size) || row < 0 || row >= rows || column < 0 || column >= columns)
    return sqlite3_result_null(ctx);
  size_t base = 8 + static_cast<size_t>(columns) * rows * 4;
  // Row and column count from 0. With 2 columns and 3 rows the values start at 32, and the offset
  // of row 1, column 1 is entry 3, at byte 20.
  size_t at = base + GetU32(p + 8 + (static_cast<size_t>(row) * columns + static_cast<size_t>(column)) * 4);
  if (at >= size) return sqlite3_result_null(ctx);
  unsigned char kind = p[at++];
  size_t left = size - at;
  switch (kind) {
    case kInteger: {
      int64_t i = 0;
      if (left < sizeof i) break;
      std::memcpy(&i, p + at, sizeof i);
      return sqlite3_result_int64(ctx, i);
    }
    case kReal: {
      double d = 0;
      if (left < sizeof d) break;
      std::memcpy(&d, p + at, sizeof d);
      return sqlite3_result_double(ctx, d);
    }
    case kText:
    case kBlob: {
      // The four length bytes are checked first, so the subtraction cannot wrap.
      if (left < 4 || left - 4 < GetU32(p + at)) break;
      int n = static_cast<int>(GetU32(p + at));
      const char* data = reinterpret_cast<const char*>(p + at + 4);
      if (kind == kText) return sqlite3_result_text(ctx, data, n, SQLITE_TRANSIENT);
      return sqlite3_result_blob(ctx, data, n, SQLITE_TRANSIENT);
    }
    default: break;
  }
  sqlite3_result_null(ctx);
}

}  // namespace

void RegisterNestedRowFunctions(sqlite3* db) {
  bool ok = sqlite3_create_function_v2(db, "ora_cursor_rows", -1, SQLITE_UTF8, nullptr, nullptr, RowsStep, RowsFinal,
                                       nullptr) == SQLITE_OK &&
            sqlite3_create_function_v2(db, "ora_cursor_count", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, RowCount,
                                       nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_create_function_v2(db, "ora_cursor_value", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, RowValue,
                                       nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) Raise(600, {"cannot register the nested cursor functions"});
}

// An aggregate without GROUP BY returns one row even over an empty query, so the expression yields
// a value in any case. Column names go in as given and must already be quoted where they need it.
std::string NestedCursorSql(const std::string& querySql, const std::vector<std::string>& columns) {
  std::string args;
  for (const std::string& column : columns) args += (args.empty() ? "\"C$\"." : ", \"C$\".") + column;
  return "(SELECT ora_cursor_rows(" + args + ") FROM (" + querySql + ") AS \"C$\")";
}

// I$ counts the rows: for three it runs 0, 1, 2. The first WHERE keeps an empty cursor from giving
// a row 0.
std::string NestedRowsQuery(size_t columns) {
  std::string values;
  for (size_t c = 0; c < columns; ++c)
    values += (c ? ", " : "") + std::string("ora_cursor_value(?1, \"I$\", ") + std::to_string(c) + ")";
  // A select list cannot be empty, so without columns each row reads as NULL.
  if (values.empty()) values = "NULL";
  return "WITH RECURSIVE \"R$\"(\"I$\") AS (SELECT 0 WHERE ora_cursor_count(?1) > 0 UNION ALL SELECT \"I$\" + 1 FROM "
         "\"R$\" WHERE \"I$\" + 1 < ora_cursor_count(?1)) SELECT " + values + " FROM \"R$\"";
}

}  // namespace ocisub
