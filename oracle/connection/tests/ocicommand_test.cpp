// The OCI command through our client library: statement texts and
// parameters, binds of every scalar kind, array DML, block fetches, LONG
// values in pieces, compilation errors, ROWIDs, Cyrillic text and misuse.
#include "oracle/tests/oratest.h"

#include "dataaccess/store/blob.h"
#include "oracle/connection/oracursor.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

namespace {

using OCICommand = OraTest;

// A variant array indexed from 1, as parameters take them.
Variant Array(std::initializer_list<Variant> values) {
  // Bounds start at 1 because SetValue uses the array's own indexes as element numbers.
  Variant a = VarArrayCreate({1, static_cast<int>(values.size())}, varVariant);
  int i = 1;
  for (const Variant& v : values) VarArrayPut(a, v, {i++});
  return a;
}

// Line ends are normalised only outside literals, since a CR inside quotes is data. In the
// position check, index 2 of the sent "a\nbc" is b, which stands at 3 in the trimmed "a\r\nbc".
TEST(OCICommandText, Normalisation) {
  // The two comment cases hold a lone apostrophe. If it opened a literal, the CR LF after it would
  // be kept and the sent text would differ.
  struct Case {
    const char* name;
    const char* text;
    const char* sent;
  } cases[] = {
      {"trimmed", " \t\r\nSELECT 1 FROM dual \r\n", "SELECT 1 FROM dual"},
      {"CR LF and lone CR become LF", "a\r\nb\rc", "a\nb\nc"},
      {"inside a literal CR stays", "x = 'a\r\nb'\r\ny", "x = 'a\r\nb'\ny"},
      {"comments end their literal state", "-- it's\r\nz", "-- it's\nz"},
      {"block comment", "/* it's */\r\nz", "/* it's */\nz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeStatementText(c.text), c.sent);
  }
  // Positions in the sent text map back to the trimmed text.
  EXPECT_EQ(TrimmedTextPosition("  a\r\nbc", 2), 3) << "b follows the dropped CR";
  EXPECT_EQ(TrimmedTextPosition("a\r\nb", 0), 0);
}

// Scanning needs no session: these commands have no connection. Names keep the spelling of their
// first occurrence, so :a followed by :A is one parameter "a".
TEST(OCICommandText, ParametersFoundInTheText) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> params;
  } cases[] = {
      {"repeated names in any case", "SELECT :a, :b FROM t WHERE x = :A", {"a", "b"}},
      {"assignment is no parameter", "begin :r := 1; end;", {"r"}},
      {"keywords and numbers name parameters", "INSERT INTO t VALUES (:type, :1, :from)", {"type", "1", "from"}},
      {"not in strings or comments", "SELECT ':x' /* :y */ FROM t -- :z\nWHERE c = :w", {"w"}},
      {"trigger bodies are not scanned",
       "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN :new.c := 1; END;", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOCICommand command;
    command.SetSQL(c.text);
    std::vector<std::string> names;
    for (int i = 0; i < command.GetParamCount(); ++i) names.push_back(command.GetParam(i)->GetName());
    EXPECT_EQ(names, c.params);
  }
  TOCICommand quoted;
  quoted.SetSQL("SELECT * FROM t WHERE a = :\"Mixed Case\"");
  ASSERT_EQ(quoted.GetParamCount(), 1);
  // The quotes are not part of the name, and its case and blank are kept; QuotedName records that
  // they were there.
  EXPECT_EQ(quoted.GetParam(0)->GetName(), "Mixed Case");
  EXPECT_TRUE(static_cast<TOraParamDesc*>(quoted.GetParam(0))->QuotedName);
  // With scanning off the list is left alone; switching it on scans at once.
  TOCICommand manual;
  // Has to precede SetSQL, which scans the text as it is set.
  manual.SetProp(prScanParams, false);
  manual.SetSQL("SELECT :p FROM dual");
  EXPECT_EQ(manual.GetParamCount(), 0);
  manual.SetProp(prScanParams, true);
  EXPECT_EQ(manual.GetParamCount(), 1);
}

TEST_F(OCICommand, BindsOfEveryScalarKind) {
  Exec("CREATE TABLE kinds (s VARCHAR2(20), i NUMBER(9), f NUMBER, d DATE, b NUMBER(1), r RAW(8), c CHAR(3))");
  auto insert = Command("INSERT INTO kinds VALUES (:s, :i, :f, :d, :b, :r, :c)");
  Param(*insert, "s")->SetValue("text");
  Param(*insert, "i")->SetValue(-123456);
  Param(*insert, "f")->SetValue(2.5);
  Param(*insert, "d")->SetValue(VarFromDateTime(EncodeDateTime(2024, 2, 29, 13, 45, 7, 0)));
  // The type comes first because an untyped parameter rejects a boolean variant with "Unknown data
  // type."
  Param(*insert, "b")->SetDataType(dtBoolean);
  Param(*insert, "b")->SetValue(true);
  // Without this the string would make the parameter dtString, whose readers stop at the zero byte
  // in the value below.
  Param(*insert, "r")->SetDataType(dtVarBytes);
  // The explicit length keeps the third byte, a zero, which would otherwise end the literal after
  // two bytes.
  Param(*insert, "r")->SetValue(std::string("\x01\xFF\x00\x7F", 4));
  Param(*insert, "c")->SetDataType(dtFixedChar);
  // CHAR(3) pads the value on the server, hence "ab " with a blank in the expected row.
  Param(*insert, "c")->SetValue("ab");
  for (auto* name : {"s", "i", "f", "d", "b", "r", "c"}) Param(*insert, name)->SetParamType(ptInput);
  insert->Execute(1);
  EXPECT_EQ(insert->GetRowsProcessed(), 1);
  EXPECT_EQ(Rows("SELECT s, i, f, TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS'), b, RAWTOHEX(r), c FROM kinds"),
            (TRows{{"text", "-123456", "2.5", "2024-02-29 13:45:07", "1", "01FF007F", "ab "}}));

  // The same kinds come back through output binds of a block.
  auto block = Command("begin SELECT s, i, f, d, b, r INTO :s, :i, :f, :d, :b, :r FROM kinds; end;");
  struct Out {
    const char* name;
    uint16_t type;
  } outs[] = {{"s", dtString}, {"i", dtInt32}, {"f", dtFloat}, {"d", dtDateTime}, {"b", dtBoolean}, {"r", dtVarBytes}};
  for (const Out& o : outs) {
    Param(*block, o.name)->SetDataType(o.type);
    // Takes effect for the string and the raw value only; the fixed-width types ignore it.
    Param(*block, o.name)->SetSize(20);
    Param(*block, o.name)->SetParamType(ptOutput);
  }
  block->Execute(1);
  EXPECT_EQ(Param(*block, "s")->GetAsString(1), "text");
  EXPECT_EQ(Param(*block, "i")->GetAsInteger(1), -123456);
  EXPECT_DOUBLE_EQ(Param(*block, "f")->GetAsFloat(1), 2.5);
  // The time has whole seconds, so nothing is lost in the 7-byte DATE.
  EXPECT_DOUBLE_EQ(Param(*block, "d")->GetAsDateTime(1), EncodeDateTime(2024, 2, 29, 13, 45, 7, 0));
  EXPECT_TRUE(Param(*block, "b")->GetAsBoolean(1));
  Variant bytes;
  Param(*block, "r")->GetValue(bytes);
  ASSERT_TRUE(VarIsArray(bytes));
  // Four bytes are numbered 0 to 3, unlike tables of values, which start at 1. Index 1 is
  // therefore the second byte, 0xFF.
  EXPECT_EQ(VarArrayHighBound(bytes, 1), 3);
  EXPECT_EQ(bytes[1].AsInteger(), 0xFF);
}

TEST_F(OCICommand, WideStringBinds) {
  Exec("CREATE TABLE wide (s VARCHAR2(20))");
  auto insert = Command("INSERT INTO wide VALUES (:s)");
  Param(*insert, "s")->SetParamType(ptInput);
  Param(*insert, "s")->SetValue(std::wstring(L"\u0428\u0438\u0440\u043e\u043a\u0438\u0439 text"));
  EXPECT_EQ(Param(*insert, "s")->GetDataType(), dtString) << "an untyped wide text becomes a string";
  // The change of type discards the value set above, so it is set again below.
  Param(*insert, "s")->SetDataType(dtWideString);
  Param(*insert, "s")->SetAsWideString(1, L"\u0428\u0438\u0440\u043e\u043a\u0438\u0439 text");
  insert->Execute(1);
  // LENGTH counts characters: seven Cyrillic letters, a blank and four Latin letters make 12,
  // although UTF-8 needs 19 bytes.
  EXPECT_EQ(Rows("SELECT s, LENGTH(s) FROM wide"), (TRows{{"Широкий text", "12"}}));
  auto block = Command("begin SELECT s INTO :s FROM wide; end;");
  Param(*block, "s")->SetDataType(dtWideString);
  // An output bind needs its room in advance: 20 units take 42 bytes with the terminator.
  Param(*block, "s")->SetSize(20);
  Param(*block, "s")->SetParamType(ptOutput);
  block->Execute(1);
  EXPECT_EQ(Param(*block, "s")->GetAsWideString(1), L"\u0428\u0438\u0440\u043e\u043a\u0438\u0439 text");
}

TEST_F(OCICommand, NullsAndUntypedParameters) {
  Exec("CREATE TABLE n (a VARCHAR2(5), b NUMBER)");
  auto insert = Command("INSERT INTO n VALUES (:a, :b)");
  Param(*insert, "a")->SetValue(Null());  // data type 0, null: binds
  Param(*insert, "b")->SetDataType(dtInt32);
  // A typed null and the untyped one above have to reach the table alike.
  Param(*insert, "b")->SetNull(true);
  insert->Execute(1);
  EXPECT_EQ(Rows("SELECT a, b FROM n"), (TRows{{"<null>", "<null>"}}));
  auto untyped = Command("INSERT INTO n VALUES (:a, 1)");
  untyped->AddParam();  // a second parameter nobody typed
  untyped->GetParam(1)->SetName("x");
  static_cast<TOraParamDesc*>(untyped->GetParam(0))->SetValue("v");
  // An indicator of 0 says there is a value, while the type is still unknown. An untyped null
  // would bind, as in the first half of the test.
  static_cast<TOraParamDesc*>(untyped->GetParam(1))->SetIndicator(1, 0);
  EXPECT_RAISES(Exception, untyped->Execute(1), "Unknown type of parameter x.");
}

TEST_F(OCICommand, ArrayDml) {
  Exec("CREATE TABLE arr (id NUMBER, name VARCHAR2(10))");
  auto insert = Command("INSERT INTO arr VALUES (:id, :name)");
  // The untyped parameter becomes a table of three integers: the array gives its length, and the
  // first element its type.
  Param(*insert, "id")->SetValue(Array({1, 2, 3}));
  TOraParamDesc* names = Param(*insert, "name");
  names->SetDataType(dtString);
  // Size and table length come before the values, because changing either clears the buffer. The
  // three elements of 41 bytes take 123.
  names->SetSize(10);
  names->SetTableLength(3);
  names->SetAsString(1, "one");
  names->SetAsString(2, "два");
  // One null among values shows that the indicators are sent per row.
  names->SetElementNull(3, true);
  insert->Execute(3);
  EXPECT_EQ(insert->GetRowsProcessed(), 3);
  EXPECT_EQ(Rows("SELECT id, name FROM arr ORDER BY id"), (TRows{{"1", "one"}, {"2", "два"}, {"3", "<null>"}}));
  // Too short an array fails before anything is sent.
  EXPECT_RAISES(Exception, insert->Execute(10), "id parameter must be array with length 10");
  // Still the three rows of the first execute, so the refused one inserted none.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM arr"), (TRows{{"3"}}));
}

// The result must not depend on the block size, whether it divides the five rows, equals them or
// exceeds them.
TEST_F(OCICommand, SelectFetchedInBlocks) {
  Exec("CREATE TABLE five (n NUMBER)");
  for (int i = 1; i <= 5; ++i) Exec("INSERT INTO five VALUES (" + std::to_string(i) + ")");
  struct Case {
    const char* name;
    int block;
  } cases[] = {{"blocks of 2", 2}, {"one block exactly", 5}, {"rows one by one", 1}, {"a larger block", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rows("SELECT n FROM five ORDER BY n", c.block), (TRows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
  }
  // Integer defines in blocks with their counts.
  auto query = Command("SELECT n FROM five ORDER BY n");
  query->Prepare();
  query->Execute(1);
  EXPECT_EQ(query->GetStatementKind(), skSelect);
  int32_t values[2];
  int16_t indicators[2];
  TOCIFieldDesc field;
  field.FieldNo = 1;
  field.DataType = dtInt32;
  field.Size = 4;
  // The last two numbers are the byte distances between neighbouring values and neighbouring
  // indicators: 4 for int32_t, 2 for int16_t.
  query->DefineArrayField(field, values, indicators, 4, 2);
  std::vector<int> got;
  std::vector<int> counts;
  // The state ends the loop, not the count, since a full block does not tell whether more rows
  // follow.
  while (query->GetCursorState() != csFetched) {
    int n = query->Fetch(2);
    counts.push_back(n);
    for (int i = 0; i < n; ++i) got.push_back(values[i]);
  }
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5}));
  // The short third block already reaches the end, so no empty fetch follows it.
  EXPECT_EQ(counts, (std::vector<int>{2, 2, 1}));
  Variant rows;
  query->GetProp(prRowsProcessed, rows);
  // The property counts the rows of the whole query, not the last block of 1.
  EXPECT_EQ(rows.AsInteger(), 5);
}

TEST_F(OCICommand, LongValuesInPieces) {
  Exec("CREATE TABLE longs (id NUMBER, txt LONG)");
  std::string text;
  // Gives 1230 bytes in 1030 characters, as each line has five two-byte letters. That needs at
  // least 13 pieces of 100 bytes, 20 of 64 and 25 of 50.
  for (int i = 0; i < 40; ++i) text += "Рядок " + std::to_string(i) + " of a long value; ";
  auto insert = Command("INSERT INTO longs VALUES (1, :txt)");
  TOraParamDesc* p = Param(*insert, "txt");
  // Setting the type creates the blob, so GetBlob would return nullptr before it.
  p->SetDataType(dtMemo);
  p->SetParamType(ptInput);
  p->GetBlob()->SetPieceSize(100);  // many pieces
  p->SetValue(text);
  insert->Execute(1);
  EXPECT_EQ(Rows("SELECT LENGTH(txt) FROM longs"), (TRows{{std::to_string(Utf8Length(text))}}));

  // Read back in pieces of 64 bytes through a piecewise define.
  auto query = Command("SELECT txt FROM longs");
  query->Prepare();
  query->Execute(1);
  TOCIFieldDesc field;
  field.FieldNo = 1;
  field.DataType = dtMemo;
  int16_t indicator = 0;
  query->DefinePiecewiseField(field, nullptr, &indicator);
  std::string read;
  char buffer[64];
  uint32_t length = 0;
  // No buffer has been given yet, so this first call only reports that a piece is due.
  sword status = query->FetchPiece();
  while (status == OCI_NEED_DATA) {
    void* handle = nullptr;
    uint8_t direction = 0, piece = 0;
    uint32_t iteration = 0, index = 0;
    // Tells which define is waiting and which piece it is. Both go back to SetPieceInfo together
    // with the buffer.
    query->GetPieceInfo(handle, direction, piece, iteration, index);
    // Goes in as the room in the buffer and comes back as the bytes received, so it is set again
    // for each piece.
    length = sizeof buffer;
    query->SetPieceInfo(handle, OCI_HTYPE_DEFINE, buffer, &length, piece, &indicator);
    status = query->FetchPiece();
    // The buffer is filled by the FetchPiece just above. The last piece arrives with OCI_SUCCESS,
    // so it has to be appended before the loop tests the status.
    read.append(buffer, length);
  }
  EXPECT_EQ(status, OCI_SUCCESS);
  EXPECT_EQ(read, text);

  // And through an output bind of a block, piece by piece into a BLOB.
  auto block = Command("begin SELECT txt INTO :t FROM longs WHERE id = 1; end;");
  TOraParamDesc* out = Param(*block, "t");
  out->SetDataType(dtMemo);
  out->SetParamType(ptOutput);
  out->GetBlob()->SetPieceSize(50);
  block->Execute(1);
  EXPECT_EQ(out->GetBlob()->GetAsString(), text);
}

// The piecewise paths once more over a session of the OCI 7 call style, which shares no statement
// handle code with OCI 8. The text is 560 bytes: at least 9 pieces of 64 going in and 12 of 50
// coming back.
TEST_F(OCICommand, LongValuesInPiecesOverOci7) {
  Exec("CREATE TABLE longs7 (id NUMBER, txt LONG)");
  std::string text;
  for (int i = 0; i < 30; ++i) text += "Частина " + std::to_string(i) + "; ";
  auto old = Logon("TEST", "TEST", "test", clOCI7);
  auto insert = Command("INSERT INTO longs7 VALUES (1, :txt)", old.get());
  TOraParamDesc* p = Param(*insert, "txt");
  p->SetDataType(dtMemo);
  p->SetParamType(ptInput);
  p->GetBlob()->SetPieceSize(64);
  p->SetValue(text);
  insert->Execute(1);
  // Read through the fixture's own session, so the check does not rely on the OCI 7 path under
  // test.
  EXPECT_EQ(Rows("SELECT txt FROM longs7"), (TRows{{text}}));
  auto block = Command("begin SELECT txt INTO :t FROM longs7 WHERE id = 1; end;", old.get());
  TOraParamDesc* out = Param(*block, "t");
  out->SetDataType(dtMemo);
  out->SetParamType(ptOutput);
  out->GetBlob()->SetPieceSize(50);
  block->Execute(1);
  EXPECT_EQ(out->GetBlob()->GetAsString(), text);
}

// Oracle creates the unit and reports ORA-24344 as success with compilation errors. Both call
// styles have to raise that as an exception.
TEST_F(OCICommand, UnitsCompiledWithErrorsRaiseOra24344) {
  struct Case {
    const char* name;
    TOCICallLevel style;
  } cases[] = {{"OCI 8", clOCI8}, {"OCI 7", clOCI7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = Logon("TEST", "TEST", "test", c.style);
    EXPECT_TRUE(RaisesWith<EOraError>(
        [&] {
          // The semicolon missing after NULL breaks the body. The suffix gives each style its own
          // procedure, and the final query looks for both.
          Exec(std::string("CREATE OR REPLACE PROCEDURE broken_") + (c.style == clOCI7 ? "7" : "8") +
                   " IS BEGIN NULL END;",
               session.get());
        },
        [&](const EOraError& e) {
          EXPECT_EQ(e.ErrorCode(), 24344);
          EXPECT_EQ(e.Message().rfind("ORA-24344", 0), 0u) << e.Message();
        }));
    EXPECT_EQ(session->GetLastErrorCode(), 24344);
    // A unit that compiles is a plain success.
    Exec("CREATE OR REPLACE PROCEDURE fine IS BEGIN NULL; END;", session.get());
  }
  // Both procedures exist as INVALID, so the error was raised after their creation and did not
  // undo it.
  EXPECT_EQ(Rows("SELECT object_name, status FROM user_objects WHERE object_name LIKE 'BROKEN%' ORDER BY 1"),
            (TRows{{"BROKEN_7", "INVALID"}, {"BROKEN_8", "INVALID"}}));
}

TEST_F(OCICommand, CyrillicTextRoundTrips) {
  // 37 characters but 65 bytes in UTF-8, so a length taken in the wrong unit shows up in the
  // checks below.
  const std::string text = "Привіт, світе! Ґанок, їжак, Съешь ещё";
  Exec("CREATE TABLE cyr (s VARCHAR2(60), l LONG)");
  auto insert = Command("INSERT INTO cyr VALUES (:s, :l)");
  Param(*insert, "s")->SetValue(text);
  Param(*insert, "s")->SetParamType(ptInput);
  Param(*insert, "l")->SetDataType(dtMemo);
  Param(*insert, "l")->SetParamType(ptInput);
  // The Cyrillic letters take 2 bytes each, so pieces of 7 bytes split some of them. They must be
  // joined as bytes, before any conversion.
  Param(*insert, "l")->GetBlob()->SetPieceSize(7);  // pieces cut inside characters
  Param(*insert, "l")->SetValue(text);
  insert->Execute(1);
  EXPECT_EQ(Rows("SELECT s, l FROM cyr"), (TRows{{text, text}}));
  EXPECT_EQ(Rows("SELECT LENGTH(s) FROM cyr"), (TRows{{std::to_string(Utf8Length(text))}}));

  auto block = Command("begin SELECT s, l INTO :s, :l FROM cyr; end;");
  Param(*block, "s")->SetDataType(dtString);
  // Room for 60 characters is 241 bytes, enough for the 65 of the text.
  Param(*block, "s")->SetSize(60);
  Param(*block, "s")->SetParamType(ptOutput);
  Param(*block, "l")->SetDataType(dtMemo);
  Param(*block, "l")->SetParamType(ptOutput);
  Param(*block, "l")->GetBlob()->SetPieceSize(5);
  block->Execute(1);
  EXPECT_EQ(Param(*block, "s")->GetAsString(1), text);
  EXPECT_EQ(Param(*block, "l")->GetBlob()->GetAsString(), text);

  Exec("CREATE OR REPLACE PROCEDURE greet IS\n  msg VARCHAR2(60) := '" + text + "';\nBEGIN\n  NULL;\nEND;");
  // The source view keeps the line end of each line, so the expected text ends in LF.
  EXPECT_EQ(Rows("SELECT text FROM user_source WHERE name = 'GREET' AND line = 2"),
            (TRows{{"  msg VARCHAR2(60) := '" + text + "';\n"}}));
}

TEST_F(OCICommand, RowIdOfTheChangedRow) {
  Exec("CREATE TABLE rid (n NUMBER)");
  auto insert = Command("INSERT INTO rid VALUES (1)");
  insert->SetProp(prRowIdAfterExecute, true);
  insert->Execute(1);
  std::string rowid = insert->GetLastRowId();
  // An extended ROWID is 18 characters in text form. The query after it proves that it names the
  // inserted row.
  EXPECT_EQ(rowid.size(), 18u) << rowid;
  EXPECT_EQ(Rows("SELECT n FROM rid WHERE ROWID = '" + rowid + "'"), (TRows{{"1"}}));
  // No row has n = 5, so the statement succeeds without a ROWID to report.
  auto none = Command("UPDATE rid SET n = 2 WHERE n = 5");
  none->SetProp(prRowIdAfterExecute, true);
  none->Execute(1);
  EXPECT_EQ(none->GetLastRowId(), "") << "no row changed";

  auto old = Logon("TEST", "TEST", "test", clOCI7);
  auto insert7 = Command("INSERT INTO rid VALUES (7)", old.get());
  insert7->SetProp(prRowIdAfterExecute, true);
  insert7->Execute(1);
  std::string rowid7 = insert7->GetLastRowId();
  EXPECT_EQ(rowid7.size(), 18u) << rowid7;
  EXPECT_EQ(Rows("SELECT n FROM rid WHERE ROWID = '" + rowid7 + "'"), (TRows{{"7"}}));
}

TEST_F(OCICommand, StatementsOverOci7) {
  auto old = Logon("TEST", "TEST", "test", clOCI7);
  Exec("CREATE TABLE o7 (id NUMBER, name VARCHAR2(10))", old.get());
  auto insert = Command("INSERT INTO o7 VALUES (:id, :name)", old.get());
  Param(*insert, "id")->SetValue(Array({1, 2}));
  // The first name sizes the elements at one character, 5 bytes; "б" is also one character, in 2
  // bytes, and fits.
  Param(*insert, "name")->SetValue(Array({"a", "б"}));
  insert->Execute(2);
  EXPECT_EQ(insert->GetRowsProcessed(), 2);
  auto query = Command("SELECT id, name FROM o7 ORDER BY id", old.get());
  query->Prepare();
  EXPECT_EQ(query->GetStatementKind(), skSelect);
  query->Execute(1);
  int32_t ids[4];
  // 41 bytes hold 10 characters of 4 bytes and the terminator, the same layout as a string
  // parameter of size 10.
  char names[4][41];
  int16_t ind1[4], ind2[4];
  TOCIFieldDesc id, name;
  id.FieldNo = 1;
  id.DataType = dtInt32;
  id.Size = 4;
  name.FieldNo = 2;
  name.DataType = dtString;
  name.Size = 41;
  query->DefineArrayField(id, ids, ind1, 4, 2);
  // Here the value distance is 41, the length of one row of names; the indicators still lie 2
  // bytes apart.
  query->DefineArrayField(name, names, ind2, 41, 2);
  // Four rows are asked for and two exist: the fetch returns 2 without an error and moves the
  // state to csFetched.
  EXPECT_EQ(query->Fetch(4), 2);
  EXPECT_EQ(query->GetCursorState(), csFetched);
  EXPECT_EQ(ids[1], 2);
  EXPECT_STREQ(names[1], "б");
  EXPECT_TRUE(RaisesWith<EOraError>(
      [&] { Exec("SELECT * FROM nowhere", old.get()); },
      [&](const EOraError& e) {
        EXPECT_EQ(e.ErrorCode(), 942);
        EXPECT_EQ(e.Message().rfind("ORA-00942", 0), 0u);
      }));
}

// The message is checked as well as the exception, so a case cannot pass by failing for some other
// reason.
TEST_F(OCICommand, MisuseIsReported) {
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {"no session", [] { TOCICommand c; c.SetSQL("SELECT 1 FROM dual"); c.Execute(1); }, "Session is not defined"},
      {"closed session",
       [] {
         TOCIConnection closed;
         TOCICommand c;
         c.SetConnection(&closed);
         c.SetSQL("SELECT 1 FROM dual");
         c.Prepare();
       },
       "Session is not connected"},
      {"fetch without a statement",
       [this] {
         auto c = Command("SELECT 1 FROM dual");
         c->Fetch(1);
       },
       "Cursor must be opened"},
      {"a type the layer does not bind",
       [this] {
         auto c = Command("SELECT :x FROM dual");
         // The parameter itself accepts this type, with no buffer and no object; the refusal comes
         // from the execute.
         Param(*c, "x")->SetDataType(dtLabel);
         c->Execute(1);
       },
       "Data type is not supported."},
      {"non-blocking on a session without thread safety",
       [this] {
         // Changes the fixture's shared session, which is why thread safety is switched on again
         // after the loop.
         db->SetProp(prThreadSafety, false);
         auto c = Command("SELECT 1 FROM dual");
         c->SetProp(prNonBlocking, true);
         c->Execute(1);
       },
       "Session must be Thread Safety"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_RAISES(Exception, c.action(), c.message);
  }
  db->SetProp(prThreadSafety, true);
  // A failing statement names the Oracle error; the command can run again.
  auto bad = Command("INSERT INTO nowhere VALUES (1)");
  EXPECT_TRUE(RaisesWith<EOraError>(
      [&] { bad->Execute(1); },
      [&](const EOraError& e) {
        EXPECT_EQ(e.ErrorCode(), 942);
        EXPECT_EQ(e.Message(), "ORA-00942: table or view does not exist");
      }));
  // A failed statement must not leave the cursor half open, or the second execute of the same
  // command below could not start afresh.
  EXPECT_EQ(bad->GetCursorState(), csInactive);
  Exec("CREATE TABLE nowhere (n NUMBER)");
  bad->Execute(1);
  EXPECT_EQ(bad->GetRowsProcessed(), 1);
}

TEST_F(OCICommand, ParseErrorOffsetPointsIntoTheOriginalText) {
  auto c = Command("  SELECT a\r\n FROM nowhere");
  EXPECT_THROW(c->Execute(1), EOraError);
  Variant offset;
  c->GetProp(prErrorOffset, offset);
  // Counted from the first character after the leading blanks, with the CR included: "SELECT a"
  // fills 0 to 7, CR LF 8 and 9, " FROM " 10 to 15, and the name starts at 16. In the sent text,
  // without the CR, it is at 15.
  EXPECT_EQ(offset.AsInteger(), 16) << "the table name, counted in the text as given";
}

TEST_F(OCICommand, RefCursorFromABlock) {
  Exec("CREATE TABLE src (n NUMBER)");
  Exec("INSERT INTO src VALUES (42)");
  auto block = Command("begin open :c for SELECT n FROM src; end;");
  TOraParamDesc* p = Param(*block, "c");
  // Creates the cursor object that the block's OPEN fills in.
  p->SetDataType(dtCursor);
  p->SetParamType(ptOutput);
  block->Execute(1);
  TOraCursor* cursor = p->GetCursor();
  ASSERT_NE(cursor, nullptr);
  // The block has already opened the query, so the reader goes straight to define and fetch
  // without an execute.
  EXPECT_EQ(cursor->State, csExecuted);
  TOCICommand reader;
  reader.SetConnection(db.get());
  // The reader takes a reference instead of a copy, so both see the same state and handle.
  reader.SetCursor(cursor);
  EXPECT_TRUE(reader.ReturnsRows());
  EXPECT_EQ(cursor->RefCount(), 2) << "shared by the parameter and the reader";
  int32_t value = 0;
  int16_t indicator = 0;
  TOCIFieldDesc field;
  field.FieldNo = 1;
  field.DataType = dtInt32;
  field.Size = 4;
  reader.DefineField(field, &value, &indicator);
  EXPECT_EQ(reader.Fetch(1), 1);
  EXPECT_EQ(value, 42);
}

} // namespace

namespace {

TEST_F(OCICommand, ScrollableCursorsFetchInAnyDirection) {
  Exec("CREATE TABLE five (n NUMBER)");
  for (int i = 1; i <= 5; ++i) Exec("INSERT INTO five VALUES (" + std::to_string(i) + ")");
  auto query = Command("SELECT n FROM five ORDER BY n");
  // Set before Prepare and Execute, so the statement is opened as scrollable from the start.
  query->SetProp(prScrollableCursor, true);
  query->Prepare();
  query->Execute(1);
  int32_t value = 0;
  int16_t indicator = 0;
  TOCIFieldDesc field;
  field.FieldNo = 1;
  field.DataType = dtInt32;
  field.Size = 4;
  query->DefineField(field, &value, &indicator);
  // Goes from the last row, 5, to row 2 by its number, then one back to 1. The position is kept
  // between the calls.
  EXPECT_EQ(query->Fetch(1, OCI_FETCH_LAST), 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(query->Fetch(1, OCI_FETCH_ABSOLUTE, 2), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(query->Fetch(1, OCI_FETCH_PRIOR), 1);
  EXPECT_EQ(value, 1);
  // Steps before the first row. On a forward cursor running out of rows means csFetched; here the
  // cursor has to stay usable.
  query->Fetch(1, OCI_FETCH_PRIOR);
  EXPECT_NE(query->GetCursorState(), csFetched) << "a scrollable cursor stays open at either end";
}

TEST_F(OCICommand, LongValuesHaveNoArrayForm) {
  Exec("CREATE TABLE longs (txt LONG)");
  auto insert = Command("INSERT INTO longs VALUES (:t)");
  Param(*insert, "t")->SetDataType(dtMemo);
  Param(*insert, "t")->SetValue("x");
  // A parameter holds one LONG object for the whole table, so two iterations cannot each have a
  // value.
  EXPECT_RAISES(Exception, insert->Execute(2), "Data type is not supported.");
}

// The tests over a client build of another version: the server and the
// session start again over it, and the installed client is back afterwards.
class OCICommandOverClient : public OraTest {
protected:
  void UseClient(const std::string& version) {
    // The session goes before the server, and both before the client they were opened through. The
    // copy comes after the reset, because Windows does not overwrite a DLL that is loaded.
    db.reset();
    server.reset();
    ResetOCIClient();
    std::string bin = home / "BIN";
    ForceDirectories(bin);
    std::string variant = std::string(TARNEL_OCI_VARIANTS_DIR "\\") + version + "\\oci.dll";
    // The folder comes from a macro that may contain forward slashes; the path is brought to one
    // form.
    for (char& ch : variant)
      if (ch == '/') ch = '\\';
    // FALSE lets the copy replace the DLL of the previous version when a test loops over several.
    ASSERT_TRUE(CopyFileW(Utf8ToWide(variant).c_str(), Utf8ToWide(bin + "\\oci.dll").c_str(), FALSE));
    // Set after the reset and before SetUp, so the new session is opened through the copied
    // client.
    OCIClient().ClientLibraryPath = bin + "\\oci.dll";
    OraTest::SetUp();
  }
  void TearDown() override {
    // The session closes while its client is still there; only then is the client reset, so later
    // tests do not inherit this one.
    OraTest::TearDown();
    ResetOCIClient();
  }
  TTempFolder home;
};

// Clients before 9.x have no OCIRowidToChar: the ROWID is read from the
// descriptor in the form of the client's generation.
TEST_F(OCICommandOverClient, RowIdsOfEveryClientGeneration) {
  struct Case {
    const char* version;
    uint8_t level;
  } cases[] = {{"8.0.4.0.0", 2}, {"8.1.7.0.0", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    UseClient(c.version);
    EXPECT_EQ(OCIClient().ClientVersionLevel, c.level);
    // Confirms that the client really has no such export, so the ROWID has to come from the
    // descriptor.
    EXPECT_EQ(GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "OCIRowidToChar"), nullptr);
    Exec("CREATE TABLE rid (n NUMBER)");
    // A second row makes the final query meaningful: a ROWID of the wrong row would return 0.
    Exec("INSERT INTO rid VALUES (0)");
    auto insert = Command("INSERT INTO rid VALUES (1)");
    insert->SetProp(prRowIdAfterExecute, true);
    insert->Execute(1);
    const std::string rowid = insert->GetLastRowId();
    EXPECT_EQ(rowid.size(), 18u);
    EXPECT_EQ(Rows("SELECT n FROM rid WHERE ROWID = '" + rowid + "'"), (TRows{{"1"}}));
  }
}

// Fails reading the ROWID after the statement has run.
struct TRowIdReadFails {
  static inline decltype(OCI.OCIAttrGet) Real = nullptr;
  // Stands in for the client function and fails for the ROWID attribute alone, so the other reads
  // of the execute go through.
  static sword Call(const dvoid* handle, ub4 type, dvoid* value, ub4* size, ub4 attribute, OCIError* err) {
    if (attribute == OCI_ATTR_ROWID) return OCI_INVALID_HANDLE;
    return Real(handle, type, value, size, attribute, err);
  }
};

TEST_F(OCICommand, ARowIdThatCannotBeReadLeavesTheStatementDone) {
  Exec("CREATE TABLE rid (n NUMBER)");
  auto insert = Command("INSERT INTO rid VALUES (1)");
  insert->SetProp(prRowIdAfterExecute, true);
  // Saved before the swap, since Call forwards to it.
  TRowIdReadFails::Real = OCI.OCIAttrGet;
  OCI.OCIAttrGet = &TRowIdReadFails::Call;
  EXPECT_NO_THROW(insert->Execute(1));
  // Put back before the session is used again. EXPECT_NO_THROW does not leave the test on failure,
  // so this line is reached.
  OCI.OCIAttrGet = TRowIdReadFails::Real;
  EXPECT_EQ(insert->GetLastRowId(), "");
  // Committed as any statement of an auto-committing session.
  auto other = Logon("TEST", "TEST");
  // A second session sees the row only if it was committed, so the failed read did not stop the
  // commit.
  EXPECT_EQ(Rows("SELECT n FROM rid", 10, other.get()), (TRows{{"1"}}));
}

// Records the attributes set on statement handles.
struct TStatementAttributes {
  static inline decltype(OCI.OCIAttrSet) Real = nullptr;
  static inline std::vector<ub4> Set;
  static sword Call(dvoid* handle, ub4 type, dvoid* value, ub4 size, ub4 attribute, OCIError* err) {
    // Other handle types pass through unrecorded, so the list holds only what Prepare sets on the
    // statement.
    if (type == OCI_HTYPE_STMT) Set.push_back(attribute);
    return Real(handle, type, value, size, attribute, err);
  }
};

TEST_F(OCICommandOverClient, PrefetchIsSwitchedOffExceptUnder816) {
  struct Case {
    const char* version;
    std::vector<ub4> attributes;
  } cases[] = {{"8.1.6.0.0", {}}, {"8.1.7.0.0", {OCI_ATTR_PREFETCH_ROWS, OCI_ATTR_PREFETCH_MEMORY}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    UseClient(c.version);
    // The list is static and would carry over the attributes of the previous version.
    TStatementAttributes::Set.clear();
    // Taken after UseClient, so Real is the function of the client under test.
    TStatementAttributes::Real = OCI.OCIAttrSet;
    OCI.OCIAttrSet = &TStatementAttributes::Call;
    auto query = Command("SELECT 1 FROM dual");
    query->Prepare();
    OCI.OCIAttrSet = TStatementAttributes::Real;
    // Compares the order too: rows before memory. Under 8.1.6 neither attribute may be set.
    EXPECT_EQ(TStatementAttributes::Set, c.attributes);
  }
}

TEST_F(OCICommand, SysdbaLogon) {
  auto sys = std::make_unique<TOCIConnection>();
  sys->SetUsername("SYS");
  sys->SetPassword("change_on_install");
  sys->SetServer("test");
  // The connect mode has to be set before Connect, which logs on with it.
  sys->SetProp(prConnectMode, static_cast<int>(cmSysDBA));
  sys->Connect("");
  EXPECT_EQ(Rows("SELECT USER FROM dual", 10, sys.get()), (TRows{{"SYS"}}));
}

} // namespace

namespace {

// These mistakes pass the library's own checks and are reported as Oracle errors, unlike the plain
// exceptions of MisuseIsReported.
TEST_F(OCICommand, WrongStatesAndUnknownParametersAreOracleErrors) {
  struct Case {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"fetch before the execute",
       [this] {
         auto c = Command("SELECT 1 FROM dual");
         c->Prepare();
         int32_t v = 0;
         int16_t ind = 0;
         TOCIFieldDesc f;
         f.FieldNo = 1;
         f.DataType = dtInt32;
         f.Size = 4;
         // The define is valid, so the missing execute is the one thing wrong with this case.
         c->DefineField(f, &v, &ind);
         c->Fetch(1);
       }},
      {"a parameter the statement does not name",
       [this] {
         auto c = Command("");
         // With scanning off, the text does not rebuild the list, and the added parameter is the
         // only one when the statement is bound.
         c->SetProp(prScanParams, false);
         c->SetSQL("SELECT 1 FROM dual");
         auto* p = static_cast<TOraParamDesc*>(c->AddParam());
         p->SetName("nowhere");
         p->SetValue(1);
         c->Execute(1);
       }},
      {"a statement that is no SQL", [this] { Exec("SELEKT 1 FROM dual"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesWith<EOraError>(c.action, [](const EOraError& e) {
      // The number differs from case to case, so only a positive code and the ORA- prefix are
      // required.
      EXPECT_GT(e.ErrorCode(), 0);
      EXPECT_EQ(e.Message().rfind("ORA-", 0), 0u) << e.Message();
    }));
  }
  // The session is still usable afterwards.
  EXPECT_EQ(Rows("SELECT 1 FROM dual"), (TRows{{"1"}}));
}

} // namespace
