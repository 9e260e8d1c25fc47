// The rest of a 9.2 client's entry points: LOBs opened and closed, chunk
// sizes and appends, date-time and interval arithmetic, the thread package,
// logons that make their own handles, session and connection pools, the
// language facts and forgetting a transaction.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ocitest.h"

namespace {

// The pointer type and the looked-up name both come from one token, so a call through the pointer
// is checked against the header's declaration and the two can't drift apart.
#define OCI_ENTRY(name) Entry<decltype(&name)>(#name)

const OraText* T(const char* s) { return reinterpret_cast<const OraText*>(s); }

// A program that looks an entry point up must find it: none may be missing.
TEST(ClientCalls, EveryEntryPointAProgramLooksUpIsExported) {
  const char* names[] = {
      "OCILobOpen", "OCILobClose", "OCILobIsOpen", "OCILobGetChunkSize", "OCILobLocatorAssign",
      "OCILobWriteAppend", "OCILobFileCloseAll", "OCIDateTimeSysTimeStamp", "OCIDateTimeConvert",
      "OCIDateTimeSubtract", "OCIDateTimeIntervalAdd", "OCIDateTimeIntervalSub", "OCIIntervalAdd",
      "OCIIntervalSubtract", "OCIIntervalMultiply", "OCIIntervalDivide", "OCIIntervalToNumber",
      "OCIThreadProcessInit", "OCIThreadInit", "OCIThreadTerm", "OCIThreadIsMulti", "OCIThreadMutexInit",
      "OCIThreadMutexDestroy", "OCIThreadMutexAcquire", "OCIThreadMutexRelease", "OCIThreadKeyInit",
      "OCIThreadKeyDestroy", "OCIThreadKeyGet", "OCIThreadKeySet", "OCIThreadIdInit", "OCIThreadIdDestroy",
      "OCIThreadIdSet", "OCIThreadIdSetNull", "OCIThreadIdGet", "OCIThreadIdSame", "OCIThreadIdNull",
      "OCIThreadHndInit", "OCIThreadHndDestroy", "OCIThreadCreate", "OCIThreadJoin", "OCIThreadClose",
      "OCIThreadHandleGet", "OCIIterCreate", "OCIIterDelete", "OCIIterInit", "OCIIterGetCurrent", "OCIIterNext",
      "OCIIterPrev", "OCILogon", "OCILogon2", "OCILogoff", "OCIConnectionPoolCreate", "OCIConnectionPoolDestroy",
      "OCISessionPoolCreate", "OCISessionPoolDestroy", "OCISessionGet", "OCISessionRelease", "OCIParamSet",
      "OCIRawAllocSize", "OCIRawResize", "OCIRefHexSize", "OCINlsGetInfo", "OCITransForget"};
  // The signature is a placeholder: the pointers are only compared with null and must not be
  // called through this type. EXPECT_NE lets the loop run on, so one run lists all the missing
  // names.
  for (const char* name : names) EXPECT_NE(Entry<void (*)()>(name), nullptr) << name;
}

// The user the session of `svc` runs as, through a query on it.
std::string UserOf(OCIEnv* env, OCIError* err, OCISvcCtx* svc) {
  // The outcome rests on the execute status: a failure gives "<failed>", which matches no expected
  // user, so callers can compare the result directly.
  const OciApi& oci = Oci();
  OCIStmt* stmt = nullptr;
  oci.HandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
  const char* sql = "SELECT USER FROM DUAL";
  oci.StmtPrepare(stmt, err, T(sql), static_cast<ub4>(std::strlen(sql)), OCI_NTV_SYNTAX, OCI_DEFAULT);
  char user[64] = {};
  OCIDefine* d = nullptr;
  // The define has to come before the execute, which fetches the one row itself because its
  // iteration count is 1. SQLT_STR ends the text with a null, and the buffer is a local array, so
  // it can still be read after the statement handle is freed.
  oci.DefineByPos(stmt, &d, err, 1, user, sizeof user, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
  sword status = oci.StmtExecute(svc, stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  oci.HandleFree(stmt, OCI_HTYPE_STMT);
  return status == OCI_SUCCESS ? user : "<failed>";
}

// Tests pass db->err to the entry points and then ask here for the message or number. Ask straight
// after the call under test, since a later failure on the same handle replaces what it holds.
class ClientCallsTest : public OciTest {
protected:
  std::string Error() const { return db->Error(); }
  sb4 Code() const { return db->ErrorCode(); }
};

// --- LOBs -----------------------------------------------------------------------

class LobOpening : public ClientCallsTest {
protected:
  void SetUp() override {
    ClientCallsTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE docs (id NUMBER, body CLOB, pic BLOB)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (1, 'abc', HEXTORAW('0102'))"), OCI_SUCCESS) << db->Error();
    // Committing makes the row permanent before a test begins, so the FOR UPDATE in Select opens a
    // transaction of its own.
    ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  }

  // Fetches a locator for row 1 and locks the row, because writing through a table's LOB locator
  // needs the row locked. The descriptor must exist before the define, which receives the address
  // of the locator pointer rather than a data buffer.
  OCILobLocator* Select(const char* column) {
    const OciApi& oci = Oci();
    void* p = nullptr;
    oci.DescriptorAlloc(db->env, &p, OCI_DTYPE_LOB, 0, nullptr);
    auto* lob = static_cast<OCILobLocator*>(p);
    OCIStmt* stmt = db->Prepare(std::string("SELECT ") + column + " FROM docs WHERE id = 1 FOR UPDATE");
    OCIDefine* d = nullptr;
    // strcmp gives 0 only for exactly "pic", which then becomes a BLOB. Any other text, "PIC"
    // included, is defined as a CLOB.
    oci.DefineByPos(stmt, &d, db->err, 1, &lob, sizeof lob, std::strcmp(column, "pic") ? SQLT_CLOB : SQLT_BLOB,
                    nullptr, nullptr, nullptr, OCI_DEFAULT);
    EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << Error();
    return lob;
  }

  // Reads from offset 1, the first position of a LOB. The amount goes in as 0, naming no limit of
  // its own, and comes back as what was read, which sets the length of the result. The texts in
  // these tests stay far below the 256 bytes of the buffer.
  std::string Read(OCILobLocator* lob) {
    char buffer[256] = {};
    ub4 amount = 0;
    Oci().LobRead(db->svc, db->err, lob, &amount, 1, buffer, sizeof buffer, nullptr, nullptr, 0, SQLCS_IMPLICIT);
    return std::string(buffer, amount);
  }
};

TEST_F(LobOpening, OpenedReadOnlyRefusesWritesUntilClosed) {
  auto open = OCI_ENTRY(OCILobOpen);
  auto close = OCI_ENTRY(OCILobClose);
  auto isOpen = OCI_ENTRY(OCILobIsOpen);
  OCILobLocator* body = Select("body");
  // Starting at 1 shows that the call really writes its answer, since a flag left untouched would
  // fail the check below.
  boolean flag = 1;
  ASSERT_EQ(isOpen(db->svc, db->err, body, &flag), OCI_SUCCESS) << Error();
  EXPECT_FALSE(flag);
  // Closing a LOB that was not opened is an error, not a quiet success.
  EXPECT_EQ(close(db->svc, db->err, body), OCI_ERROR);
  EXPECT_EQ(Code(), 22289);

  ASSERT_EQ(open(db->svc, db->err, body, OCI_LOB_READONLY), OCI_SUCCESS) << Error();
  isOpen(db->svc, db->err, body, &flag);
  EXPECT_TRUE(flag);
  // A second open is refused even though it asks for a different mode. The LOB has to be closed
  // before its mode can change, as the later part of the test does.
  EXPECT_EQ(open(db->svc, db->err, body, OCI_LOB_READWRITE), OCI_ERROR);
  EXPECT_EQ(Code(), 22293);
  ub4 amount = 1;
  char x[] = "X";
  EXPECT_EQ(Oci().LobWrite(db->svc, db->err, body, &amount, 1, x, 1, OCI_ONE_PIECE, nullptr, nullptr, 0,
                           SQLCS_IMPLICIT),
            OCI_ERROR);
  EXPECT_EQ(Code(), 22294);
  EXPECT_EQ(Oci().LobTrim(db->svc, db->err, body, 1), OCI_ERROR);
  // Reading is still allowed in read-only mode, and the unchanged text proves that neither the
  // refused write nor the refused trim had touched the data.
  EXPECT_EQ(Read(body), "abc");

  ASSERT_EQ(close(db->svc, db->err, body), OCI_SUCCESS) << Error();
  ASSERT_EQ(open(db->svc, db->err, body, OCI_LOB_READWRITE), OCI_SUCCESS) << Error();
  // The amount is both input and output, so it is set again instead of trusting what the refused
  // write left in it. Writing one character at offset 1 replaces the first letter and keeps the
  // length: "abc" becomes "Xbc".
  amount = 1;
  ASSERT_EQ(Oci().LobWrite(db->svc, db->err, body, &amount, 1, x, 1, OCI_ONE_PIECE, nullptr, nullptr, 0,
                           SQLCS_IMPLICIT),
            OCI_SUCCESS)
      << Error();
  ASSERT_EQ(close(db->svc, db->err, body), OCI_SUCCESS);
  EXPECT_EQ(Read(body), "Xbc");
  // The LOB is closed at this point, so the error can only be about the unknown mode 7 and not
  // about a LOB that is already open.
  EXPECT_EQ(open(db->svc, db->err, body, 7), OCI_ERROR);
  EXPECT_EQ(Code(), 24801);
}

TEST_F(LobOpening, AppendsChunkSizesAndLocatorCopies) {
  auto append = OCI_ENTRY(OCILobWriteAppend);
  auto chunk = OCI_ENTRY(OCILobGetChunkSize);
  auto assign = OCI_ENTRY(OCILobLocatorAssign);
  OCILobLocator* body = Select("body");
  OCILobLocator* pic = Select("pic");
  ub4 size = 0;
  // The BLOB and the CLOB have different chunk sizes: the CLOB's 4066 is half of the BLOB's 8132.
  // A caller must ask for the locator it is going to write.
  ASSERT_EQ(chunk(db->svc, db->err, pic, &size), OCI_SUCCESS) << Error();
  EXPECT_EQ(size, 8132u);
  ASSERT_EQ(chunk(db->svc, db->err, body, &size), OCI_SUCCESS);
  EXPECT_EQ(size, 4066u);

  // One piece, then three pieces, each at the end.
  char def[] = "def";
  ub4 amount = 3;
  ASSERT_EQ(append(db->svc, db->err, body, &amount, def, 3, OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
            OCI_SUCCESS)
      << Error();
  EXPECT_EQ(Read(body), "abcdef");
  const char* pieces[] = {"gh", "ij", "k"};
  ub1 kinds[] = {OCI_FIRST_PIECE, OCI_NEXT_PIECE, OCI_LAST_PIECE};
  // An amount of 0 leaves the total open, so the piece kind alone tells the library when the data
  // ends. The first two calls answer OCI_NEED_DATA and the last one OCI_SUCCESS. "gh", "ij" and
  // "k" then follow "abcdef" in that order.
  for (int i = 0; i < 3; ++i) {
    amount = 0;
    sword status = append(db->svc, db->err, body, &amount, const_cast<char*>(pieces[i]),
                          static_cast<ub4>(std::strlen(pieces[i])), kinds[i], nullptr, nullptr, 0, SQLCS_IMPLICIT);
    EXPECT_EQ(status, i < 2 ? OCI_NEED_DATA : OCI_SUCCESS) << i << ": " << Error();
  }
  EXPECT_EQ(Read(body), "abcdefghijk");

  // A temporary LOB's copy is a LOB of its own.
  void* p = nullptr;
  Oci().DescriptorAlloc(db->env, &p, OCI_DTYPE_LOB, 0, nullptr);
  auto* temp = static_cast<OCILobLocator*>(p);
  ASSERT_EQ(Oci().LobCreateTemporary(db->svc, db->err, temp, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, FALSE,
                                     OCI_DURATION_SESSION),
            OCI_SUCCESS);
  amount = 2;
  char xy[] = "xy";
  append(db->svc, db->err, temp, &amount, xy, 2, OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT);
  OCILobLocator* copy = nullptr;
  // The target pointer is null, so the assignment has to make the locator as well. Appending "z"
  // through the copy then shows that the content is separate too: the source stays "xy" while the
  // copy reads "xyz".
  ASSERT_EQ(assign(db->svc, db->err, temp, &copy), OCI_SUCCESS) << Error();
  amount = 1;
  char z[] = "z";
  append(db->svc, db->err, copy, &amount, z, 1, OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT);
  EXPECT_EQ(Read(temp), "xy");
  EXPECT_EQ(Read(copy), "xyz");
}

TEST_F(LobOpening, FileCloseAllClosesEveryOpenFile) {
  // The folder is made inside the server's own folder because the directory object created below
  // names the relative path 'files'.
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  server->WriteFile(L"files\\a.txt", "A");
  {
    // Creating the directory and granting READ on it is done as SYS. The test user needs that
    // grant before it can open a file there.
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE DIRECTORY here AS 'files'"), OCI_SUCCESS) << sys.Error();
    ASSERT_EQ(sys.Exec("GRANT READ ON DIRECTORY here TO test"), OCI_SUCCESS) << sys.Error();
  }
  std::vector<OCILobLocator*> files;
  // The same file is opened twice through two locators, so closing has to reach both of them and
  // not just one per file name.
  for (const char* name : {"a.txt", "a.txt"}) {
    OCILobLocator* file = nullptr;
    // The locator pointer is null and is filled in by this call. Lengths are given without a
    // terminator: 4 for HERE, 5 for a.txt.
    ASSERT_EQ(Oci().LobFileSetName(db->env, db->err, &file, T("HERE"), 4, T(name), 5), OCI_SUCCESS) << Error();
    ASSERT_EQ(Oci().LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY), OCI_SUCCESS) << Error();
    files.push_back(file);
  }
  ASSERT_EQ(OCI_ENTRY(OCILobFileCloseAll)(db->svc, db->err), OCI_SUCCESS) << Error();
  for (OCILobLocator* file : files) {
    // Set to 1 before the question, so that only an answer written by the library can make the
    // check pass.
    boolean open = 1;
    Oci().LobFileIsOpen(db->svc, db->err, file, &open);
    EXPECT_FALSE(open);
  }
}

// --- date-time and interval arithmetic ----------------------------------------

class IntervalArithmetic : public ClientCallsTest {
protected:
  // Returns an untyped descriptor. The caller casts it to the class that fits the type code,
  // OCIDateTime for the time stamp codes and OCIInterval for the interval codes, and nothing
  // checks that the two agree.
  void* New(ub4 type) {
    void* p = nullptr;
    Oci().DescriptorAlloc(db->env, &p, type, 0, nullptr);
    return p;
  }
  // The format ends in FF, yet texts without a fraction, such as "2024-01-01 00:00:00", must parse
  // as well, since several cases leave it out. A text that fails to parse is reported here, next
  // to its cause, rather than as a puzzling result later.
  OCIDateTime* Stamp(const char* text) {
    auto* d = static_cast<OCIDateTime*>(New(OCI_DTYPE_TIMESTAMP));
    const char* fmt = "YYYY-MM-DD HH24:MI:SS.FF";
    EXPECT_EQ(Oci().DateTimeFromText(db->env, db->err, T(text), std::strlen(text), T(fmt),
                                     static_cast<ub1>(std::strlen(fmt)), nullptr, 0, d),
              OCI_SUCCESS)
        << text << ": " << Error();
    return d;
  }
  std::string Text(OCIDateTime* d) {
    char buffer[64];
    // The size goes in as the room in the buffer and comes back as the length written, which is
    // what the string is built from. FF3 fixes three fraction digits, so whole seconds print as
    // ".000".
    ub4 size = sizeof buffer;
    const char* fmt = "YYYY-MM-DD HH24:MI:SS.FF3";
    Oci().DateTimeToText(db->env, db->err, d, T(fmt), static_cast<ub1>(std::strlen(fmt)), 3, nullptr, 0, &size,
                         reinterpret_cast<OraText*>(buffer));
    return std::string(buffer, size);
  }
  // The flag picks the descriptor kind, and the text must suit it: "+1-2" is one year and two
  // months, "+1 12:00:00" is one day and twelve hours.
  OCIInterval* Interval(bool yearMonth, const char* text) {
    auto* i = static_cast<OCIInterval*>(New(yearMonth ? OCI_DTYPE_INTERVAL_YM : OCI_DTYPE_INTERVAL_DS));
    EXPECT_EQ(Oci().IntervalFromText(db->env, db->err, T(text), std::strlen(text), i), OCI_SUCCESS) << text;
    return i;
  }
  std::string Text(OCIInterval* i) {
    char buffer[64];
    size_t size = 0;
    // Two leading digits and three fraction digits are asked for, which gives the fixed shapes the
    // tests compare: "+01 00:00:00.750" for days, "+00-04" for months.
    Oci().IntervalToText(db->env, db->err, i, 2, 3, reinterpret_cast<OraText*>(buffer), sizeof buffer, &size);
    return std::string(buffer, size);
  }
  // Builds the factors and divisors for the interval tests. TM9 is the shortest plain form of a
  // number, and 3 is the length of that format, not a number of digits.
  OCINumber Number(const char* text) {
    OCINumber n{};
    Oci().NumberFromText(db->err, T(text), static_cast<ub4>(std::strlen(text)), T("TM9"), 3, nullptr, 0, &n);
    return n;
  }
  std::string Text(const OCINumber& n) {
    char buffer[64];
    ub4 size = sizeof buffer;
    Oci().NumberToText(db->err, &n, T("TM9"), 3, nullptr, 0, &size, reinterpret_cast<OraText*>(buffer));
    return std::string(buffer, size);
  }
};

TEST_F(IntervalArithmetic, TimeStampsMoveByIntervalsAndSubtract) {
  auto add = OCI_ENTRY(OCIDateTimeIntervalAdd);
  auto sub = OCI_ENTRY(OCIDateTimeIntervalSub);
  struct Case {
    const char* name;
    const char* stamp;
    bool yearMonth;
    const char* interval;
    bool subtract;
    const char* expected;  // nullptr: fails with `code`
    sb4 code;
  } cases[] = {
      {"days and seconds", "2024-02-28 23:59:59.500", false, "+1 00:00:00.750", false, "2024-03-01 00:00:00.250", 0},
      {"back over a year", "2024-01-01 00:00:00", false, "+0 00:00:01", true, "2023-12-31 23:59:59.000", 0},
      {"months keep the day", "2024-02-28 10:00:00", true, "+0-1", false, "2024-03-28 10:00:00.000", 0},
      {"a year back", "2024-02-29 10:00:00", true, "+1-0", true, nullptr, 1839},
      {"a day the month lacks", "2024-01-31 00:00:00", true, "+0-1", false, nullptr, 1839},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIDateTime* result = static_cast<OCIDateTime*>(New(OCI_DTYPE_TIMESTAMP));
    OCIInterval* amount = Interval(c.yearMonth, c.interval);
    // Both entry points take the same arguments in the same order, so the flag only has to choose
    // between the pointers.
    sword status = (c.subtract ? sub : add)(db->env, db->err, Stamp(c.stamp), amount, result);
    if (!c.expected) {
      EXPECT_EQ(status, OCI_ERROR);
      EXPECT_EQ(Code(), c.code);
      continue;
    }
    ASSERT_EQ(status, OCI_SUCCESS) << Error();
    EXPECT_EQ(Text(result), c.expected);
  }

  auto subtract = OCI_ENTRY(OCIDateTimeSubtract);
  OCIInterval* difference = static_cast<OCIInterval*>(New(OCI_DTYPE_INTERVAL_DS));
  // The first stamp minus the second. From 23:59:59.500 on February 28 to 00:00:00.250 on March 1
  // is one day, because of the 29th, and 0.750 s.
  ASSERT_EQ(subtract(db->env, db->err, Stamp("2024-03-01 00:00:00.250"), Stamp("2024-02-28 23:59:59.500"),
                     difference),
            OCI_SUCCESS)
      << Error();
  EXPECT_EQ(Text(difference), "+01 00:00:00.750");
  // With the earlier stamp first the sign turns negative. February 28 to March 1 is two days in
  // the leap year 2024, hence -02.
  ASSERT_EQ(subtract(db->env, db->err, Stamp("2024-02-28 00:00:00"), Stamp("2024-03-01 00:00:00"), difference),
            OCI_SUCCESS);
  EXPECT_EQ(Text(difference), "-02 00:00:00.000");
  OCIInterval* months = static_cast<OCIInterval*>(New(OCI_DTYPE_INTERVAL_YM));
  // The kind of the result descriptor matters: the two stamps that just gave -02 days fail when
  // the result is a year-month interval.
  EXPECT_EQ(subtract(db->env, db->err, Stamp("2024-02-28 00:00:00"), Stamp("2024-03-01 00:00:00"), months),
            OCI_ERROR);

  auto now = OCI_ENTRY(OCIDateTimeSysTimeStamp);
  OCIDateTime* stamp = static_cast<OCIDateTime*>(New(OCI_DTYPE_TIMESTAMP_TZ));
  ASSERT_EQ(now(db->env, db->err, stamp), OCI_SUCCESS) << Error();
  sb2 year = 0;
  ub1 month = 0, day = 0;
  Oci().DateTimeGetDate(db->env, db->err, stamp, &year, &month, &day);
  // The clock gives a different value on every run, so only a lower bound on the year is checked.
  EXPECT_GE(year, 2024);
}

TEST_F(IntervalArithmetic, IntervalsAddScaleAndTurnIntoNumbers) {
  auto add = OCI_ENTRY(OCIIntervalAdd);
  auto subtract = OCI_ENTRY(OCIIntervalSubtract);
  auto multiply = OCI_ENTRY(OCIIntervalMultiply);
  auto divide = OCI_ENTRY(OCIIntervalDivide);
  auto toNumber = OCI_ENTRY(OCIIntervalToNumber);
  OCIInterval* ds = static_cast<OCIInterval*>(New(OCI_DTYPE_INTERVAL_DS));
  OCIInterval* ym = static_cast<OCIInterval*>(New(OCI_DTYPE_INTERVAL_YM));

  // One and a half days plus 12 hours and half a second carries into the day field: two days and
  // 0.5 s.
  ASSERT_EQ(add(db->env, db->err, Interval(false, "+1 12:00:00"), Interval(false, "+0 12:00:00.5"), ds), OCI_SUCCESS)
      << Error();
  EXPECT_EQ(Text(ds), "+02 00:00:00.500");
  // Year-month values are worked out in months: 1-2 is 14 and 2-0 is 24, so the difference is -10
  // months, printed "-00-10".
  ASSERT_EQ(subtract(db->env, db->err, Interval(true, "+1-2"), Interval(true, "+2-0"), ym), OCI_SUCCESS);
  EXPECT_EQ(Text(ym), "-00-10");
  OCINumber factor = Number("1.5");
  // Scaling carries across fields too: 1.5 times one day is 36 hours, or one day and 12 hours.
  // Below, a year divided by 3 is 12 / 3 = 4 months.
  ASSERT_EQ(multiply(db->env, db->err, Interval(false, "+1 00:00:00"), &factor, ds), OCI_SUCCESS) << Error();
  EXPECT_EQ(Text(ds), "+01 12:00:00.000");
  OCINumber three = Number("3");
  ASSERT_EQ(divide(db->env, db->err, Interval(true, "+1-0"), &three, ym), OCI_SUCCESS);
  EXPECT_EQ(Text(ym), "+00-04");

  OCINumber n{};
  // The unit depends on the kind. A year-month interval turns into years, 18 months / 12 = 1.5,
  // and a day-second interval into days, 6 hours / 24 = .25. TM9 prints no zero before the decimal
  // point.
  ASSERT_EQ(toNumber(db->env, db->err, Interval(true, "+1-6"), &n), OCI_SUCCESS) << Error();
  EXPECT_EQ(Text(n), "1.5");
  ASSERT_EQ(toNumber(db->env, db->err, Interval(false, "+0 06:00:00"), &n), OCI_SUCCESS);
  EXPECT_EQ(Text(n), ".25");

  // Mixed kinds and a zero divisor are refused; the result stays.
  EXPECT_EQ(add(db->env, db->err, Interval(true, "+1-0"), Interval(false, "+1 00:00:00"), ym), OCI_ERROR);
  EXPECT_EQ(Code(), 1870);
  OCINumber zero = Number("0");
  EXPECT_EQ(divide(db->env, db->err, Interval(true, "+1-0"), &zero, ym), OCI_ERROR);
  EXPECT_EQ(Code(), 1476);
  // This is still the quotient of the year divided by 3 above: neither of the two refused calls
  // has written to ym.
  EXPECT_EQ(Text(ym), "+00-04");
}

// --- the thread package -------------------------------------------------------

struct Shared {
  // One instance is shared by the test and its four workers. The handles are set up before the
  // first thread starts and destroyed only after the last one has been joined.
  OCIEnv* env;
  OCIError* err;
  OCIThreadMutex* mutex;
  OCIThreadKey* key;
  // The workers touch this only while holding the mutex. Its address also serves as each worker's
  // key value, because it is sure not to be null.
  long counter;
};

// Atomic because the key's destructor may run on several ending threads at once, without the
// mutex.
std::atomic<int> destroyedValues{0};
void CountDestroyed(dvoid* value) {
  if (value) ++destroyedValues;
}

void Work(dvoid* p) {
  auto* s = static_cast<Shared*>(p);
  auto acquire = OCI_ENTRY(OCIThreadMutexAcquire);
  auto release = OCI_ENTRY(OCIThreadMutexRelease);
  // Stores a value in this thread's own slot of the key. CountDestroyed skips null, so a worker
  // that set nothing would be missing from the count of 4.
  OCI_ENTRY(OCIThreadKeySet)(s->env, s->err, s->key, &s->counter);
  for (int i = 0; i < 2000; ++i) {
    acquire(s->env, s->err, s->mutex);
    // The read and the write are kept apart on purpose, with Sleep(0) between them offering the
    // processor to another thread. If the mutex let two threads in, both could read the same
    // value, say 10, and both store 11, and the total would fall short of 8000.
    long v = s->counter;
    Sleep(0);
    s->counter = v + 1;
    release(s->env, s->err, s->mutex);
  }
}

TEST_F(ClientCallsTest, ThreadsShareAMutexAndKeysEndWithTheirThreads) {
  OCIError* err = db->err;
  OCIEnv* env = db->env;
  Shared shared{env, err, nullptr, nullptr, 0};
  ASSERT_EQ(OCI_ENTRY(OCIThreadInit)(env, err), OCI_SUCCESS);
  EXPECT_TRUE(OCI_ENTRY(OCIThreadIsMulti)());
  ASSERT_EQ(OCI_ENTRY(OCIThreadMutexInit)(env, err, &shared.mutex), OCI_SUCCESS);
  ASSERT_EQ(OCI_ENTRY(OCIThreadKeyInit)(env, err, &shared.key, &CountDestroyed), OCI_SUCCESS);
  // The counter is global and would keep its value if the test ran again in the same process, so
  // it starts afresh here.
  destroyedValues = 0;

  auto create = OCI_ENTRY(OCIThreadCreate);
  auto join = OCI_ENTRY(OCIThreadJoin);
  std::vector<OCIThreadHandle*> handles(4);
  std::vector<OCIThreadId*> ids(4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(OCI_ENTRY(OCIThreadHndInit)(env, err, &handles[i]), OCI_SUCCESS);
    ASSERT_EQ(OCI_ENTRY(OCIThreadIdInit)(env, err, &ids[i]), OCI_SUCCESS);
    // The handle and the id must have been made by their Init calls first. The create then fills
    // both in, so that the thread can be joined by handle and compared by id.
    ASSERT_EQ(create(env, err, &Work, &shared, ids[i], handles[i]), OCI_SUCCESS) << Error();
  }
  for (int i = 0; i < 4; ++i) {
    // Join waits for the thread to end, and close then gives up the handle's hold on it.
    // HndDestroy comes last, since it frees the handle object that both calls use.
    ASSERT_EQ(join(env, err, handles[i]), OCI_SUCCESS) << Error();
    ASSERT_EQ(OCI_ENTRY(OCIThreadClose)(env, err, handles[i]), OCI_SUCCESS);
    EXPECT_EQ(OCI_ENTRY(OCIThreadClose)(env, err, handles[i]), OCI_ERROR);  // closed already
    OCI_ENTRY(OCIThreadHndDestroy)(env, err, &handles[i]);
  }
  // Four workers with 2000 rounds each give 8000. The counter can be read without the mutex here,
  // as all the workers have been joined.
  EXPECT_EQ(shared.counter, 8000);
  EXPECT_EQ(destroyedValues.load(), 4);  // each thread's value went with it

  // Ids: distinct threads, the null id, this thread's own.
  boolean same = 1, null = 0;
  // This comparison has to come before OCIThreadIdSet below overwrites ids[0] with this thread's
  // id.
  OCI_ENTRY(OCIThreadIdSame)(env, err, ids[0], ids[1], &same);
  EXPECT_FALSE(same);
  OCIThreadId* self = nullptr;
  OCI_ENTRY(OCIThreadIdInit)(env, err, &self);
  // An id that has only been initialized is the null id. It stands for a thread once
  // OCIThreadIdGet has written the caller's into it.
  OCI_ENTRY(OCIThreadIdNull)(env, err, self, &null);
  EXPECT_TRUE(null);
  OCI_ENTRY(OCIThreadIdGet)(env, err, self);
  OCI_ENTRY(OCIThreadIdNull)(env, err, self, &null);
  EXPECT_FALSE(null);
  OCI_ENTRY(OCIThreadIdSet)(env, err, ids[0], self);
  OCI_ENTRY(OCIThreadIdSame)(env, err, ids[0], self, &same);
  EXPECT_TRUE(same);

  // This thread's key value, then bad arguments.
  dvoid* value = &shared;
  // The variable starts out non-null and must be set to null: this thread stored nothing under the
  // key, and the values of the workers are not visible to it.
  OCI_ENTRY(OCIThreadKeyGet)(env, err, shared.key, &value);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(OCI_ENTRY(OCIThreadMutexAcquire)(env, err, nullptr), OCI_ERROR);
  // A service context is no valid first handle for this call. The mutex pointer passed here is the
  // live one, and it is destroyed properly just below, so the refused call must leave it alone.
  EXPECT_EQ(OCI_ENTRY(OCIThreadMutexInit)(db->svc, err, &shared.mutex), OCI_INVALID_HANDLE);
  OCI_ENTRY(OCIThreadKeyDestroy)(env, err, &shared.key);
  OCI_ENTRY(OCIThreadMutexDestroy)(env, err, &shared.mutex);
  // Destroy takes the address of the pointer and clears it, so a stale mutex can't be used by
  // mistake.
  EXPECT_EQ(shared.mutex, nullptr);
  for (OCIThreadId*& id : ids) OCI_ENTRY(OCIThreadIdDestroy)(env, err, &id);
  OCI_ENTRY(OCIThreadIdDestroy)(env, err, &self);
}

// --- logons and pools ------------------------------------------------------------

TEST_F(ClientCallsTest, LogonMakesItsOwnHandlesAndLogoffFreesThem) {
  auto logon = OCI_ENTRY(OCILogon);
  auto logoff = OCI_ENTRY(OCILogoff);
  OCISvcCtx* svc = nullptr;
  // The pointer starts as null and the logon makes the service context behind it. The three pairs
  // that follow are user, password and database, each with its length.
  ASSERT_EQ(logon(db->env, db->err, &svc, T("test"), 4, T("test"), 4, T("test"), 4), OCI_SUCCESS) << Error();
  EXPECT_EQ(UserOf(db->env, db->err, svc), "TEST");
  // Changes not committed at the logoff are committed, as ending a session does.
  OCIStmt* stmt = nullptr;
  Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
  const char* ddl = "CREATE TABLE t (x NUMBER)";
  // The table is created through the fixture's session and filled through the new one. The row can
  // therefore be seen from db below only if the logoff has committed it.
  ASSERT_EQ(db->Exec(ddl), OCI_SUCCESS);
  const char* dml = "INSERT INTO t VALUES (1)";
  Oci().StmtPrepare(stmt, db->err, T(dml), static_cast<ub4>(std::strlen(dml)), OCI_NTV_SYNTAX, OCI_DEFAULT);
  ASSERT_EQ(Oci().StmtExecute(svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << Error();
  Oci().HandleFree(stmt, OCI_HTYPE_STMT);
  ASSERT_EQ(logoff(svc, db->err), OCI_SUCCESS) << Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM t"), (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_EQ(logoff(svc, db->err), OCI_INVALID_HANDLE);  // freed

  // Gives the pointer a non-null value that is no context, so the check below proves that a failed
  // logon sets it to null.
  svc = reinterpret_cast<OCISvcCtx*>(&svc);
  EXPECT_EQ(logon(db->env, db->err, &svc, T("test"), 4, T("wrong"), 5, T("test"), 4), OCI_ERROR);
  EXPECT_EQ(Code(), 1017);
  EXPECT_EQ(svc, nullptr);
  // A context the caller built is not the library's to free.
  EXPECT_EQ(logoff(db->svc, db->err), OCI_ERROR);
  // After the refusal the fixture's session must still answer a query, which shows that the logoff
  // did nothing before it failed.
  EXPECT_EQ(UserOf(db->env, db->err, db->svc), "TEST");
}

TEST_F(ClientCallsTest, SessionPoolsReuseSessionsByTagAndBoundTheirNumber) {
  auto create = OCI_ENTRY(OCISessionPoolCreate);
  auto destroy = OCI_ENTRY(OCISessionPoolDestroy);
  auto get = OCI_ENTRY(OCISessionGet);
  auto release = OCI_ENTRY(OCISessionRelease);
  OCISPool* pool = nullptr;
  // The pool handle is allocated on its own and then filled by the create call. Its lifetime is
  // separate too: destroy ends the pool, and HandleFree frees the handle.
  ASSERT_EQ(Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&pool), OCI_HTYPE_SPOOL, 0, nullptr), OCI_SUCCESS);
  OraText* name = nullptr;
  ub4 nameLength = 0;
  char user[] = "test", password[] = "test", wrong[] = "nope";
  // The three numbers are the minimum 1, the maximum 2 and the increment 1. With one session to
  // open from the start, a wrong password shows up here rather than at the first get. The handle
  // stays usable, as the next call creates the pool on it.
  EXPECT_EQ(create(db->env, db->err, pool, &name, &nameLength, T("test"), 4, 1, 2, 1,
                   reinterpret_cast<OraText*>(user), 4, reinterpret_cast<OraText*>(wrong), 4, OCI_SPC_HOMOGENEOUS),
            OCI_ERROR);
  EXPECT_EQ(Code(), 1017);
  ASSERT_EQ(create(db->env, db->err, pool, &name, &nameLength, T("test"), 4, 1, 2, 1,
                   reinterpret_cast<OraText*>(user), 4, reinterpret_cast<OraText*>(password), 4, OCI_SPC_HOMOGENEOUS),
            OCI_SUCCESS)
      << Error();
  ASSERT_NE(name, nullptr);

  OCISvcCtx* first = nullptr;
  OCISvcCtx* second = nullptr;
  // Starts at 1 and must come back as 0, because no tag is asked for in this get.
  boolean found = 1;
  // The pool is addressed by the name the create returned, not by its handle. No credentials are
  // passed, since a homogeneous pool logs on with its own.
  ASSERT_EQ(get(db->env, db->err, &first, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, &found,
                OCI_SESSGET_SPOOL),
            OCI_SUCCESS)
      << Error();
  EXPECT_FALSE(found);
  EXPECT_EQ(UserOf(db->env, db->err, first), "TEST");
  ASSERT_EQ(get(db->env, db->err, &second, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, &found,
                OCI_SESSGET_SPOOL),
            OCI_SUCCESS);
  // Full: a get that may not wait fails.
  ub1 noWait = OCI_SPOOL_ATTRVAL_NOWAIT;
  // This must be set before the third get. By default a get waits for a free session, and the only
  // thread that could release one is this one, so the test would hang.
  ASSERT_EQ(Oci().AttrSet(pool, OCI_HTYPE_SPOOL, &noWait, 0, OCI_ATTR_SPOOL_GETMODE, db->err), OCI_SUCCESS) << Error();
  OCISvcCtx* third = nullptr;
  EXPECT_EQ(get(db->env, db->err, &third, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, &found,
                OCI_SESSGET_SPOOL),
            OCI_ERROR);
  EXPECT_EQ(Code(), 24418);
  EXPECT_EQ(third, nullptr);

  // Back with a tag, out again by it: the same session.
  char tag[] = "blue";
  ASSERT_EQ(release(second, db->err, reinterpret_cast<OraText*>(tag), 4, OCI_SESSRLS_RETAG), OCI_SUCCESS)
      << Error();
  OCISvcCtx* again = nullptr;
  OraText* gotTag = nullptr;
  ub4 gotTagLength = 0;
  // first is still out and the pool is full at two, so the session just released is the only one
  // to be had. Its tag matches, so found is set and the tag comes back, and even the context
  // pointer equals the one handed out before.
  ASSERT_EQ(get(db->env, db->err, &again, nullptr, name, nameLength, T("blue"), 4, &gotTag, &gotTagLength, &found,
                OCI_SESSGET_SPOOL),
            OCI_SUCCESS);
  EXPECT_TRUE(found);
  EXPECT_EQ(again, second);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(gotTag), gotTagLength), "blue");

  // A pool with sessions out is kept unless forced; a wrong name is refused.
  EXPECT_EQ(destroy(pool, db->err, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(Code(), 24422);
  char noPool[] = "NOPOOL";
  EXPECT_EQ(get(db->env, db->err, &third, nullptr, reinterpret_cast<OraText*>(noPool), 6, nullptr, 0, nullptr, nullptr, &found,
                OCI_SESSGET_SPOOL),
            OCI_ERROR);
  EXPECT_EQ(Code(), 24416);
  ASSERT_EQ(release(first, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS);
  // Released with DROPSESS, this session is ended instead of being kept for reuse. With both
  // sessions back, the same plain destroy that failed above succeeds.
  ASSERT_EQ(release(again, db->err, nullptr, 0, OCI_SESSRLS_DROPSESS), OCI_SUCCESS);
  ASSERT_EQ(destroy(pool, db->err, OCI_DEFAULT), OCI_SUCCESS) << Error();
  Oci().HandleFree(pool, OCI_HTYPE_SPOOL);
}

// The two get modes that never wait, on a pool of at most two sessions:
// with room both hand out a session; when full, NOWAIT refuses and leaves
// the pool as it was, FORCEGET opens one more that works; a session given
// back is handed out again in either mode.
TEST_F(ClientCallsTest, NowaitAndForcegetOnAFullSessionPool) {
  auto create = OCI_ENTRY(OCISessionPoolCreate);
  auto destroy = OCI_ENTRY(OCISessionPoolDestroy);
  auto get = OCI_ENTRY(OCISessionGet);
  auto release = OCI_ENTRY(OCISessionRelease);
  struct Case {
    const char* name;
    ub1 mode;
    sword fullStatus;
    sb4 code;
    ub4 busyAfter, openAfter;
  };
  // Both pools hold two busy sessions before the extra get. NOWAIT leaves the numbers at 2 busy
  // and 2 open; FORCEGET brings them to 3 and 3. The error code is read only in the refused case,
  // so FORCEGET's 0 is a filler.
  const Case cases[] = {
      {"NOWAIT", OCI_SPOOL_ATTRVAL_NOWAIT, OCI_ERROR, 24418, 2, 2},
      {"FORCEGET", OCI_SPOOL_ATTRVAL_FORCEGET, OCI_SUCCESS, 0, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCISPool* pool = nullptr;
    ASSERT_EQ(Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&pool), OCI_HTYPE_SPOOL, 0, nullptr), OCI_SUCCESS);
    OraText* name = nullptr;
    ub4 nameLength = 0;
    char user[] = "test", password[] = "test";
    ASSERT_EQ(create(db->env, db->err, pool, &name, &nameLength, T("test"), 4, 1, 2, 1,
                     reinterpret_cast<OraText*>(user), 4, reinterpret_cast<OraText*>(password), 4, OCI_SPC_HOMOGENEOUS),
              OCI_SUCCESS)
        << Error();
    // A copy is needed because the case is const and AttrSet takes a pointer to non-const data.
    ub1 mode = c.mode;
    ASSERT_EQ(Oci().AttrSet(pool, OCI_HTYPE_SPOOL, &mode, 0, OCI_ATTR_SPOOL_GETMODE, db->err), OCI_SUCCESS) << Error();
    auto count = [&](ub4 attribute) {
      ub4 value = 0;
      EXPECT_EQ(Oci().AttrGet(pool, OCI_HTYPE_SPOOL, &value, nullptr, attribute, db->err), OCI_SUCCESS) << Error();
      return value;
    };
    // Clears the pointer first, so a context left over from an earlier get can't pass for a new
    // one. The found flag is optional and is left out here.
    auto take = [&](OCISvcCtx*& svc) {
      svc = nullptr;
      return get(db->env, db->err, &svc, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, nullptr,
                 OCI_SESSGET_SPOOL);
    };
    std::vector<OCISvcCtx*> out(2);
    // The loop variable is a reference to the pointer, so the contexts land in the vector that is
    // released from later.
    for (OCISvcCtx*& svc : out) ASSERT_EQ(take(svc), OCI_SUCCESS) << Error();
    OCISvcCtx* extra = nullptr;
    EXPECT_EQ(take(extra), c.fullStatus);
    if (c.fullStatus == OCI_SUCCESS) {
      ASSERT_NE(extra, nullptr);
      EXPECT_EQ(UserOf(db->env, db->err, extra), "TEST");
      // The forced session joins the others, so that it is released with them. One left out would
      // make the destroy at the end fail.
      out.push_back(extra);
    } else {
      EXPECT_EQ(Code(), c.code);
      EXPECT_EQ(extra, nullptr);
    }
    EXPECT_EQ(count(OCI_ATTR_SPOOL_BUSY_COUNT), c.busyAfter);
    EXPECT_EQ(count(OCI_ATTR_SPOOL_OPEN_COUNT), c.openAfter);
    // A session given back goes out again, in this mode too.
    OCISvcCtx* back = out.back();
    out.pop_back();
    ASSERT_EQ(release(back, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS) << Error();
    OCISvcCtx* again = nullptr;
    ASSERT_EQ(take(again), OCI_SUCCESS) << Error();
    EXPECT_EQ(UserOf(db->env, db->err, again), "TEST");
    // The open count must not move: the session just given back is used again instead of another
    // being opened. That holds beyond the maximum as well, where FORCEGET stays at 3.
    EXPECT_EQ(count(OCI_ATTR_SPOOL_OPEN_COUNT), c.openAfter);
    out.push_back(again);
    for (OCISvcCtx* svc : out) ASSERT_EQ(release(svc, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS) << Error();
    EXPECT_EQ(count(OCI_ATTR_SPOOL_BUSY_COUNT), 0u);
    ASSERT_EQ(destroy(pool, db->err, OCI_DEFAULT), OCI_SUCCESS) << Error();
    Oci().HandleFree(pool, OCI_HTYPE_SPOOL);
  }
}

TEST_F(ClientCallsTest, AFullSessionPoolWaitsForcesOrFailsAsItsGetModeSays) {
  auto create = OCI_ENTRY(OCISessionPoolCreate);
  auto destroy = OCI_ENTRY(OCISessionPoolDestroy);
  auto get = OCI_ENTRY(OCISessionGet);
  auto release = OCI_ENTRY(OCISessionRelease);
  OCISPool* pool = nullptr;
  ASSERT_EQ(Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&pool), OCI_HTYPE_SPOOL, 0, nullptr), OCI_SUCCESS);
  OraText* name = nullptr;
  ub4 nameLength = 0;
  char user[] = "test", password[] = "test";
  // A minimum of 2, a maximum of 10 and an increment of 2, under the default get mode, which is
  // left unset here so that it can be read below.
  ASSERT_EQ(create(db->env, db->err, pool, &name, &nameLength, T("test"), 4, 2, 10, 2,
                   reinterpret_cast<OraText*>(user), 4, reinterpret_cast<OraText*>(password), 4, OCI_SPC_HOMOGENEOUS),
            OCI_SUCCESS)
      << Error();
  auto count = [&](ub4 attribute) {
    ub4 value = 0;
    EXPECT_EQ(Oci().AttrGet(pool, OCI_HTYPE_SPOOL, &value, nullptr, attribute, db->err), OCI_SUCCESS) << Error();
    return value;
  };
  // Starts at a value other than the expected one, so the attribute read has to overwrite it.
  ub1 mode = 9;
  Oci().AttrGet(pool, OCI_HTYPE_SPOOL, &mode, nullptr, OCI_ATTR_SPOOL_GETMODE, db->err);
  EXPECT_EQ(mode, OCI_SPOOL_ATTRVAL_WAIT) << "waiting is the default";
  EXPECT_EQ(count(OCI_ATTR_SPOOL_MAX), 10u);

  // 50 threads on a pool of at most 10: each waits its turn.
  std::atomic<int> failures{0}, busiest{0};
  std::mutex failureLock;
  std::string failureText;
  std::vector<std::thread> threads;
  // The threads capture the locals by reference, which works because all of them are joined before
  // any of those locals goes out of scope.
  for (int t = 0; t < 50; ++t)
    threads.emplace_back([&] {
      OCIError* err = nullptr;
      // Each thread has its own error handle. On a shared one, calls running at the same time
      // would overwrite each other's error before it could be read.
      Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
      OCISvcCtx* svc = nullptr;
      if (get(db->env, err, &svc, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, nullptr, OCI_SESSGET_SPOOL) !=
          OCI_SUCCESS) {
        ++failures;
        // The lock covers the text only, as the counter is atomic. If several threads fail, the
        // text of the last one to write is shown.
        std::lock_guard<std::mutex> guard(failureLock);
        OraText errorText[512] = "";
        sb4 code = 0;
        Oci().ErrorGet(err, 1, nullptr, &code, errorText, sizeof errorText, OCI_HTYPE_ERROR);
        failureText = reinterpret_cast<char*>(errorText);
      } else {
        ub4 busy = 0;
        Oci().AttrGet(pool, OCI_HTYPE_SPOOL, &busy, nullptr, OCI_ATTR_SPOOL_BUSY_COUNT, err);
        int seen = busiest.load();
        // Keeps the highest count seen, without a lock. When the exchange fails, seen is reloaded
        // with the current value: a thread that read 8 while busiest was 6 tries to store 8, but
        // if another has stored 9 meanwhile, the loop ends and 9 stands.
        while (static_cast<int>(busy) > seen && !busiest.compare_exchange_weak(seen, static_cast<int>(busy))) {
        }
        // Holding the session for a moment makes the 50 threads overlap, so the pool fills up and
        // the later ones really have to wait.
        Sleep(5);
        if (release(svc, err, nullptr, 0, OCI_DEFAULT) != OCI_SUCCESS) ++failures;
      }
      Oci().HandleFree(err, OCI_HTYPE_ERROR);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0) << failureText;
  EXPECT_LE(busiest.load(), 10);
  EXPECT_LE(count(OCI_ATTR_SPOOL_OPEN_COUNT), 10u);

  // FORCEGET goes beyond the maximum.
  std::vector<OCISvcCtx*> out(10);
  // The pool is still in wait mode here. Ten gets succeed at once because all the sessions are
  // back, but an eleventh would block this thread for good, so the mode is changed before it.
  for (OCISvcCtx*& svc : out)
    ASSERT_EQ(get(db->env, db->err, &svc, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, nullptr,
                  OCI_SESSGET_SPOOL),
              OCI_SUCCESS)
        << Error();
  ub1 force = OCI_SPOOL_ATTRVAL_FORCEGET;
  ASSERT_EQ(Oci().AttrSet(pool, OCI_HTYPE_SPOOL, &force, 0, OCI_ATTR_SPOOL_GETMODE, db->err), OCI_SUCCESS);
  OCISvcCtx* extra = nullptr;
  ASSERT_EQ(get(db->env, db->err, &extra, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, nullptr,
                OCI_SESSGET_SPOOL),
            OCI_SUCCESS)
      << Error();
  EXPECT_EQ(count(OCI_ATTR_SPOOL_BUSY_COUNT), 11u);
  out.push_back(extra);
  for (OCISvcCtx* svc : out) ASSERT_EQ(release(svc, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS) << Error();
  // Giving sessions back does not shrink the pool at once: all eleven stay open, idle, one more
  // than the maximum.
  EXPECT_EQ(count(OCI_ATTR_SPOOL_OPEN_COUNT), 11u);

  // Idle sessions past the pool's timeout end at the next get.
  ub4 timeout = 1;
  ASSERT_EQ(Oci().AttrSet(pool, OCI_HTYPE_SPOOL, &timeout, 0, OCI_ATTR_SPOOL_TIMEOUT, db->err), OCI_SUCCESS);
  EXPECT_EQ(count(OCI_ATTR_SPOOL_TIMEOUT), 1u);
  // The timeout is in seconds and the sleep in milliseconds, so 1100 takes the idle sessions just
  // past the limit of 1.
  Sleep(1100);
  OCISvcCtx* fresh = nullptr;
  ASSERT_EQ(get(db->env, db->err, &fresh, nullptr, name, nameLength, nullptr, 0, nullptr, nullptr, nullptr,
                OCI_SESSGET_SPOOL),
            OCI_SUCCESS)
      << Error();
  // Only the session just handed out is open, where there were eleven. The pool's minimum of 2
  // does not keep idle ones past the timeout.
  EXPECT_EQ(count(OCI_ATTR_SPOOL_OPEN_COUNT), 1u);
  ASSERT_EQ(release(fresh, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(destroy(pool, db->err, OCI_DEFAULT), OCI_SUCCESS) << Error();
  Oci().HandleFree(pool, OCI_HTYPE_SPOOL);
}

TEST_F(ClientCallsTest, ConnectionPoolsBoundTheirConnections) {
  auto create = OCI_ENTRY(OCIConnectionPoolCreate);
  auto destroy = OCI_ENTRY(OCIConnectionPoolDestroy);
  auto get = OCI_ENTRY(OCISessionGet);
  auto release = OCI_ENTRY(OCISessionRelease);
  auto logon2 = OCI_ENTRY(OCILogon2);
  OCICPool* pool = nullptr;
  ASSERT_EQ(Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&pool), OCI_HTYPE_CPOOL, 0, nullptr), OCI_SUCCESS);
  OraText* name = nullptr;
  sb4 nameLength = 0;
  // The numbers are a minimum of 0, a maximum of 1 and an increment of 1, so one connection fills
  // the pool. This call returns the name's length as a signed sb4, unlike the session pool's,
  // hence the casts further down.
  ASSERT_EQ(create(db->env, db->err, pool, &name, &nameLength, T("test"), 4, 0, 1, 1, T("test"), 4, T("test"), 4,
                   OCI_DEFAULT),
            OCI_SUCCESS)
      << Error();

  // The user and password travel in an authentication handle, which is held as an OCISession and
  // cast to OCIAuthInfo for the get.
  OCISession* auth = nullptr;
  Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&auth), OCI_HTYPE_AUTHINFO, 0, nullptr);
  Oci().AttrSet(auth, OCI_HTYPE_AUTHINFO, const_cast<char*>("test"), 4, OCI_ATTR_USERNAME, db->err);
  Oci().AttrSet(auth, OCI_HTYPE_AUTHINFO, const_cast<char*>("test"), 4, OCI_ATTR_PASSWORD, db->err);
  OCISvcCtx* svc = nullptr;
  ASSERT_EQ(get(db->env, db->err, &svc, reinterpret_cast<OCIAuthInfo*>(auth), name, static_cast<ub4>(nameLength),
                nullptr, 0, nullptr, nullptr, nullptr, OCI_SESSGET_CPOOL),
            OCI_SUCCESS)
      << Error();
  EXPECT_EQ(UserOf(db->env, db->err, svc), "TEST");
  OCISvcCtx* more = nullptr;
  // OCILogon2 draws on the same pool, with the pool's name in the place of the database. The
  // single connection is out, so it fails with 24401, and succeeds once svc has been released.
  EXPECT_EQ(logon2(db->env, db->err, &more, T("test"), 4, T("test"), 4, name, static_cast<ub4>(nameLength),
                   OCI_LOGON2_CPOOL),
            OCI_ERROR);
  EXPECT_EQ(Code(), 24401);
  EXPECT_EQ(destroy(pool, db->err, OCI_DEFAULT), OCI_ERROR);
  ASSERT_EQ(release(svc, db->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS) << Error();
  ASSERT_EQ(logon2(db->env, db->err, &more, T("test"), 4, T("test"), 4, name, static_cast<ub4>(nameLength),
                   OCI_LOGON2_CPOOL),
            OCI_SUCCESS)
      << Error();
  // Logging off gives the connection back to the pool. Until then the destroy below would be
  // refused, as the one above was.
  ASSERT_EQ(OCI_ENTRY(OCILogoff)(more, db->err), OCI_SUCCESS);
  ASSERT_EQ(destroy(pool, db->err, OCI_DEFAULT), OCI_SUCCESS) << Error();
}

// --- language facts and transactions --------------------------------------------

TEST_F(ClientCallsTest, LanguageFactsComeFromTheSessionOrTheDefaults) {
  auto info = OCI_ENTRY(OCINlsGetInfo);
  struct Case {
    const char* name;
    ub2 item;
    const char* expected;
  } cases[] = {
      {"first day", OCI_NLS_DAYNAME1, "Monday"},     {"last short day", OCI_NLS_ABDAYNAME1 + 6, "Sun"},
      {"twelfth month", OCI_NLS_MONTHNAME1 + 11, "December"}, {"short month", OCI_NLS_ABMONTHNAME1 + 4, "May"},
      {"language", OCI_NLS_LANGUAGE, "AMERICAN"},    {"territory", OCI_NLS_TERRITORY, "AMERICA"},
      {"decimal", OCI_NLS_DECIMAL, "."},             {"date format", OCI_NLS_DATEFORMAT, "DD-MON-RR"},
  };
  char buffer[OCI_NLS_MAXBUFSZ];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(info(db->env, db->err, reinterpret_cast<OraText*>(buffer), sizeof buffer, c.item), OCI_SUCCESS)
        << Error();
    EXPECT_STREQ(buffer, c.expected);
  }
  ASSERT_EQ(db->Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'"), OCI_SUCCESS) << Error();
  // Asked through the session handle, the answer follows ALTER SESSION. The loop above asked the
  // environment handle and got the default, DD-MON-RR.
  ASSERT_EQ(info(db->ses, db->err, reinterpret_cast<OraText*>(buffer), sizeof buffer, OCI_NLS_DATEFORMAT),
            OCI_SUCCESS);
  EXPECT_STREQ(buffer, "YYYY-MM-DD");
  // "September" doesn't fit in 4 bytes, and the call fails with 1406 instead of returning a
  // shortened name.
  EXPECT_EQ(info(db->env, db->err, reinterpret_cast<OraText*>(buffer), 4, OCI_NLS_MONTHNAME1 + 8), OCI_ERROR);
  EXPECT_EQ(Code(), 1406);
  EXPECT_EQ(info(db->env, db->err, reinterpret_cast<OraText*>(buffer), sizeof buffer, 999), OCI_ERROR);
  EXPECT_EQ(Code(), 1084);
}

TEST_F(ClientCallsTest, ThereIsNoDistributedTransactionToForget) {
  EXPECT_EQ(OCI_ENTRY(OCITransForget)(db->svc, db->err, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(Code(), 24756);
  // A feature this library lacks answers with its error, never a crash.
  EXPECT_EQ(OCI_ENTRY(OCIParamSet)(nullptr, 0, db->err, nullptr, 0, 1), OCI_ERROR);
  EXPECT_EQ(Code(), 3001);
}

// --- statement attributes and batch errors ------------------------------------

// An array insert in batch-error mode keeps every good row and reports each
// failed one with its offset; without the mode the statement fails whole.
TEST_F(ClientCallsTest, BatchErrorsKeepTheGoodRowsAndNameTheBadOnes) {
  ASSERT_EQ(db->Exec("CREATE TABLE k (id NUMBER PRIMARY KEY, name VARCHAR2(3))"), OCI_SUCCESS) << Error();
  // This row makes id 2 a duplicate in the array insert below, and its name lets the test's one
  // existing row outlive both runs.
  ASSERT_EQ(db->Exec("INSERT INTO k VALUES (2, 'old')"), OCI_SUCCESS);
  const OciApi& oci = Oci();
  // Runs the same four-row insert in the given mode and returns the status, the number of failed
  // rows and the number of rows inserted. Two rows are bad: id 2 already exists, and "toolong" has
  // 7 characters for a VARCHAR2(3).
  auto insert = [&](ub4 mode) {
    OCIStmt* stmt = db->Prepare("INSERT INTO k VALUES (:1, :2)");
    int ids[4] = {1, 2, 3, 4};
    char names[4][8] = {"a", "b", "toolong", "d"};
    OCIBind* b1 = nullptr;
    OCIBind* b2 = nullptr;
    oci.BindByPos(stmt, &b1, db->err, 1, ids, sizeof ids[0], SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                  OCI_DEFAULT);
    // The value size doubles as the step from one element to the next, so it is the full 8 bytes
    // of an inner array and not the length of a text.
    oci.BindByPos(stmt, &b2, db->err, 2, names, sizeof names[0], SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr,
                  OCI_DEFAULT);
    sword status = oci.StmtExecute(db->svc, stmt, db->err, 4, 0, nullptr, nullptr, mode);
    ub4 errors = 99;
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &errors, nullptr, OCI_ATTR_NUM_DML_ERRORS, db->err);
    ub4 rows = 0;
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, db->err);
    return std::make_tuple(status, errors, rows);
  };
  auto count = [&] { return db->Rows("SELECT COUNT(*) FROM k")[0][0]; };

  auto [plain, plainErrors, plainRows] = insert(OCI_DEFAULT);
  EXPECT_EQ(plain, OCI_ERROR);
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(plainErrors, 0u);
  // Row 1 was good and came before the duplicate, yet only the old row is left: the failed
  // statement takes back what it had inserted. That is also why the second run can insert id 1
  // again.
  EXPECT_EQ(count(), "1");

  auto [status, errors, rows] = insert(OCI_BATCH_ERRORS);
  EXPECT_EQ(status, OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(Code(), 24381);
  ASSERT_EQ(errors, 2u);
  EXPECT_EQ(rows, 2u);
  struct Expected {
    // Offsets count array elements from 0. Element 1 is the duplicate id 2, with error 1, and
    // element 2 is the name that is too long, with error 1401.
    ub4 offset;
    sb4 code;
  } expected[] = {{1, 1}, {2, 1401}};
  for (ub4 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    OCIError* rowErr = nullptr;
    // The single errors hang on the error handle of the execute, which also serves as the error
    // handle of this very call. The index starts at 0, and asking for index 2 after two errors
    // fails below.
    ASSERT_EQ(oci.ParamGet(db->err, OCI_HTYPE_ERROR, db->err, reinterpret_cast<void**>(&rowErr), i), OCI_SUCCESS);
    ub4 offset = 99;
    oci.AttrGet(rowErr, OCI_HTYPE_ERROR, &offset, nullptr, OCI_ATTR_DML_ROW_OFFSET, db->err);
    EXPECT_EQ(offset, expected[i].offset);
    sb4 code = 0;
    char text[512];
    oci.ErrorGet(rowErr, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
    EXPECT_EQ(code, expected[i].code) << text;
  }
  void* none = nullptr;
  EXPECT_EQ(oci.ParamGet(db->err, OCI_HTYPE_ERROR, db->err, &none, 2), OCI_ERROR);
  ASSERT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  // Ids 1 and 4 are the good elements and 2 is the row from before, so the good element after the
  // two bad ones was inserted too.
  EXPECT_EQ(db->Rows("SELECT id FROM k ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"1"}, {"2"}, {"4"}}));
}

TEST_F(ClientCallsTest, StatementAndContextAttributes) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 5");
  // An iteration count of 0 runs the query without fetching, so the define may follow the execute.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << Error();
  int values[2];
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 1, values, sizeof values[0], SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  // Five rows taken two at a time come as 2, 2 and 1. The last fetch reports OCI_NO_DATA although
  // it delivered a row, so a caller must look at the rows fetched before stopping.
  const sword statuses[] = {OCI_SUCCESS, OCI_SUCCESS, OCI_NO_DATA};
  const ub4 fetched[] = {2, 2, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(oci.StmtFetch(stmt, db->err, 2, OCI_FETCH_NEXT, OCI_DEFAULT), statuses[i]);
    ub4 rows = 99;
    ASSERT_EQ(oci.AttrGet(stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROWS_FETCHED, db->err), OCI_SUCCESS);
    EXPECT_EQ(rows, fetched[i]);
  }

  ub4 size = 0;
  ASSERT_EQ(oci.AttrGet(db->svc, OCI_HTYPE_SVCCTX, &size, nullptr, OCI_ATTR_STMTCACHESIZE, db->err), OCI_SUCCESS);
  // 20 is the size before anything is set. The new value 5 is read back through the same
  // attribute.
  EXPECT_EQ(size, 20u);
  ub4 wanted = 5;
  ASSERT_EQ(oci.AttrSet(db->svc, OCI_HTYPE_SVCCTX, &wanted, 0, OCI_ATTR_STMTCACHESIZE, db->err), OCI_SUCCESS);
  oci.AttrGet(db->svc, OCI_HTYPE_SVCCTX, &size, nullptr, OCI_ATTR_STMTCACHESIZE, db->err);
  EXPECT_EQ(size, 5u);

  void* param = nullptr;
  // Parameters are numbered from 1 here, the first select-list column, unlike the batch errors,
  // which start at 0.
  ASSERT_EQ(oci.ParamGet(stmt, OCI_HTYPE_STMT, db->err, &param, 1), OCI_SUCCESS) << Error();
  boolean yes = TRUE, got = FALSE;
  ASSERT_EQ(oci.AttrSet(param, OCI_DTYPE_PARAM, &yes, 0, OCI_ATTR_DESC_PUBLIC, db->err), OCI_SUCCESS) << Error();
  ASSERT_EQ(oci.AttrGet(param, OCI_DTYPE_PARAM, &got, nullptr, OCI_ATTR_DESC_PUBLIC, db->err), OCI_SUCCESS);
  EXPECT_TRUE(got);
}

// RETURNING INTO binds served by callbacks: every changed row comes back,
// and the callback learns the count when it is asked for the first row.
struct Returned {
  // The callbacks get this struct as their context and hand out pointers into its arrays. It must
  // therefore live until the execute is over, and it carries the error handle because the
  // callbacks are not given one.
  OCIError* err = nullptr;
  ub4 count = 0;
  int ids[8] = {};
  char names[8][16] = {};
  ub4 idLengths[8] = {}, nameLengths[8] = {};
  sb2 nameInd[8] = {};
  ub4 callsForId = 0;
};

sb4 NoInput(dvoid*, OCIBind*, ub4, ub4, dvoid** buffer, ub4* length, ub1* piece, dvoid** ind) {
  // The binds are output only, but the library still asks for an input value, and null is the
  // answer. The indicator is static because its address is used after this function has returned.
  static sb2 null = -1;
  *buffer = nullptr;
  *length = 0;
  *piece = OCI_ONE_PIECE;
  *ind = &null;
  return OCI_CONTINUE;
}

sb4 TakeId(dvoid* ctx, OCIBind* bind, ub4, ub4 index, dvoid** buffer, ub4** length, ub1* piece, dvoid** ind,
           ub2** rcode) {
  auto* r = static_cast<Returned*>(ctx);
  // The number of changed rows is known by the time the first one is asked for, so it is read
  // once, at index 0.
  if (index == 0) Oci().AttrGet(bind, OCI_HTYPE_BIND, &r->count, nullptr, OCI_ATTR_ROWS_RETURNED, r->err);
  // The arrays hold 8 rows. A ninth is refused before anything is written past their end.
  if (index >= 8) return OCI_ERROR;
  ++r->callsForId;
  // The length must hold the room available before the library writes. Its address is handed over,
  // so the real length can be put in the same place.
  r->idLengths[index] = sizeof(int);
  *buffer = &r->ids[index];
  *length = &r->idLengths[index];
  *piece = OCI_ONE_PIECE;
  *ind = nullptr;
  *rcode = nullptr;
  return OCI_CONTINUE;
}

sb4 TakeName(dvoid* ctx, OCIBind*, ub4, ub4 index, dvoid** buffer, ub4** length, ub1* piece, dvoid** ind,
             ub2** rcode) {
  auto* r = static_cast<Returned*>(ctx);
  if (index >= 8) return OCI_ERROR;
  // Offers all 16 bytes, and the library replaces this with the length of the name. The text has
  // no terminator under SQLT_CHR, so the test needs that length to build its string. The indicator
  // tells a null apart from an empty buffer.
  r->nameLengths[index] = sizeof r->names[index];
  *buffer = r->names[index];
  *length = &r->nameLengths[index];
  *piece = OCI_ONE_PIECE;
  *ind = &r->nameInd[index];
  *rcode = nullptr;
  return OCI_CONTINUE;
}

TEST_F(ClientCallsTest, ReturningIntoCallbacksTakesEveryChangedRow) {
  ASSERT_EQ(db->Exec("CREATE TABLE r (id NUMBER, name VARCHAR2(10))"), OCI_SUCCESS) << Error();
  for (const char* row : {"(1, 'a')", "(2, NULL)", "(3, 'c')", "(4, 'd')"})
    ASSERT_EQ(db->Exec(std::string("INSERT INTO r VALUES ") + row), OCI_SUCCESS);
  const OciApi& oci = Oci();
  // Rows 1 to 3 match and row 4 does not. Joining 'x' to a null gives 'x', since Oracle treats the
  // null as empty text, so row 2 comes back as "x" and not as null.
  OCIStmt* stmt = db->Prepare("UPDATE r SET name = name || 'x' WHERE id < 4 RETURNING id, name INTO :ids, :names");
  OCIBind* ids = nullptr;
  OCIBind* names = nullptr;
  Returned r;
  r.err = db->err;
  // OCI_DATA_AT_EXEC with a null buffer says that the data will be served at run time. The bind
  // has to come first, as BindDynamic attaches the callbacks to the handle it makes. The 4 counts
  // the colon of ":ids".
  ASSERT_EQ(oci.BindByName(stmt, &ids, db->err, T(":ids"), 4, nullptr, sizeof(int), SQLT_INT, nullptr, nullptr,
                           nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  ASSERT_EQ(oci.BindByName(stmt, &names, db->err, T(":names"), 6, nullptr, 16, SQLT_CHR, nullptr, nullptr, nullptr,
                           0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  ASSERT_EQ(oci.BindDynamic(ids, db->err, nullptr, &NoInput, &r, &TakeId), OCI_SUCCESS);
  ASSERT_EQ(oci.BindDynamic(names, db->err, nullptr, &NoInput, &r, &TakeName), OCI_SUCCESS);
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << Error();
  // This is an ASSERT because the loop below reads the first three slots, which are filled only if
  // three rows came back.
  ASSERT_EQ(r.count, 3u);
  EXPECT_EQ(r.callsForId, 3u);
  std::vector<std::string> got;
  for (ub4 i = 0; i < 3; ++i)
    got.push_back(std::to_string(r.ids[i]) + "=" +
                  (r.nameInd[i] == -1 ? "<null>" : std::string(r.names[i], r.nameLengths[i])));
  // The statement has no say over the order in which changed rows are returned, so they are sorted
  // before comparing.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"1=ax", "2=x", "3=cx"}));
}

// Host arrays bound to index-by table parameters of stored units: in, out
// and both ways, with the current count going in and coming back.
TEST_F(ClientCallsTest, HostArraysPassAsIndexByTables) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE arrays IS\n"
                     "  TYPE num_list IS TABLE OF NUMBER INDEX BY BINARY_INTEGER;\n"
                     "  TYPE name_list IS TABLE OF VARCHAR2(10) INDEX BY BINARY_INTEGER;\n"
                     "  PROCEDURE total (a IN num_list, t OUT NUMBER);\n"
                     "  PROCEDURE double_all (a IN OUT num_list);\n"
                     "  PROCEDURE names (n IN NUMBER, l OUT name_list);\n"
                     "END;"),
            OCI_SUCCESS)
      << Error();
  // double_all also adds an element of -1 after the last one. That makes the array longer than it
  // was when it went in, so the test can see the count change.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE BODY arrays IS\n"
                     "  PROCEDURE total (a IN num_list, t OUT NUMBER) IS\n"
                     "  BEGIN\n    t := 0;\n    FOR i IN 1 .. a.COUNT LOOP t := t + a(i); END LOOP;\n  END;\n"
                     "  PROCEDURE double_all (a IN OUT num_list) IS\n"
                     "  BEGIN\n    FOR i IN 1 .. a.COUNT LOOP a(i) := a(i) * 2; END LOOP;\n    a(a.COUNT + 1) := -1;\n  END;\n"
                     "  PROCEDURE names (n IN NUMBER, l OUT name_list) IS\n"
                     "  BEGIN\n    FOR i IN 1 .. n LOOP l(i) := 'n' || i; END LOOP;\n  END;\n"
                     "END;"),
            OCI_SUCCESS)
      << Error();
  const OciApi& oci = Oci();
  int values[5] = {3, 4, 5, 0, 0};
  ub4 count = 3;
  int total = 0;
  // :a appears twice and is bound once by name, so both calls share one array. total runs before
  // the values are doubled and therefore gives 3 + 4 + 5 = 12.
  OCIStmt* stmt = db->Prepare("BEGIN arrays.total(:a, :t); arrays.double_all(:a); END;");
  OCIBind* a = nullptr;
  OCIBind* t = nullptr;
  // 5 is the room in the array and count is how much of it is in use. count is read as 3 at the
  // execute and comes back as 4: 6, 8, 10 and the added -1.
  ASSERT_EQ(oci.BindByName(stmt, &a, db->err, T(":a"), 2, values, sizeof values[0], SQLT_INT, nullptr, nullptr,
                           nullptr, 5, &count, OCI_DEFAULT),
            OCI_SUCCESS);
  oci.BindByName(stmt, &t, db->err, T(":t"), 2, &total, sizeof total, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                 OCI_DEFAULT);
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << Error();
  EXPECT_EQ(total, 12);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{6, 8, 10, -1}));

  // 11 bytes hold the 10 characters of a VARCHAR2(10) and the terminator that SQLT_STR adds.
  char names[3][11] = {};
  ub2 lengths[3] = {};
  ub4 got = 0;
  int n = 3;
  OCIStmt* fill = db->Prepare("BEGIN arrays.names(:n, :l); END;");
  OCIBind* nb = nullptr;
  OCIBind* lb = nullptr;
  oci.BindByName(fill, &nb, db->err, T(":n"), 2, &n, sizeof n, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                 OCI_DEFAULT);
  ASSERT_EQ(oci.BindByName(fill, &lb, db->err, T(":l"), 2, names, sizeof names[0], SQLT_STR, nullptr, lengths,
                           nullptr, 3, &got, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(oci.StmtExecute(db->svc, fill, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << Error();
  EXPECT_EQ(got, 3u);
  EXPECT_STREQ(names[2], "n3");
  // More elements than the host array holds: ORA-06513, as a server says.
  n = 4;
  // The bind holds the address of n, so the new value 4 is picked up without binding again. The
  // array was bound with room for 3, and the call fails rather than dropping the fourth element.
  EXPECT_EQ(oci.StmtExecute(db->svc, fill, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(Code(), 6513);
}

}  // namespace
