// ORA and PLS message texts and the raise helpers.
#include "errors/oraerror.h"

#include <cstdio>
#include <map>

namespace ocisub {

namespace {

// Turns an error number and its arguments into the text a client reads, and throws it as an
// OraError. Raise and RaiseUnsupported take their text from OraMessage, which looks the code up in
// OraTexts, puts the head from Prefixed in front and lets Fill set the arguments in. PlsMessage
// does the same over PlsTexts but throws nothing. SqlerrmOf starts from a signed number instead
// and has its own wording for a code the table lacks. The two tables are the only shared state;
// each is built once and then only read, so callers need no lock.
const std::map<int, const char*>& OraTexts() {
  // Built on the first call, which C++ runs once even when several threads arrive together. The
  // map sorts by code, so the order of the entries means nothing. A code may stand here only once:
  // of two entries with the same key the map keeps one and drops the other without a word. The
  // number and order of the %s in a text are a contract with the callers, who pass arguments by
  // position: swapping the words around the two in 932 would exchange the expected and the found
  // datatype.
  static const std::map<int, const char*> texts = {
      {1, "unique constraint (%s) violated"},
      {28, "your session has been killed"},
      {54, "resource busy and acquire with NOWAIT specified"},
      {60, "deadlock detected while waiting for resource"},
      {600, "internal error code, arguments: [%s]"},
      {900, "invalid SQL statement"},
      {901, "invalid CREATE command"},
      {902, "invalid datatype"},
      {903, "invalid table name"},
      {904, "%s: invalid identifier"},
      {905, "missing keyword"},
      {906, "missing left parenthesis"},
      {907, "missing right parenthesis"},
      {908, "missing NULL keyword"},
      {909, "invalid number of arguments"},
      {910, "specified length too long for its datatype"},
      {911, "invalid character"},
      {913, "too many values"},
      {917, "missing comma"},
      {918, "column ambiguously defined"},
      {920, "invalid relational operator"},
      {921, "unexpected end of SQL command"},
      {922, "missing or invalid option"},
      {923, "FROM keyword not found where expected"},
      {924, "missing BY keyword"},
      {925, "missing INTO keyword"},
      {926, "missing VALUES keyword"},
      {927, "missing equal sign"},
      {928, "missing SELECT keyword"},
      {931, "missing identifier"},
      {932, "inconsistent datatypes: expected %s got %s"},
      {933, "SQL command not properly ended"},
      {934, "group function is not allowed here"},
      {936, "missing expression"},
      {942, "table or view does not exist"},
      {947, "not enough values"},
      {955, "name is already used by an existing object"},
      {957, "duplicate column name"},
      {971, "missing SET keyword"},
      {972, "identifier is too long"},
      {979, "not a GROUP BY expression"},
      {1000, "maximum open cursors exceeded"},
      {1001, "invalid cursor"},
      {1002, "fetch out of sequence"},
      {1006, "bind variable does not exist"},
      {1007, "variable not in select list"},
      {1008, "not all variables bound"},
      {1012, "not logged on"},
      {1013, "user requested cancel of current operation"},
      {1017, "invalid username/password; logon denied"},
      {1027, "bind variables not allowed for data definition operations"},
      {1031, "insufficient privileges"},
      {1034, "ORACLE not available"},
      {1036, "illegal variable name/number"},
      {1084, "invalid argument in OCI call"},
      {1086, "savepoint '%s' never established"},
      {1122, "database file %s failed verification check"},
      {1400, "cannot insert NULL into (%s)"},
      {1401, "inserted value too large for column"},
      {1403, "no data found"},
      {1405, "fetched column value is NULL"},
      {1406, "fetched column value was truncated"},
      {1407, "cannot update (%s) to NULL"},
      {1422, "exact fetch returns more than requested number of rows"},
      {1426, "numeric overflow"},
      {1438, "value larger than specified precision allows for this column"},
      {1455, "converting column overflows integer datatype"},
      {1476, "divisor is equal to zero"},
      {1481, "invalid number format model"},
      {1480, "trailing null missing from STR bind value"},
      {1489, "result of string concatenation is too long"},
      {1722, "invalid number"},
      {1727, "numeric precision specifier is out of range (1 to 38)"},
      {1732, "data manipulation operation not legal on this view"},
      {1747, "invalid user.table.column, table.column, or column name"},
      {1756, "quoted string not properly terminated"},
      {1789, "query block has incorrect number of result columns"},
      {1785, "ORDER BY item must be the number of a SELECT-list expression"},
      {1790, "expression must have same datatype as corresponding expression"},
      {1821, "date format not recognized"},
      {1830, "date format picture ends before converting entire input string"},
      {1839, "date not valid for month specified"},
      {1841, "(full) year must be between -4713 and +9999, and not be 0"},
      {1843, "not a valid month"},
      {1846, "not a valid day of the week"},
      {1847, "day of month must be between 1 and last day of month"},
      {1849, "hour must be between 1 and 12"},
      {1850, "hour must be between 0 and 23"},
      {1851, "minutes must be between 0 and 59"},
      {1852, "seconds must be between 0 and 59"},
      {1855, "AM/A.M. or PM/P.M. required"},
      {1858, "a non-numeric character was found where a numeric was expected"},
      {1861, "literal does not match format string"},
      {1862, "the numeric value does not match the length of the format item"},
      {1918, "user '%s' does not exist"},
      {1920, "user name '%s' conflicts with another user or role name"},
      {1922, "CASCADE must be specified to drop '%s'"},
      {1935, "missing user or role name"},
      {2449, "unique/primary keys in table referenced by foreign keys"},
      {2017, "integer value required"},
      {2248, "invalid option for ALTER SESSION"},
      {2289, "sequence does not exist"},
      {2290, "check constraint (%s) violated"},
      {2291, "integrity constraint (%s) violated - parent key not found"},
      {2292, "integrity constraint (%s) violated - child record found"},
      {3001, "unimplemented feature"},
      {3113, "end-of-file on communication channel"},
      {3129, "the next piece to be inserted is required"},
      {3130, "the buffer for the next piece to be fetched is required"},
      {3114, "not connected to ORACLE"},
      {3115, "unsupported network datatype or representation"},
      {4043, "object %s does not exist"},
      {4063, "%s has errors"},
      {6502, "PL/SQL: numeric or value error%s"},
      {6504, "PL/SQL: Return types of Result Set variables or query do not match"},
      {6513, "PL/SQL: index for PL/SQL table out of range for host language array"},
      {6519, "active autonomous transaction detected and rolled back"},
      {6535, "statement string in %s is NULL or 0 length"},
      {6550, "line %s, column %s:\n%s"},
      {6553, "PLS-%s: %s"},
      {8002, "sequence %s.CURRVAL is not yet defined in this session"},
      {8004, "sequence %s.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
      {14551, "cannot perform a DML operation inside a query"},
      {12154, "TNS:could not resolve the connect identifier specified"},
      {12702, "invalid NLS parameter string used in SQL function"},
      {12705, "Cannot access NLS data files or invalid environment specified"},
      {12715, "invalid character set specified"},
      {12560, "TNS:protocol adapter error"},
      {12203, "TNS:unable to connect to destination"},
      {12571, "TNS:packet writer failure"},
      {25401, "can not continue fetches"},
      {25402, "transaction must roll back"},
      {24305, "bad bind or define context"},
      {24381, "error(s) in array DML"},
      {24306, "bad buffer for piece"},
      {24307, "invalid length for piece"},
      {24309, "already connected to server"},
      {24313, "user already authenticated"},
      {24315, "illegal attribute type"},
      {24323, "value not allowed"},
      {24324, "service handle not initialized"},
      {24333, "zero iteration count"},
      {24334, "no descriptor for this position"},
      {24337, "statement handle not prepared"},
      {24338, "statement handle not executed"},
      {24343, "user defined callback error"},
      {24344, "success with compilation error"},
      {24345, "A Truncation or null fetch error occurred"},
      {30005, "missing or invalid WAIT interval"},
      {30006, "resource busy; acquire with WAIT timeout expired"},
      {940, "invalid ALTER command"},
      {950, "invalid DROP option"},
      {969, "missing ON keyword"},
      {988, "missing or invalid password(s)"},
      {1418, "specified index does not exist"},
      {1730, "invalid number of column names specified"},
      {2256, "number of referencing columns must match referenced columns"},
      // Changing definitions: ALTER TABLE, CREATE TABLE AS, temporary
      // tables, synonyms, sequences.
      {998, "must name this expression with a column alias"},
      {980, "synonym translation is no longer valid"},
      {1430, "column being added already exists in table"},
      {1434, "private synonym to be dropped does not exist"},
      {1439, "column to be modified must be empty to change datatype"},
      {1440, "column to be modified must be empty to decrease precision or scale"},
      {1441, "cannot decrease column length because some value is too big"},
      {1442, "column to be modified to NOT NULL is already NOT NULL"},
      {1449, "column contains NULL values; cannot alter to NOT NULL"},
      {1451, "column to be modified to NULL cannot be modified to NULL"},
      {1471, "cannot create a synonym with same name as object"},
      {1723, "zero-length columns are not allowed"},
      {1735, "invalid ALTER TABLE option"},
      {1758, "table must be empty to add mandatory (NOT NULL) column"},
      {1765, "specifying table's owner name is not allowed"},
      {1773, "may not specify column datatypes in this CREATE TABLE"},
      {1775, "looping chain of synonyms"},
      {1780, "string literal required"},
      {2250, "missing or invalid constraint name"},
      {2261, "such unique or primary key already exists in the table"},
      {2273, "this unique/primary key is referenced by some foreign keys"},
      {2283, "cannot alter starting sequence number"},
      {2286, "no options specified for ALTER SEQUENCE"},
      {2293, "cannot validate (%s) - check constraint violated"},
      {2296, "cannot enable (%s) - null values found"},
      {2298, "cannot validate (%s) - parent keys not found"},
      {2299, "cannot validate (%s) - duplicate keys found"},
      {2437, "cannot validate (%s) - primary key violated"},
      {2441, "Cannot drop nonexistent primary key"},
      {2442, "Cannot drop nonexistent unique key"},
      {2443, "Cannot drop constraint  - nonexistent constraint"},
      {4007, "MINVALUE cannot be made to exceed the current value"},
      {4009, "MAXVALUE cannot be made to be less than the current value"},
      {12983, "cannot drop all columns in a table"},
      {12991, "column is referenced in a multi-column constraint"},
      {12992, "cannot drop parent key column"},
      {14047, "ALTER TABLE|INDEX RENAME may not be combined with other operations"},
      {14450, "attempt to access a transactional temp table already in use"},
      {14451, "unsupported feature with temporary table"},
      {14452, "attempt to create, alter or drop an index on temporary table already in use"},
      {14455, "attempt to create referential integrity constraint on temporary table"},
      {2260, "table can have only one primary key"},
      {2264, "name already used by an existing constraint"},
      {2270, "no matching unique or primary key for this column-list"},
      {4002, "INCREMENT must be a non-zero integer"},
      {4004, "MINVALUE must be less than MAXVALUE"},
      {4006, "START WITH cannot be less than MINVALUE"},
      {1410, "invalid ROWID"},
      {1465, "invalid hex number"},
      {1428, "argument '%s' is out of range"},
      {4030, "out of process memory"},
      {1114, "IO error writing block to file"},
      {1740, "missing double quote in identifier"},
      {1741, "illegal zero-length identifier"},
      {1742, "comment not terminated properly"},
      {8103, "object no longer exists"},
      {2003, "invalid USERENV parameter"},
      {24391, "invalid fetch operation"},
      {24374, "define not done before fetch or execute and fetch"},
      {22053, "overflow error"},
      {22275, "invalid LOB locator specified"},
      {22285, "non-existent directory or file for %s operation"},
      {22288, "file or LOB operation %s failed\n%s"},
      {22289, "cannot perform %s operation on an unopened file or LOB"},
      {22293, "LOB already opened in the same transaction"},
      {22294, "cannot update a LOB opened in read-only mode"},
      {22920, "row containing the LOB value is not locked"},
      {2315, "incorrect number of arguments for default constructor"},
      {12899, "value too large for column %s"},
      {2303, "cannot drop or replace a type with type or table dependents"},
      {21560, "argument %s is null, invalid, or out of range"},
      {21603, "property id [%s] is invalid"},
      {21700, "object does not exist or is marked for delete"},
      {22160, "element at index [%s] does not exist"},
      {22165, "given index [%s] must be in the range of [%s] to [%s]"},
      {22806, "not an object or REF"},
      {22303, "type \"%s\".\"%s\" not found"},
      {22902, "CURSOR expression not allowed"},
      {22905, "cannot access rows from a non-nested table item"},
      {22908, "reference to NULL table value"},
      {22909, "exceeded maximum VARRAY limit"},
      {31011, "XML parsing failed"},
      {31000, "Resource '%s' is not an XDB schema document"},
      {31013, "Invalid XPATH expression"},
      {22922, "nonexistent LOB value"},
      {22926, "specified trim length is greater than current LOB value's length"},
      {22990, "LOB locators cannot span transactions"},
      {22993, "specified input amount is greater than actual source amount"},
      {24369, "required callbacks not registered for one or more of the bind handles"},
      {24372, "invalid object for describe"},
      {24801, "illegal parameter value in OCI lob function"},
      {22054, "underflow error"},
      {22057, "bad integer length"},
      {22060, "argument [%s] is an invalid or uninitialized number"},
      {22062, "invalid input string [%s]"},
      {22065, "number to text translation for the given format causes overflow"},
      {1877, "string is too long for internal buffer"},
      {1867, "the interval is invalid"},
      {1880, "the fractional seconds must be between 0 and 999999999"},
      {30088, "datetime/interval precision is out of range"},
      {1760, "illegal argument for function"},
      {1870, "the intervals or datetimes are not mutually comparable"},
      {1873, "the leading precision of the interval is too small"},
      {1874, "time zone hour must be between -12 and 14"},
      {1882, "timezone region not found"},
      {1417, "a table may be outer joined to at most one other table"},
      {1436, "CONNECT BY loop in user data"},
      {30929, "ORDER SIBLINGS BY clause not allowed here"},
      {1857, "not a valid time zone"},
      {1737, "valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE"},
      {30485, "missing ORDER BY expression in the window clause"},
      {976, "Specified pseudocolumn, operator or function not allowed here."},
      {1416, "two tables cannot be outer-joined to each other"},
      {1719, "outer join operator (+) not allowed in operand of OR or IN"},
      {1788, "CONNECT BY clause required in this query block"},
      {25156, "old style outer join (+) cannot be used with ANSI joins"},
      {1468, "a predicate may reference only one outer-joined table"},
      {3128, "connection is in blocking mode"},
      {24756, "transaction does not exist"},
      {24401, "cannot open further connections"},
      {24403, "error occured while trying to destroy the connection pool"},
      {24404, "connection pool does not exist"},
      {24416, "Invalid session Poolname was specified."},
      {24418, "Cannot open further sessions."},
      {24422, "error occurred while trying to destroy the Session Pool"},
      {24767, "transaction branch prepare returns read-only"},
      {24776, "cannot start a new transaction"},
      {24431, "Statement does not exist in the cache"},
      {30009, "Not enough memory for CONNECT BY operation"},
      {30483, "window  functions are not allowed here"},
      {30484, "missing window clause for this function"},
      {30563, "outer join operator (+) is not allowed here"},
      {30926, "unable to get a stable set of rows in the source tables"},
      {38104, "Columns referenced in the ON Clause cannot be updated: %s"},
      {990, "missing or invalid privilege"},
      {1003, "no statement parsed"},
      {4071, "missing BEFORE, AFTER or INSTEAD OF keyword"},
      {4072, "invalid trigger type"},
      {4074, "invalid REFERENCING name"},
      {4079, "invalid trigger specification"},
      {4077, "WHEN clause cannot be used with table level triggers"},
      {4080, "trigger '%s' does not exist"},
      {4081, "trigger '%s' already exists"},
      {4084, "cannot change NEW values for this trigger type"},
      {4085, "cannot change the value of an OLD reference variable"},
      {4088, "error during execution of trigger '%s'"},
      {4091, "table %s is mutating, trigger/function may not see it"},
      {4095, "trigger '%s' already exists on another table, cannot replace it"},
      {4098, "trigger '%s' is invalid and failed re-validation"},
      {25001, "cannot create this trigger type on this type of view"},
      {1749, "you may not GRANT/REVOKE privileges to/from yourself"},
      {1917, "user or role '%s' does not exist"},
      {1926, "cannot GRANT to a role WITH GRANT OPTION"},
      {1927, "cannot REVOKE privileges you did not grant"},
      {2205, "only SELECT and ALTER privileges are valid for sequences"},
      {2224, "EXECUTE privilege not allowed for tables"},
      {2225, "only EXECUTE and DEBUG privileges are valid for procedures"},
      {4042, "procedure, function, package, or package body does not exist"},
      {22286, "insufficient privileges on file or directory to perform %s operation"},
      {22925, "operation would exceed maximum size allowed for a LOB value"},
      {22928, "invalid privilege on directories"},
      {22930, "directory does not exist"},
  };
  // The map lives until the program ends and does not change, so an iterator from one call can be
  // compared with the end() of a later one, as OraMessage does.
  return texts;
}

// PLS numbers have a table of their own, so that a number of one kind is never answered with a
// text of the other: 201 is found here and not in OraTexts, 942 the other way round.
const std::map<int, const char*>& PlsTexts() {
  // Line and column in 113 are %s like the names, so the caller passes them as text already. Its
  // four arguments go in as the END name, the name it must match, the line and the column.
  static const std::map<int, const char*> texts = {
      {103, "Encountered the symbol \"%s\" when expecting one of the following:\n\n   %s"},
      {113, "END identifier '%s' must match '%s' at line %s, column %s"},
      {201, "identifier '%s' must be declared"},
      {304, "cannot compile body of '%s' without its package declaration"},
      {323, "subprogram or cursor '%s' is declared in a package specification and must be defined in the package body"},
      {753, "malformed or corrupted wrapped unit"},
      {999, "implementation restriction (may be temporary) %s"},
  };
  return texts;
}

// Copies the pattern and puts the next argument where a %s stands: "expected %s got %s" with
// NUMBER and DATE gives "expected NUMBER got DATE". With too few arguments the spare %s vanish,
// and extra arguments are ignored, so a wrong count shows as a gap or a lost word in the text and
// not as an error. This is no printf: %s is the one placeholder it knows.
std::string Fill(const char* pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  // Moves on only when an argument is used, so the arguments are taken strictly from left to right
  // and none can be used twice.
  auto next = args.begin();
  // Runs to the terminating zero, so the pattern must not be null. The callers pass literals from
  // the two tables.
  for (const char* p = pattern; *p; ++p) {
    // When p[0] is a % at the very end, p[1] is the terminating zero, so the look ahead stays
    // inside the string. A % before any other character is copied as it stands, and %% comes out
    // as two signs.
    if (p[0] == '%' && p[1] == 's') {
      // The argument is appended whole and not scanned again, so a %s inside a name given by the
      // user stays plain text and takes no argument.
      if (next != args.end()) out.append(*next++);
      // Moves from the % to the s, and the loop then moves past the s. This must happen also when
      // no argument was left, or the s would remain in the text.
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

// Makes the head of a message: ORA and 942 give "ORA-00942: ", PLS and 201 give "PLS-00201: ".
// Five digits are the least width, not the greatest, so a longer code is written in full as far as
// the buffer allows.
std::string Prefixed(const char* prefix, int code) {
  // A head with five digits takes 11 characters and the zero, 12 of the 16 bytes. With a prefix of
  // three letters a positive code of nine digits still fits exactly; snprintf cuts a longer head
  // short and ends it with a zero all the same.
  char head[16];
  std::snprintf(head, sizeof head, "%s-%05d: ", prefix, code);
  return head;
}

}  // namespace

// The message is the finished text with its head; nothing is looked up or filled in here. It comes
// by value and is moved into the member, which spares a second copy. The code is kept as a number
// beside the text.
OraError::OraError(int code, std::string message, int offset)
    : FCode(code), FMessage(std::move(message)), FOffset(offset) {}

// OraMessage(932, {"NUMBER", "DATE"}) gives "ORA-00932: inconsistent datatypes: expected NUMBER
// got DATE". A code without an entry still gets a text, such as "ORA-00005: Message not found",
// and its arguments are dropped: a missing entry costs the wording but never the number.
std::string OraMessage(int code, std::initializer_list<std::string_view> args) {
  auto it = OraTexts().find(code);
  return Prefixed("ORA", code) +
         (it == OraTexts().end() ? std::string("Message not found") : Fill(it->second, args));
}

// PlsMessage(201, {"FOO"}) gives "PLS-00201: identifier 'FOO' must be declared". The result is a
// plain string, so it can itself be an argument: as the third one of ORA-06550 it lands on the
// line below the line and column numbers, head included.
std::string PlsMessage(int code, std::initializer_list<std::string_view> args) {
  auto it = PlsTexts().find(code);
  return Prefixed("PLS", code) +
         (it == PlsTexts().end() ? std::string("Message not found") : Fill(it->second, args));
}

// Errors come in as negative numbers: -942 gives "ORA-00942: table or view does not exist", while
// 942 gives "User-Defined Exception". The tests below run in an order that matters, and each
// number ends in exactly one of them. Nothing is thrown for an unknown number; it gets a text too.
std::string SqlerrmOf(int64_t number) {
  // Written out in full because this text has four zeros, where Prefixed would make five.
  if (number == 0) return "ORA-0000: normal, successful completion";
  // Must stand before the test for positive numbers, which would otherwise take 100 for a user's
  // exception. The number -1403 reaches the same text through the table below.
  if (number == 100) return OraMessage(1403);
  if (number > 0) return "User-Defined Exception";
  // The limit comes before the negation and the cast because both need it: the lowest int64_t has
  // no positive counterpart, and a large number would not fit an int. So -20000000 is treated as
  // -99999 and gives the text for an unknown ORA-99999.
  if (number < -99999) number = -99999;
  // Lies between 1 and 99999 here, since zero and the positive numbers have returned above, so the
  // head has exactly five digits.
  int code = static_cast<int>(-number);
  auto it = OraTexts().find(code);
  // The table is asked directly instead of through OraMessage, because an unknown code has a
  // longer wording here than the "Message not found" given there.
  if (it == OraTexts().end()) {
    // The number in the sentence has no leading zeros, unlike the one in the head: -5 gives
    // "ORA-00005: Message 5 not found;" and the rest.
    std::string n = std::to_string(code);
    return Prefixed("ORA", code) + "Message " + n + " not found;  product=RDBMS; facility=ORA";
  }
  // A constraint's name stands as "owner.name" in the server's text.
  bool constraint = code == 1 || code == 2290 || code == 2291 || code == 2292;
  // A number alone brings no arguments, so fixed fillers take their places. For -1 the single %s
  // holds owner and name together, and the dot between them is what remains: "ORA-00001: unique
  // constraint (.) violated". Three fillers cover the patterns with the most %s, such as 6550 and
  // 22165; a pattern with fewer ignores the rest.
  return Prefixed("ORA", code) + Fill(it->second, {constraint ? "." : "", "", ""});
}

// Never returns, and callers build on that: in EnterServerCall the case of a failing call ends in
// Raise without a break and would otherwise run on into the case of a lost connection. The code is
// not checked against the table, so a number armed by a test is raised even without an entry, as
// "Message not found". The offset is handed on unchanged.
void Raise(int code, std::initializer_list<std::string_view> args, int offset) {
  // The text is complete before the exception leaves, and it holds copies of the arguments. They
  // may therefore be views of the caller's temporaries, which are gone by the time a handler reads
  // the message.
  throw OraError(code, OraMessage(code, args), offset);
}

// Raises ORA-03001 with the feature named after it: "MERGE" gives "ORA-03001: unimplemented
// feature: MERGE". A handler that looks at the code sees the same 3001 whatever the feature is;
// only the text tells them apart. Like Raise, it never returns.
void RaiseUnsupported(std::string_view what, int offset) {
  // The text of 3001 has no %s, so `what` passed as an argument would be ignored by Fill; it is
  // appended instead. It becomes a std::string first because a string_view cannot simply be added
  // to a string with +.
  throw OraError(3001, OraMessage(3001) + ": " + std::string(what), offset);
}

}  // namespace ocisub
