// The OCI record set over our client library: the record layout a select
// list is described into, block fetches into the record list, values of
// every inline kind and LONG pieces, one-way fetching, closing on the
// last row, cancelled fetches and failures that leave the records whole.
#include "oracle/tests/oratest.h"

#include <cstdlib>
#include <cstring>

#include "dataaccess/store/blob.h"
#include "oracle/recordset/ocirecordset.h"
#include "oracle/connection/oracursor.h"
#include "oracle/values/oralob.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

namespace {

class OCIRecordSet : public OraTest {
protected:
  std::unique_ptr<TOCIRecordSet> RecordSet(const std::string& sql, int fetchRows = 25) {
    std::unique_ptr<TOCIRecordSet> rs(static_cast<TOCIRecordSet*>(db->CreateRecordSet()));
    rs->SetSQL(sql);
    rs->SetProp(prFetchRows, fetchRows);
    return rs;
  }
  // Every record from the first on, each column as a variant.
  std::vector<std::vector<Variant>> ReadAll(TOCIRecordSet& rs) {
    std::vector<std::vector<Variant>> rows;
    void* buf = rs.AllocRecBuf();
    rs.SetToBegin();
    for (;;) {
      rs.GetNextRecord(buf);
      if (rs.GetEOF()) break;
      std::vector<Variant> row;
      for (int f = 1; f <= rs.GetFieldCount(); ++f)
        row.push_back(rs.GetNull(f, buf) ? Null() : rs.GetFieldAsVariant(f, buf));
      rows.push_back(row);
    }
    rs.FreeRecBuf(buf);
    return rows;
  }
  void ArmFault(ub4 action, sb4 code) {
    auto hook = reinterpret_cast<decltype(&TarnelOciTestHook)>(reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "TarnelOciTestHook")));
    ASSERT_NE(hook, nullptr);
    TarnelOciFault fault{action, code, 1, 0, 0};
    ASSERT_EQ(hook(db->GetServiceContext(), OCI_HTYPE_SVCCTX, db->GetErrorHandle(), &fault), OCI_SUCCESS);
  }
  void Numbers(int count) {
    Exec("CREATE TABLE n (id NUMBER(9) NOT NULL, name VARCHAR2(20))");
    for (int i = 1; i <= count; ++i) Exec("INSERT INTO n VALUES (" + std::to_string(i) + ", 'row " + std::to_string(i) + "')");
  }
};

TEST_F(OCIRecordSet, DescribesColumnsIntoRecordLayouts) {
  Exec("CREATE TABLE t (s31 VARCHAR2(31), s32 VARCHAR2(32) NOT NULL, s256 VARCHAR2(256), c5 CHAR(5), "
       "n9 NUMBER(9), n10 NUMBER(10), n NUMBER, n82 NUMBER(8,2), d DATE, r16 RAW(16), r40 RAW(40), l LONG)");
  struct Expect {
    const char* name;
    uint16_t type, sub, length, size;
  };
  auto check = [&](TOCIRecordSet& rs, std::vector<Expect> expected) {
    rs.Prepare();
    ASSERT_EQ(rs.GetFieldCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      TFieldDesc* f = rs.Fields().Items(static_cast<int>(i));
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(f->Name, expected[i].name);
      EXPECT_EQ(f->DataType, expected[i].type);
      EXPECT_EQ(f->SubDataType, expected[i].sub);
      EXPECT_EQ(f->Length, expected[i].length);
      EXPECT_EQ(f->Size, expected[i].size);
    }
    rs.UnPrepare();
  };
  const uint16_t ref = RefSlotSize;
  // A short text slot can still hold the store's spill marker and pointer.
  const uint16_t c5 = std::max<uint16_t>(6, 1 + RefSlotSize);
  auto rs = RecordSet("SELECT * FROM t");
  rs->SetProp(prFlatBuffers, false);
  check(*rs, {{"S31", dtString, 0, 31, 32}, {"S32", dtExtString, 0, 32, ref}, {"S256", dtExtString, 0, 256, ref},
              {"C5", dtString, 0, 5, c5}, {"N9", dtInt32, 0, 9, 4}, {"N10", dtFloat, 0, 10, 8},
              {"N", dtFloat, 0, 0, 8}, {"N82", dtFloat, 0, 8, 8}, {"D", dtDateTime, 0, 0, 8},
              {"R16", dtVarBytes, 0, 16, 18}, {"R40", dtExtVarBytes, 0, 40, ref}, {"L", dtMemo, 0, 0, ref}});
  EXPECT_TRUE(rs->Fields().Items(1)->Required);
  EXPECT_FALSE(rs->Fields().Items(0)->Required);
  EXPECT_TRUE(rs->Fields().Items(3)->Fixed);
  // Without long strings a column of 256 characters is a memo; flat
  // buffers keep every string and RAW inline.
  rs->SetProp(prLongStrings, false);
  rs->SetProp(prFlatBuffers, true);
  check(*rs, {{"S31", dtString, 0, 31, 32}, {"S32", dtString, 0, 32, 33}, {"S256", dtMemo, 1, 256, ref},
              {"C5", dtString, 0, 5, c5}, {"N9", dtInt32, 0, 9, 4}, {"N10", dtFloat, 0, 10, 8},
              {"N", dtFloat, 0, 0, 8}, {"N82", dtFloat, 0, 8, 8}, {"D", dtDateTime, 0, 0, 8},
              {"R16", dtVarBytes, 0, 16, 18}, {"R40", dtVarBytes, 0, 40, 42}, {"L", dtMemo, 0, 0, ref}});
  // Numbers as text: 46 characters' room without a precision.
  auto text = RecordSet("SELECT n9, n FROM t");
  text->Command().SetProp(prNumbersAsString, true);
  check(*text, {{"N9", dtString, 115, 9, 12}, {"N", dtString, 115, 38, 46}});
  // A statement that returns no rows describes no fields.
  auto none = RecordSet("UPDATE t SET n9 = 1");
  none->Prepare();
  EXPECT_EQ(none->GetFieldCount(), 0);
}

TEST_F(OCIRecordSet, FetchesInBlocksUntilTheServerHasNoMoreRows) {
  Numbers(60);
  auto rs = RecordSet("SELECT id, name FROM n ORDER BY id");
  rs->Open();
  EXPECT_EQ(rs->FetchCalls(), 1);
  EXPECT_EQ(rs->GetRecordCount(), 25);
  // The end is the server's last row, not the last one fetched.
  void* last = rs->AllocRecBuf();
  rs->SetToEnd();
  rs->GetPriorRecord(last);
  EXPECT_EQ(rs->GetFieldAsVariant(1, last).AsInteger(), 60);
  rs->FreeRecBuf(last);
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 60u);
  EXPECT_EQ(rows[59][0].AsInteger(), 60);
  EXPECT_EQ(rows[59][1].AsString(), "row 60");
  EXPECT_EQ(rs->FetchCalls(), 3) << "blocks of 25, 25 and 10";
  EXPECT_TRUE(rs->EndOfCursor());
  EXPECT_EQ(rs->Command().GetCursorState(), csFetched);
  EXPECT_FALSE(rs->Fetch(false));
  EXPECT_EQ(rs->FetchCalls(), 3) << "no server call once the end is known";
  EXPECT_EQ(rs->GetRecordCount(), 60);

  // Closing and opening again executes once more and reads the same rows.
  rs->Close();
  rs->SetProp(prFetchAll, true);
  rs->Open();
  EXPECT_EQ(rs->GetRecordCount(), 60);
  EXPECT_EQ(ReadAll(*rs).size(), 60u);
}

TEST_F(OCIRecordSet, EmptyResultIsAtEndAtOnce) {
  Numbers(0);
  auto rs = RecordSet("SELECT id FROM n");
  rs->Open();
  EXPECT_EQ(rs->GetRecordCount(), 0);
  EXPECT_TRUE(ReadAll(*rs).empty());
  EXPECT_EQ(rs->FirstItem(), nullptr);
}

TEST_F(OCIRecordSet, ValuesOfEveryInlineKindAndLongPieces) {
  Exec("CREATE TABLE v (s VARCHAR2(40), c CHAR(5), i NUMBER(5), f NUMBER(8,2), d DATE, r RAW(4), m VARCHAR2(300), "
       "l LONG)");
  Exec("INSERT INTO v VALUES ('Привет, мир', 'ab', 42, 3.25, TO_DATE('2024-02-29 13:45:10', 'YYYY-MM-DD HH24:MI:SS'), "
       "HEXTORAW('0A0B0C0D'), 'memo text', 'short long')");
  Exec("INSERT INTO v (s) VALUES (NULL)");
  auto rs = RecordSet("SELECT * FROM v ORDER BY s NULLS LAST");
  rs->SetProp(prLongStrings, false);
  rs->TrimFixedChar = true;
  rs->Open();
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].AsString(), "Привет, мир");
  EXPECT_EQ(rows[0][1].AsString(), "ab") << "CHAR padding trimmed";
  EXPECT_EQ(rows[0][2].AsInteger(), 42);
  EXPECT_DOUBLE_EQ(rows[0][3].AsDouble(), 3.25);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", rows[0][4].AsDateTime()), "2024-02-29 13:45:10");
  EXPECT_EQ(rows[0][6].AsString(), "memo text");
  EXPECT_EQ(rows[0][7].AsString(), "short long");
  for (size_t i = 0; i < rows[1].size(); ++i) EXPECT_TRUE(VarIsNull(rows[1][i])) << "column " << i;
  void* buf = rs->AllocRecBuf();
  rs->SetToBegin();
  rs->GetNextRecord(buf);
  char raw[6] = {};
  bool isNull = true;
  rs->GetField(6, buf, isNull, raw);
  EXPECT_FALSE(isNull);
  EXPECT_EQ(raw[0], 4);
  EXPECT_EQ(std::string(raw + 2, 4), "\x0A\x0B\x0C\x0D");
  rs->FreeRecBuf(buf);
}

// Numbers, dates and short texts of many columns, so that the null marks
// take two bytes, row by row with nulls in different columns: each value
// and each mark lands in its own field, blocks after the first included.
// Texts that fit their slot, texts that spill, fixed texts trimmed to
// nothing (null, or empty with empty strings on).
TEST_F(OCIRecordSet, PlainValuesAndNullMarksOfEveryColumn) {
  Exec("CREATE TABLE p (a NUMBER(9), b VARCHAR2(30), c NUMBER(8,2), d DATE, e CHAR(4), f NUMBER(9), "
       "g VARCHAR2(30), h NUMBER(8,2), i DATE, j VARCHAR2(10))");
  const std::string ascii30(30, 'x');
  std::string cyrillic30;
  for (int k = 0; k < 30; ++k) cyrillic30 += "ж";
  Exec("INSERT INTO p VALUES (1, '" + ascii30 + "', -2.5, TO_DATE('1850-06-15', 'YYYY-MM-DD'), 'ab', 7, '" +
       cyrillic30 + "', 0, TO_DATE('2024-03-01 10:20:30', 'YYYY-MM-DD HH24:MI:SS'), 'x')");
  Exec("INSERT INTO p (a) VALUES (2)");
  Exec("INSERT INTO p VALUES (3, NULL, 1.25, NULL, '    ', NULL, 'Привет', NULL, "
       "TO_DATE('2024-01-01', 'YYYY-MM-DD'), NULL)");
  Exec("INSERT INTO p VALUES (NULL, 'last', NULL, TO_DATE('0001-01-01', 'YYYY-MM-DD'), NULL, -9, NULL, 99.5, NULL, "
       "'ten chars!')");
  const Variant N = Null();
  const std::vector<std::vector<Variant>> expected = {
      {1, ascii30, -2.5, EncodeDate(1850, 6, 15), "ab", 7, cyrillic30, 0.0,
       EncodeDate(2024, 3, 1) + EncodeTime(10, 20, 30, 0), "x"},
      {2, N, N, N, N, N, N, N, N, N},
      {3, N, 1.25, N, N, N, "Привет", N, EncodeDate(2024, 1, 1), N},
      {N, "last", N, EncodeDate(1, 1, 1), N, -9, N, 99.5, N, "ten chars!"}};
  for (bool emptyStrings : {false, true}) {
    SCOPED_TRACE(emptyStrings ? "empty strings kept" : "empty strings are null");
    auto rs = RecordSet("SELECT * FROM p ORDER BY a NULLS LAST", 2);
    rs->TrimFixedChar = true;
    rs->EnableEmptyStrings = emptyStrings;
    rs->Open();
    ASSERT_EQ(rs->Fields().Items(1)->DataType, dtString);
    ASSERT_TRUE(rs->Fields().Items(6)->TextSpills);
    auto rows = ReadAll(*rs);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t f = 0; f < expected[r].size(); ++f) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", field " + rs->Fields().Items(static_cast<int>(f))->Name);
        Variant want = expected[r][f];
        if (r == 2 && f == 4 && emptyStrings) want = "";
        ASSERT_EQ(VarIsNull(rows[r][f]), VarIsNull(want));
        if (VarIsNull(want)) continue;
        if (f == 3 || f == 8)
          EXPECT_EQ(rows[r][f].AsDateTime(), want.AsDateTime());
        else
          EXPECT_EQ(rows[r][f].AsString(), want.AsString());
      }
    }
  }
}

// Blocks far longer than a handful of rows, over a record list that grows
// block by block: every row's values and null marks land in the record of
// that row, the second block's as well as the first's. Texts hold
// characters outside the Basic Multilingual Plane, and some are too long
// in bytes for their slot; floats keep their exact bits.
TEST_F(OCIRecordSet, EveryRowOfLongBlocksKeepsItsOwnValues) {
  Exec("CREATE TABLE w (k NUMBER(9) NOT NULL, id NUMBER(9), name VARCHAR2(30), amount NUMBER(10,2), day DATE, "
       "note CLOB)");
  constexpr int kRows = 230;
  struct TRow {
    bool idNull, nameNull, amountNull, dayNull;
    std::string name, amount;
    int hour;
  };
  std::vector<TRow> rows;
  for (int i = 0; i < kRows; ++i) {
    TRow r{i % 13 == 5, i % 7 == 3, i % 11 == 4, i % 17 == 9, "", "", i % 24};
    std::string name = "row " + std::to_string(i);
    if (i % 5 == 1) name += " \xF0\x9D\x84\x9E clef";
    if (i % 9 == 2) name = std::string(10, ' ') + name;
    if (i % 19 == 0) {
      name.clear();
      for (int k = 0; k < 30; ++k) name += k % 2 ? "\xF0\x9F\x98\x80" : "\xD0\xB6";  // 90 bytes, 30 characters
    }
    r.name = name;
    r.amount = (i % 2 ? "-" : "") + std::to_string(i * 37 % 100000) + "." + std::to_string(10 + i % 90);
    rows.push_back(r);
    auto value = [](bool isNull, const std::string& text) { return isNull ? std::string("NULL") : text; };
    const std::string day = "TO_DATE('2023-12-" + std::to_string(1 + i % 31) + " " + std::to_string(r.hour) +
                            ":07:09', 'YYYY-MM-DD HH24:MI:SS')";
    Exec("INSERT INTO w VALUES (" + std::to_string(i) + ", " + value(r.idNull, std::to_string(i)) + ", " +
         value(r.nameNull, "'" + name + "'") + ", " + value(r.amountNull, r.amount) + ", " + value(r.dayNull, day) +
         ", " + value(r.nameNull, "'" + name + "'") + ")");
  }
  auto rs = RecordSet("SELECT id, name, amount, day FROM w ORDER BY k", 100);
  rs->SetProp(prFetchAll, true);
  rs->Open();
  ASSERT_EQ(rs->Fields().Items(1)->DataType, dtString);
  ASSERT_EQ(rs->Fields().Items(2)->DataType, dtFloat);
  ASSERT_EQ(rs->FetchCalls(), 3);
  void* buf = rs->AllocRecBuf();
  rs->SetToBegin();
  for (const TRow& want : rows) {
    const int i = static_cast<int>(&want - rows.data());
    SCOPED_TRACE("row " + std::to_string(i));
    rs->GetNextRecord(buf);
    ASSERT_FALSE(rs->GetEOF());
    ASSERT_EQ(rs->GetNull(1, buf), want.idNull);
    ASSERT_EQ(rs->GetNull(2, buf), want.nameNull);
    ASSERT_EQ(rs->GetNull(3, buf), want.amountNull);
    ASSERT_EQ(rs->GetNull(4, buf), want.dayNull);
    if (!want.idNull) {
      EXPECT_EQ(rs->GetFieldAsVariant(1, buf).AsInteger(), i);
    }
    if (!want.nameNull) {
      EXPECT_EQ(rs->GetFieldAsVariant(2, buf).AsString(), want.name);
    }
    if (!want.amountNull) {
      const double got = rs->GetFieldAsVariant(3, buf).AsDouble(), expected = std::strtod(want.amount.c_str(), nullptr);
      uint64_t gotBits, expectedBits;
      std::memcpy(&gotBits, &got, 8);
      std::memcpy(&expectedBits, &expected, 8);
      EXPECT_EQ(gotBits, expectedBits) << want.amount;
    }
    if (!want.dayNull) {
      const TDateTime day = EncodeDate(2023, 12, static_cast<Word>(1 + i % 31));
      EXPECT_EQ(rs->GetFieldAsVariant(4, buf).AsDateTime(), day + EncodeTime(static_cast<Word>(want.hour), 7, 9, 0));
    }
  }
  rs->GetNextRecord(buf);
  EXPECT_TRUE(rs->GetEOF());
  rs->FreeRecBuf(buf);
  EXPECT_EQ(rs->GetRecordCount(), kRows);
  rs->Close();

  // Records that hold value objects are made row by row, each with the
  // object fetched for its own row.
  auto notes = RecordSet("SELECT note FROM w ORDER BY k", 100);
  notes->SetProp(prFetchAll, true);
  notes->Open();
  auto read = ReadAll(*notes);
  ASSERT_EQ(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("note of row " + std::to_string(i));
    ASSERT_EQ(VarIsNull(read[i][0]), rows[i].nameNull);
    if (!rows[i].nameNull) {
      EXPECT_EQ(read[i][0].AsString(), rows[i].name);
    }
  }
}

TEST_F(OCIRecordSet, LongValueArrivesInPieces) {
  Exec("CREATE TABLE lt (id NUMBER(5), l LONG)");
  std::string big(200000, 'x');
  for (size_t i = 0; i < big.size(); i += 1000) big[i] = static_cast<char>('a' + (i / 1000) % 26);
  auto insert = Command("INSERT INTO lt VALUES (1, :l)");
  insert->Prepare();
  Param(*insert, "l")->SetDataType(dtMemo);
  Param(*insert, "l")->SetValue(big);
  insert->Execute(1);
  Exec("INSERT INTO lt VALUES (2, NULL)");
  auto rs = RecordSet("SELECT id, l FROM lt ORDER BY id");
  rs->Open();
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1].AsString().size(), big.size());
  EXPECT_TRUE(rows[0][1].AsString() == big);
  EXPECT_TRUE(VarIsNull(rows[1][1]));
}

// Under the OCI 7 calls a LONG column is read row by row, its value in
// pieces asked for by the column's context.
TEST_F(OCIRecordSet, LongValuesRowByRowOverOci7) {
  Exec("CREATE TABLE lt7 (id NUMBER(5), l LONG, s VARCHAR2(10))");
  std::string big(150000, 'x');
  for (size_t i = 0; i < big.size(); i += 1000) big[i] = static_cast<char>('a' + (i / 1000) % 26);
  auto insert = Command("INSERT INTO lt7 VALUES (1, :l, 'one')");
  insert->Prepare();
  Param(*insert, "l")->SetDataType(dtMemo);
  Param(*insert, "l")->SetValue(big);
  insert->Execute(1);
  Exec("INSERT INTO lt7 VALUES (2, NULL, 'two')");
  Exec("INSERT INTO lt7 VALUES (3, 'short', NULL)");
  auto old = Logon("TEST", "TEST", "test", clOCI7);
  std::unique_ptr<TOCIRecordSet> rs(static_cast<TOCIRecordSet*>(old->CreateRecordSet()));
  rs->SetSQL("SELECT id, l, s FROM lt7 ORDER BY id");
  rs->SetProp(prFetchRows, 2);
  rs->Open();
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1].AsString().size(), big.size());
  EXPECT_TRUE(rows[0][1].AsString() == big);
  EXPECT_EQ(rows[0][2].AsString(), "one");
  EXPECT_TRUE(VarIsNull(rows[1][1]));
  EXPECT_EQ(rows[1][2].AsString(), "two");
  EXPECT_EQ(rows[2][1].AsString(), "short");
  EXPECT_TRUE(VarIsNull(rows[2][2]));
  EXPECT_EQ(rs->FetchCalls(), 4) << "one fetch a row, and one that finds the end";
  EXPECT_EQ(rs->Command().GetCursorState(), csFetched);
}

TEST_F(OCIRecordSet, UniDirectionalKeepsOneBlock) {
  Numbers(100);
  auto rs = RecordSet("SELECT id FROM n ORDER BY id");
  rs->SetProp(prUniDirectional, true);
  rs->Open();
  void* buf = rs->AllocRecBuf();
  int seen = 0, last = 0;
  for (;;) {
    rs->GetNextRecord(buf);
    if (rs->GetEOF()) break;
    ++seen;
    last = rs->GetFieldAsVariant(1, buf).AsInteger();
    EXPECT_LE(rs->GetRecordCount(), 25);
  }
  rs->FreeRecBuf(buf);
  EXPECT_EQ(seen, 100);
  EXPECT_EQ(last, 100);
  int items = 0;
  for (PItemHeader item = rs->FirstItem(); item; item = rs->BlockMan().Next(item)) ++items;
  EXPECT_LE(items, 25);
}

TEST_F(OCIRecordSet, AutoCloseReleasesTheStatementAtTheEnd) {
  Numbers(3);
  auto rs = RecordSet("SELECT id FROM n");
  rs->SetProp(prAutoClose, true);
  rs->Open();
  EXPECT_EQ(rs->GetRecordCount(), 3);
  EXPECT_EQ(rs->Command().GetCursorState(), csInactive);
  EXPECT_EQ(ReadAll(*rs).size(), 3u);
}

TEST_F(OCIRecordSet, CancelledFetchStopsFetchAll) {
  Numbers(60);
  auto rs = RecordSet("SELECT id FROM n", 10);
  int before = 0;
  rs->SetCallbackProp(cbOnFetch, TFetchProc([&](bool isBefore, bool& cancel) {
                        if (isBefore && ++before == 3) cancel = true;
                      }));
  rs->SetProp(prFetchAll, true);
  rs->Open();
  EXPECT_EQ(rs->GetRecordCount(), 20) << "the third block was cancelled";
  EXPECT_EQ(rs->Command().GetCursorState(), csFetching) << "no longer fetching all";
  EXPECT_TRUE(rs->Fetch(false)) << "ordinary fetching goes on";
  EXPECT_EQ(rs->GetRecordCount(), 30);
}

TEST_F(OCIRecordSet, FailuresLeaveTheRecordSetUsable) {
  Numbers(30);
  auto rs = RecordSet("SELEC id FROM n");
  EXPECT_THROW(rs->Open(), EOraError);
  EXPECT_FALSE(rs->Active());
  rs->SetSQL("SELECT id FROM missing_table");
  try {
    rs->Open();
    ADD_FAILURE() << "no error";
  } catch (EOraError& e) {
    EXPECT_EQ(e.ErrorCode(), 942);
  }
  rs->SetSQL("UPDATE n SET name = 'x' WHERE id = 0");
  EXPECT_RAISES(Exception, rs->Open(), "SQL statement doesn't return rows");
  rs->SetSQL("SELECT id FROM n");
  rs->Open();
  EXPECT_EQ(ReadAll(*rs).size(), 30u);
  rs->Close();

  // A fetch that fails (a cancelled call, here) keeps the records fetched
  // before and takes none of its own; the next fetch reads on.
  auto other = RecordSet("SELECT id FROM n ORDER BY id", 10);
  other->Open();
  ArmFault(TARNEL_FAULT_FAIL, 1013);
  try {
    other->Fetch(false);
    ADD_FAILURE() << "no error";
  } catch (EOraError& e) {
    EXPECT_EQ(e.ErrorCode(), 1013);
  }
  EXPECT_EQ(other->GetRecordCount(), 10);
  EXPECT_EQ(ReadAll(*other).size(), 30u);
  other->Close();

  // The connection is lost in the middle of the rows: an Oracle error, the
  // records so far intact, and the record set still closes.
  other->Open();
  ArmFault(TARNEL_FAULT_LOSE, 3113);
  EXPECT_THROW(other->Fetch(false), EOraError);
  EXPECT_EQ(other->GetRecordCount(), 10);
  other->Close();
}

// A non-blocking command fetches everything on a worker; the reader walks
// the rows as they arrive and waits at the end of those fetched so far.
TEST_F(OCIRecordSet, BackgroundFetchAllIsReadWhileItRuns) {
  Numbers(300);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto rs = RecordSet("SELECT id, name FROM n ORDER BY id", 7);
    rs->SetProp(prFetchAll, true);
    rs->Command().SetProp(prNonBlocking, true);
    rs->Open();
    // The execute runs on a worker; its completion starts the fetch-all.
    ASSERT_TRUE(PumpUntil([&] { return !rs->ExecutingInBackground(); }));
    auto rows = ReadAll(*rs);
    ASSERT_EQ(rows.size(), 300u) << "no row lost at a block edge";
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i][0].AsInteger(), static_cast<int>(i + 1));
    rs->WaitForFetch();
    EXPECT_FALSE(rs->Fetching());
    EXPECT_EQ(rs->GetRecordCount(), 300);
    EXPECT_EQ(rs->Command().GetCursorState(), csFetched);
  }
  // Closing while the worker still fetches stops and joins it; the record
  // set opens again.
  auto rs = RecordSet("SELECT id FROM n ORDER BY id", 1);
  rs->SetProp(prFetchAll, true);
  rs->Command().SetProp(prNonBlocking, true);
  rs->Open();
  rs->Close();
  EXPECT_FALSE(rs->Fetching());
  rs->Open();
  rs->SetToEnd();
  EXPECT_EQ(rs->GetRecordCount(), 300) << "the end waits for the whole fetch";
  rs->Close();
  // Without a thread-safe session nothing starts.
  db->SetProp(prThreadSafety, false);
  auto unsafe = RecordSet("SELECT id FROM n", 10);
  unsafe->SetProp(prFetchAll, true);
  unsafe->Command().SetProp(prNonBlocking, true);
  EXPECT_RAISES(Exception, unsafe->Open(), "Session must be Thread Safety");
  db->SetProp(prThreadSafety, true);
}

// A scrollable cursor keeps a window of FetchRows rows and reads the rows
// it is asked for by their position on the server, in either direction.
TEST_F(OCIRecordSet, ScrollableCursorReadsRowsByTheirServerPosition) {
  Numbers(60);
  auto idOf = [](TOCIRecordSet& rs, void* buf) { return rs.GetFieldAsVariant(1, buf).AsInteger(); };
  for (int window : {5, 1}) {
    SCOPED_TRACE(window);
    auto rs = RecordSet("SELECT id, name FROM n ORDER BY id", window);
    rs->Command().SetProp(prScrollableCursor, true);
    rs->Open();
    EXPECT_TRUE(rs->CanFetchBack());
    void* buf = rs->AllocRecBuf();
    // The end is reached by one call that reads the last row.
    const int callsBefore = rs->FetchCalls();
    rs->SetToEnd();
    EXPECT_EQ(rs->FetchCalls(), callsBefore + 1);
    EXPECT_EQ(rs->GetRecordCount(), 60);
    std::vector<int> seen;
    for (rs->GetPriorRecord(buf); !rs->GetBOF(); rs->GetPriorRecord(buf)) {
      seen.push_back(idOf(*rs, buf));
      ASSERT_EQ(rs->GetRecNo(), seen.back()) << "a record's number is its server row";
      ASSERT_LE(rs->LastRowNo() - rs->FirstRowNo(), window) << "the window never grows";
    }
    ASSERT_EQ(seen.size(), 60u);
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 60 - static_cast<int>(i));
    // Forwards again from the first row, which the window no longer holds.
    auto rows = ReadAll(*rs);
    ASSERT_EQ(rows.size(), 60u);
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i][0].AsInteger(), static_cast<int>(i + 1));
    // Record numbers and bookmarks go back to the same server row, near
    // the window and far from it.
    rs->SetRecNo(30);
    rs->GetRecord(buf);
    EXPECT_EQ(idOf(*rs, buf), 30);
    TRecBookmark mark;
    rs->GetBookmark(&mark);
    for (int target : {1, 29, 32, 58}) {
      SCOPED_TRACE(target);
      rs->SetRecNo(target);
      rs->GetRecord(buf);
      EXPECT_EQ(idOf(*rs, buf), target);
      rs->SetToBookmark(&mark);
      rs->GetRecord(buf);
      EXPECT_EQ(idOf(*rs, buf), 30);
    }
    rs->GetNextRecord(buf);
    EXPECT_EQ(idOf(*rs, buf), 31);
    rs->SetRecNo(61);
    rs->GetRecord(buf);
    EXPECT_EQ(idOf(*rs, buf), 31) << "a row past the end leaves the position";
    EXPECT_NE(rs->Command().GetCursorState(), csFetched) << "the cursor stays open at its end";
    rs->FreeRecBuf(buf);
  }
}

TEST_F(OCIRecordSet, ScrollableCursorOfNoRowsAndWithoutTheOci9Calls) {
  Numbers(0);
  auto empty = RecordSet("SELECT id FROM n", 3);
  empty->Command().SetProp(prScrollableCursor, true);
  empty->Open();
  void* buf = empty->AllocRecBuf();
  empty->SetToEnd();
  empty->GetPriorRecord(buf);
  EXPECT_TRUE(empty->GetBOF());
  empty->SetToBegin();
  empty->GetNextRecord(buf);
  EXPECT_TRUE(empty->GetEOF());
  EXPECT_EQ(empty->GetRecordCount(), 0);
  empty->FreeRecBuf(buf);
  // The OCI 7 calls cannot scroll.
  auto old = Logon("TEST", "TEST", "test", clOCI7);
  std::unique_ptr<TOCIRecordSet> rs(static_cast<TOCIRecordSet*>(old->CreateRecordSet()));
  rs->SetSQL("SELECT id FROM n");
  rs->Command().SetProp(prScrollableCursor, true);
  EXPECT_RAISES(Exception, rs->Open(), "Need Oracle 9 Call Interface");
}

// An Oracle Lite client fetches one row a call.
TEST_F(OCIRecordSet, OracleLiteFetchesRowByRow) {
  Numbers(4);
  OCIClient().IsOracleLite = true;
  struct TRestore {
    ~TRestore() { OCIClient().IsOracleLite = false; }
  } restore;
  auto rs = RecordSet("SELECT id, name FROM n ORDER BY id", 25);
  rs->Open();
  EXPECT_EQ(rs->GetRecordCount(), 1);
  EXPECT_EQ(rs->FetchCalls(), 1);
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3][1].AsString(), "row 4");
  EXPECT_EQ(rs->FetchCalls(), 5) << "a call a row, and one that finds the end";
  EXPECT_EQ(rs->Command().GetCursorState(), csFetched);
}

// A non-blocking open executes and fetches its first block on a worker and
// returns at once; its completion runs on this thread with the messages.
TEST_F(OCIRecordSet, NonBlockingOpenExecutesAndFetchesOnAWorker) {
  Numbers(30);
  const DWORD uiThread = GetCurrentThreadId();
  std::vector<std::pair<bool, DWORD>> executed;
  auto open = [&](const std::string& sql) {
    auto rs = RecordSet(sql, 10);
    rs->Command().SetProp(prNonBlocking, true);
    rs->SetCallbackProp(cbRecordSetAfterExecute, TAfterExecuteProc([&](bool ok) {
                          executed.emplace_back(ok, GetCurrentThreadId());
                        }));
    rs->Open();
    return rs;
  };
  auto rs = open("SELECT id FROM n ORDER BY id");
  EXPECT_TRUE(rs->ExecutingInBackground());
  EXPECT_TRUE(rs->GetEOF()) << "nothing to read before the completion";
  EXPECT_TRUE(rs->Command().Executing());
  ASSERT_TRUE(PumpUntil([&] { return !executed.empty(); }));
  EXPECT_EQ(executed[0], std::make_pair(true, uiThread));
  EXPECT_FALSE(rs->Command().Executing());
  EXPECT_EQ(rs->GetRecordCount(), 10) << "the worker fetched the first block";
  EXPECT_EQ(ReadAll(*rs).size(), 30u);
  rs->Close();

  // A statement that fails on the worker: the connection's error event
  // hears of it on this thread, the completion reports the failure, and
  // the record set opens again.
  std::vector<int> errors;
  db->SetCallbackProp(cbOnError, TErrorProc([&](EDAError& e, bool& fail) {
                        errors.push_back(e.ErrorCode());
                        fail = false;
                      }));
  executed.clear();
  auto bad = open("SELECT TO_NUMBER(name) FROM n");
  ASSERT_TRUE(PumpUntil([&] { return !executed.empty(); }));
  EXPECT_EQ(executed[0].first, false);
  EXPECT_EQ(errors, std::vector<int>{1722});
  bad->Close();
  db->SetCallbackProp(cbOnError, TErrorProc());

  // Closing while the worker runs joins it; its completion never comes.
  executed.clear();
  auto closed = open("SELECT id FROM n ORDER BY id");
  closed->Close();
  EXPECT_FALSE(closed->ExecutingInBackground());
  int rounds = 0;
  PumpUntil([&] { return !executed.empty() || ++rounds > 4; });
  EXPECT_TRUE(executed.empty());
  // The end completes a running execute at once and then reads to the end.
  closed->Open();
  void* buf = closed->AllocRecBuf();
  closed->SetToEnd();
  closed->GetPriorRecord(buf);
  EXPECT_EQ(closed->GetFieldAsVariant(1, buf).AsInteger(), 30);
  EXPECT_FALSE(closed->ExecutingInBackground());
  closed->FreeRecBuf(buf);
}

// Dates reach the records as the date-times the calendar gives, on either
// side of the date-time's zero and at the ends of the calendar; rows one
// after another in one month, or in the same month of another year or
// century, each get their own.
TEST_F(OCIRecordSet, DatesBecomeTheirDateTimes) {
  struct Case {
    const char* text;
    uint16_t year, month, day, hour, minute, second;
  } cases[] = {{"0001-01-01 00:00:00", 1, 1, 1, 0, 0, 0},       {"1582-10-04 13:14:15", 1582, 10, 4, 13, 14, 15},
               {"1899-12-29 23:59:59", 1899, 12, 29, 23, 59, 59}, {"1899-12-30 00:00:01", 1899, 12, 30, 0, 0, 1},
               {"1900-02-28 12:00:00", 1900, 2, 28, 12, 0, 0},    {"2000-02-29 06:07:08", 2000, 2, 29, 6, 7, 8},
               {"2024-02-01 01:02:03", 2024, 2, 1, 1, 2, 3},       {"2024-02-29 04:05:06", 2024, 2, 29, 4, 5, 6},
               {"2025-02-28 07:08:09", 2025, 2, 28, 7, 8, 9},      {"2024-12-31 23:59:59", 2024, 12, 31, 23, 59, 59},
               {"9999-12-31 23:59:59", 9999, 12, 31, 23, 59, 59}};
  Exec("CREATE TABLE dts (n NUMBER(9), d DATE)");
  int n = 0;
  for (const Case& c : cases)
    Exec("INSERT INTO dts VALUES (" + std::to_string(++n) + ", TO_DATE('" + c.text + "', 'YYYY-MM-DD HH24:MI:SS'))");
  auto rs = RecordSet("SELECT d FROM dts ORDER BY n", 3);
  rs->Open();
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text);
    const TDateTime date = EncodeDate(c.year, c.month, c.day);
    const TDateTime time = EncodeTime(c.hour, c.minute, c.second, 0);
    EXPECT_EQ(rows[i][0].AsDateTime(), date >= 0 ? date + time : date - time);
  }
}

// A date the platform's date-time cannot hold fails where it is read; the
// rest of its row and the other rows stay readable.
TEST_F(OCIRecordSet, ADateBeforeYearOneFailsOnlyWhereItIsRead) {
  Exec("CREATE TABLE bc (n NUMBER(9), d DATE)");
  Exec("INSERT INTO bc VALUES (1, TO_DATE('2024-03-05', 'YYYY-MM-DD'))");
  Exec("INSERT INTO bc VALUES (2, TO_DATE('-4712-01-01 10:20:30', 'SYYYY-MM-DD HH24:MI:SS'))");
  Exec("INSERT INTO bc VALUES (3, TO_DATE('0001-01-01', 'YYYY-MM-DD'))");
  auto rs = RecordSet("SELECT n, d FROM bc ORDER BY n", 2);
  rs->Open();
  void* buf = rs->AllocRecBuf();
  rs->SetToBegin();
  const char* const message = "Field D: date -4712-01-01 10:20:30 is out of the supported range (years 1 to 9999)";
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    rs->GetNextRecord(buf);
    ASSERT_FALSE(rs->GetEOF());
    EXPECT_EQ(rs->GetFieldAsVariant(1, buf).AsInteger(), n);
    EXPECT_FALSE(rs->GetNull(2, buf));
    double native = 0;
    if (n == 2) {
      EXPECT_RAISES(EConvertError, rs->GetFieldAsVariant(2, buf), message);
      EXPECT_RAISES(EConvertError, rs->GetFieldData(rs->Fields().Items(1), buf, &native), message);
      EXPECT_RAISES(EConvertError, rs->ReadScalar(rs->Fields().Items(1), 2, buf, &native), message);
    } else {
      EXPECT_EQ(rs->GetFieldAsVariant(2, buf).AsDateTime(), n == 1 ? EncodeDate(2024, 3, 5) : EncodeDate(1, 1, 1));
      EXPECT_NO_THROW(rs->GetFieldData(rs->Fields().Items(1), buf, &native));
      EXPECT_TRUE(rs->ReadScalar(rs->Fields().Items(1), 2, buf, &native));
    }
  }
  rs->GetNextRecord(buf);
  EXPECT_TRUE(rs->GetEOF());
  rs->FreeRecBuf(buf);
}

// Dates and time stamps as text take the length of the session's formats,
// which a session that never asked for them reads first.
TEST_F(OCIRecordSet, DatesAsTextAreSizedFromTheSessionsFormats) {
  Exec("CREATE TABLE dt (d DATE, t TIMESTAMP(3))");
  Exec("INSERT INTO dt VALUES (TO_DATE('2024-03-05', 'YYYY-MM-DD'), TIMESTAMP '2024-03-05 14:07:08.125')");
  const TRows texts = Rows("SELECT TO_CHAR(d), TO_CHAR(t) FROM dt");
  ASSERT_EQ(texts, (TRows{{"05-MAR-24", texts[0][1]}}));
  auto fresh = Logon("TEST", "TEST");
  ASSERT_TRUE(fresh->NlsParam(TOCIConnection::NlsDateFormat).Value.empty()) << "not read yet";
  std::unique_ptr<TOCIRecordSet> rs(static_cast<TOCIRecordSet*>(fresh->CreateRecordSet()));
  rs->SetSQL("SELECT d, t FROM dt");
  rs->Command().SetProp(prFieldsAsString, true);
  rs->Open();
  TFieldDesc* d = rs->Fields().Items(0);
  TFieldDesc* t = rs->Fields().Items(1);
  EXPECT_EQ(d->DataType, dtString);
  EXPECT_EQ(d->Length, 9) << "DD-MON-RR";
  EXPECT_EQ(d->Size, 10);
  EXPECT_EQ(t->DataType, dtString);
  EXPECT_GE(t->Length, texts[0][1].size());
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsString(), texts[0][0]);
  EXPECT_EQ(rows[0][1].AsString(), texts[0][1]);
}

TEST_F(OCIRecordSet, FetchRowsChangeSizesTheBufferAgain) {
  Numbers(5);
  auto rs = RecordSet("SELECT id, name FROM n", 4);
  rs->Open();
  const int32_t rowSize = rs->FetchBufferRowSize();
  EXPECT_GT(rowSize, 0);
  rs->Close();
  EXPECT_EQ(rs->FetchBufferRowSize(), 0);
  rs->SetProp(prFetchRows, 2);
  rs->Open();
  EXPECT_EQ(rs->FetchBufferRowSize(), rowSize);
  EXPECT_EQ(rs->GetRecordCount(), 2);
  EXPECT_EQ(ReadAll(*rs).size(), 5u);
}

// A record set opened again and again (a query closed and opened for each
// key) keeps its block's memory; each open lays the block out for its own
// columns and block size, narrower or wider than the last.
TEST_F(OCIRecordSet, OpenedAgainWithOtherColumnsReadsTheirOwnValues) {
  Numbers(5);
  struct TCase {
    const char* name;
    const char* sql;
    int fetchRows;
    std::vector<Variant> fourth;
  };
  const TCase cases[] = {
      {"two columns", "SELECT id, name FROM n ORDER BY id", 4, {4, "row 4"}},
      {"one narrow column", "SELECT id FROM n ORDER BY id", 4, {4}},
      {"wider rows", "SELECT name, id, name AS again FROM n ORDER BY id", 4, {"row 4", 4, "row 4"}},
      {"smaller blocks", "SELECT name FROM n ORDER BY id", 2, {"row 4"}},
      {"larger blocks of nulls", "SELECT NULL AS nothing, id FROM n ORDER BY id", 25, {Null(), 4}},
  };
  auto rs = RecordSet(cases[0].sql, cases[0].fetchRows);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    rs->Close();
    rs->SetSQL(c.sql);
    rs->SetProp(prFetchRows, c.fetchRows);
    rs->Open();
    auto rows = ReadAll(*rs);
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_EQ(rows[3].size(), c.fourth.size());
    for (size_t i = 0; i < c.fourth.size(); ++i) {
      EXPECT_EQ(VarIsNull(rows[3][i]), VarIsNull(c.fourth[i])) << "column " << i + 1;
      if (!VarIsNull(c.fourth[i])) {
        EXPECT_EQ(rows[3][i].AsString(), c.fourth[i].AsString()) << "column " << i + 1;
      }
    }
  }
}

} // namespace

namespace {

// LOBs, time stamps, intervals and exact numbers arrive in value objects
// that the record slots refer to; each row of a block gets objects of its
// own.
class OCIRecordSetValues : public OCIRecordSet {
protected:
  static TOraLob* LobOf(TOCIRecordSet& rs, int index, void* buf) {
    TOraLob* lob = nullptr;
    std::memcpy(&lob, static_cast<char*>(buf) + rs.Fields().Items(index)->Offset, sizeof lob);
    return lob;
  }
  void SetUp() override {
    OCIRecordSet::SetUp();
    Exec("CREATE TABLE v (id NUMBER(9), body CLOB, pic BLOB, at TIMESTAMP(3), span INTERVAL DAY(2) TO SECOND(6), "
         "big NUMBER(30))");
    Exec("INSERT INTO v VALUES (1, 'first text', HEXTORAW('0102'), TIMESTAMP '2024-02-29 23:59:58.125', "
         "INTERVAL '1 02:03:04' DAY TO SECOND, 12345678901234567)");
    Exec("INSERT INTO v VALUES (2, NULL, NULL, NULL, NULL, NULL)");
    Exec("INSERT INTO v VALUES (3, 'third', HEXTORAW('FF'), TIMESTAMP '2001-01-01 00:00:00', "
         "INTERVAL '0 00:00:01' DAY TO SECOND, -5)");
  }
};

TEST_F(OCIRecordSetValues, DescribesValueObjectColumns) {
  db->SetProp(prEnableNumbers, true);
  auto rs = RecordSet("SELECT * FROM v");
  rs->Prepare();
  const uint16_t expected[] = {dtInt32, dtCLOB, dtBLOB, dtTimeStamp, dtIntervalDS, dtNumber};
  ASSERT_EQ(rs->GetFieldCount(), 6);
  for (int i = 0; i < 6; ++i) {
    TFieldDesc* f = rs->Fields().Items(i);
    SCOPED_TRACE(f->Name);
    EXPECT_EQ(f->DataType, expected[i]);
    if (i > 0) {
      EXPECT_EQ(f->Size, RefSlotSize);
    }
  }
  EXPECT_EQ(rs->Fields().Items(3)->Length, 3) << "fractional-second precision";
  rs->UnPrepare();
  db->SetProp(prEnableNumbers, false);
  auto plain = RecordSet("SELECT big FROM v");
  plain->Prepare();
  EXPECT_EQ(plain->Fields().Items(0)->DataType, dtFloat) << "exact numbers only when enabled";
}

TEST_F(OCIRecordSetValues, RowsOfEveryBlockKeepTheirOwnValues) {
  db->SetProp(prEnableNumbers, true);
  // Two rows a block: the third row arrives in a second fetch.
  auto rs = RecordSet("SELECT id, body, at, span, big FROM v ORDER BY id", 2);
  rs->Open();
  auto rows = ReadAll(*rs);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1].AsString(), "first text");
  EXPECT_EQ(rows[2][1].AsString(), "third");
  for (size_t f = 1; f < 5; ++f) EXPECT_TRUE(VarIsNull(rows[1][f])) << f;
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", rows[0][2].AsDateTime()), "2024-02-29 23:59:58");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", rows[2][2].AsDateTime()), "2001-01-01");
  EXPECT_EQ(rows[0][3].AsString().substr(0, 12), "+01 02:03:04");
  EXPECT_EQ(rows[0][4].AsString(), "12345678901234567") << "no digit lost to a double";
  EXPECT_EQ(rows[2][4].AsString(), "-5");
  rs->Close();

  // A BLOB is read whole into its object at fetch time.
  auto pics = RecordSet("SELECT pic FROM v ORDER BY id", 2);
  pics->Open();
  void* buf = pics->AllocRecBuf();
  pics->SetToBegin();
  const std::string expected[] = {std::string("\x01\x02", 2), "", "\xFF"};
  for (const std::string& bytes : expected) {
    pics->GetNextRecord(buf);
    ASSERT_FALSE(pics->GetEOF());
    TOraLob* pic = LobOf(*pics, 0, buf);
    ASSERT_NE(pic, nullptr);
    EXPECT_FALSE(pic->GetNeedReadLob());
    EXPECT_EQ(pic->GetAsString(), bytes);
    EXPECT_EQ(pics->GetNull(1, buf), bytes.empty());
  }
  pics->FreeRecBuf(buf);
}

// Rows read backwards by a scrollable cursor get value objects of their own
// as rows read forwards do.
TEST_F(OCIRecordSetValues, ScrollableCursorReadsValueObjectsBackwards) {
  db->SetProp(prEnableNumbers, true);
  auto rs = RecordSet("SELECT id, body, at, big FROM v ORDER BY id", 2);
  rs->Command().SetProp(prScrollableCursor, true);
  rs->Open();
  void* buf = rs->AllocRecBuf();
  rs->SetToEnd();
  std::vector<std::vector<std::string>> rows;
  for (rs->GetPriorRecord(buf); !rs->GetBOF(); rs->GetPriorRecord(buf)) {
    std::vector<std::string> row;
    for (int f = 1; f <= 4; ++f) row.push_back(rs->GetNull(f, buf) ? "<null>" : rs->GetFieldAsVariant(f, buf).AsString());
    rows.push_back(row);
  }
  rs->FreeRecBuf(buf);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "3");
  EXPECT_EQ(rows[0][1], "third");
  EXPECT_EQ(rows[0][3], "-5");
  EXPECT_EQ(rows[1][1], "<null>");
  EXPECT_EQ(rows[1][2], "<null>");
  EXPECT_EQ(rows[2][1], "first text");
  EXPECT_EQ(rows[2][3], "12345678901234567");
}

TEST_F(OCIRecordSetValues, DeferredLobsAreReadOnDemand) {
  // Characters beyond ASCII: the server counts characters, the text bytes.
  Exec("UPDATE v SET body = 'Grüße, first text' WHERE id = 1");
  auto rs = RecordSet("SELECT body FROM v WHERE id = 1");
  rs->SetProp(prDeferredLobRead, true);
  rs->Open();
  void* buf = rs->AllocRecBuf();
  rs->SetToBegin();
  rs->GetNextRecord(buf);
  auto* body = LobOf(*rs, 0, buf);
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->GetNeedReadLob());
  EXPECT_EQ(rs->GetFieldAsVariant(1, buf).AsString(), "Grüße, first text");
  rs->FreeRecBuf(buf);
}

} // namespace
