// The wrap-and-recompile run over a fake session: output folders and
// scripts, the real wrap utility and stand-ins that fail, compile errors,
// already wrapped units and hostile names, and runs that end early.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/fakesession.h"
#include "app/tests/links.h"
#include "app/tests/outputfiles.h"
#include "app/wraprun.h"
#include "controls/system/launcher.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/streams.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;
using namespace tarnel::app;

namespace {

// One protocol line as the run hands it to its callback. The defaulted comparison lets a test
// compare whole vectors, so the image, the exact text and the order all count, down to the blank
// that ends a success line.
struct TLine {
  int Image;
  std::string Text;
  bool operator==(const TLine&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails. The quotes make a
// closing blank visible, as in 8 "Закодовано FUNCTION - F_ONE ".
std::ostream& operator<<(std::ostream& os, const TLine& line) { return os << line.Image << " \"" << line.Text << "\""; }

std::string ProgramFolder() { return ExtractFileDir(ParamStr(0)); }

// GoogleTest builds a new fixture for each test, so the folder, the session and the protocol start
// empty. Within one test they are shared: a test that loops over cases has to clear Lines, and
// whatever else it checks, at the start of each pass.
class WrapRunTest : public ::testing::Test {
protected:
  // The callback captures this and appends to Lines, so the fixture holds the protocol in the
  // order in which the run reported it.
  WrapRunTest() : Run(Session, Launcher, [this](int image, const std::string& text) { Lines.push_back({image, text}); }) {
    Launcher.SetAction("Open");
    Launcher.SetShowMode(smHide);
    // The object type takes the place of %s, so a procedure's files go to "...\odb\PROCEDURE". The
    // run folder's name is fixed instead of being read from the clock, because UnitFile has to
    // spell the same path. Its time has underscores since a Windows file name cannot hold a colon.
    Run.SetPathTemplate(Temp.Path() + "\\2026-12-12 10_00_00\\odb\\%s");
    TWrapUtility utility;
    utility.SettleMs = 0;
    Run.SetUtility(utility);
  }
  void UseFakeWrap(const std::string& mode, uint32_t waitLimitMs = 60000) {
    TWrapUtility utility = Run.Utility();
    utility.FileName = ProgramFolder() + "\\fakewrap_" + mode + ".exe";
    utility.WaitLimitMs = waitLimitMs;
    Run.SetUtility(utility);
  }
  // Must follow the path template set in the constructor: change both together. The extension is
  // passed with its dot. Tests that set another template build their paths themselves.
  std::string UnitFile(const std::string& type, const std::string& name, const std::string& ext) {
    return Temp.Path() + "\\2026-12-12 10_00_00\\odb\\" + type + "\\" + name + ext;
  }

  // The order of these members matters. Run is built from Session and Launcher and its callback
  // writes to Lines, so it is declared last: it is then constructed after them and destroyed
  // before them. Temp comes first and so outlives the rest.
  TTempFolder Temp;
  TFakeSession Session;
  TRzLauncher Launcher{nullptr};
  std::vector<TLine> Lines;
  TWrapRun Run;
};

// Source rows in the form the session gives them, each ended by a line feed. The name goes into
// the first row as it is, so a name that needs quotes must be passed with them.
const std::vector<std::string> CountingProcedureRows(const std::string& name) {
  return {"PROCEDURE " + name + " IS\n", "  n NUMBER := 1;\n", "BEGIN\n", "  n := n + 1;\n", "END;\n"};
}

TEST_F(WrapRunTest, ScriptTrimsFirstLineAndDropsLineFeeds) {
  // The first row is indented and the last has no line feed. Only the first loses its leading
  // blanks, to follow "CREATE OR REPLACE " directly; the second keeps its indentation.
  Session.AddUnit("PROCEDURE", "P", {"  PROCEDURE P IS\n", "  x NUMBER;\n", "BEGIN NULL; END;"});
  TStringList lines;
  // Shows that LoadSource empties the list first: otherwise the count below would be 4, not 3.
  lines.Add("left over");
  Run.LoadSource("PROCEDURE", "P", lines);
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.Strings(0), "CREATE OR REPLACE PROCEDURE P IS");
  EXPECT_EQ(lines.Strings(1), "  x NUMBER;");
  EXPECT_EQ(lines.Strings(2), "BEGIN NULL; END;");

  // The list still holds three lines from the call above. A unit without source must leave it
  // empty, not with a lone CREATE line, so that a caller can tell by the count that there is
  // nothing to wrap.
  Run.LoadSource("PROCEDURE", "MISSING", lines);
  EXPECT_EQ(lines.Count(), 0);
}

// The one setting changed for the utility is the fixture's SettleMs, so this test depends on the
// program that TWrapUtility names by default.
TEST_F(WrapRunTest, WrapsEachTypeInOrderWithTheRealUtility) {
  Session.AddUnit("FUNCTION", "F_ONE", {"FUNCTION F_ONE RETURN NUMBER IS\n", "BEGIN\n", "  RETURN 1;\n", "END;\n"});
  Session.AddUnit("PROCEDURE", "P_ONE", CountingProcedureRows("P_ONE"));
  Session.AddUnit("PACKAGE BODY", "PKG",
                  {"PACKAGE BODY PKG IS\n", "  PROCEDURE X IS BEGIN NULL; END;\n", "END;\n"});
  Run.Run({{"FUNCTION", {"F_ONE"}}, {"PROCEDURE", {"P_ONE"}}, {"PACKAGE BODY", {"PKG"}}});

  std::vector<TLine> expected = {
      {8, "Закодовано FUNCTION - F_ONE "},
      {8, "Закодовано PROCEDURE - P_ONE "},
      {8, "Закодовано PACKAGE BODY - PKG "},
      {1, "Кодування завершено, уважно переглянте протокол роботи.."},
  };
  EXPECT_EQ(Lines, expected);
  // The script is the source made a CREATE statement, lines ended by CR LF.
  std::string script = UnitFile("PROCEDURE", "P_ONE", ".sql");
  TFileStream stream(script, fmOpenRead);
  // The file is read as raw bytes so that the comparison covers the line ends exactly as they are
  // stored.
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.ReadBuffer(bytes.data(), stream.Size());
  EXPECT_EQ(bytes, "CREATE OR REPLACE PROCEDURE P_ONE IS\r\n  n NUMBER := 1;\r\nBEGIN\r\n  n := n + 1;\r\nEND;\r\n");
  // What was executed is each unit's wrapped file.
  ASSERT_EQ(Session.Executed.size(), 3u);
  // Only the first element names std::pair: the list's element type is deduced from it, and the
  // other braces are converted to that type.
  for (const auto& [type, name] : {std::pair{"FUNCTION", "F_ONE"}, {"PROCEDURE", "P_ONE"}, {"PACKAGE BODY", "PKG"}}) {
    SCOPED_TRACE(name);
    std::string wrapped = UnitFile(type, name, ".plb");
    ASSERT_TRUE(FileExists(wrapped));
    std::string text = ReadFileText(wrapped);
    EXPECT_NE(text.find("wrapped"), std::string::npos);
  }
  // Index 2 is the package body, the third unit of the run. This ties the text the session
  // executed to the file on disk, where the loop above looks at the files alone.
  EXPECT_EQ(Session.Executed[2], ReadFileText(UnitFile("PACKAGE BODY", "PKG", ".plb")));
}

TEST_F(WrapRunTest, FailingUtilityIsReportedAndTheRunGoesOn) {
  struct TCase {
    const char* name;
    const char* mode;
    uint32_t waitLimitMs;
    int code;
  };
  const TCase cases[] = {
      {"non-zero exit", "exit3", 60000, 3},
      {"never ends", "hang", 300, WrapTimeoutCode},
      {"writes nothing", "nooutput", 60000, WrapMissingOutputCode},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines.clear();
    Session.Executed.clear();
    UseFakeWrap(c.mode, c.waitLimitMs);
    Session.AddUnit("PROCEDURE", "A_PROC", CountingProcedureRows("A_PROC"));
    Session.AddUnit("PROCEDURE", "B_PROC", CountingProcedureRows("B_PROC"));
    // A wrapped file of an earlier run must not pass for this run's.
    ForceDirectories(ExtractFileDir(UnitFile("PROCEDURE", "A_PROC", ".plb")));
    TStringList stale;
    stale.Add("CREATE OR REPLACE PROCEDURE A_PROC wrapped");
    stale.SaveToFile(UnitFile("PROCEDURE", "A_PROC", ".plb"));

    // A_PROC has the stale wrapped file and B_PROC has none, yet both must fail with the same
    // code. They are given out of alphabetical order to show that the run keeps the caller's
    // order.
    Run.Run({{"PROCEDURE", {"B_PROC", "A_PROC"}}});

    std::vector<TLine> expected = {
        {7, "Помилка No: " + std::to_string(c.code) + " при кодуванні PROCEDURE - B_PROC"},
        {7, "Помилка No: " + std::to_string(c.code) + " при кодуванні PROCEDURE - A_PROC"},
        {1, "Кодування завершено, уважно переглянте протокол роботи.."},
    };
    EXPECT_EQ(Lines, expected);
    EXPECT_TRUE(Session.Executed.empty());
    // The script is written before the utility starts and stays when wrapping fails.
    EXPECT_TRUE(FileExists(UnitFile("PROCEDURE", "A_PROC", ".sql")));
  }
}

TEST_F(WrapRunTest, UnitsThatCannotBeWrappedAreSkippedAndNothingLeavesTheOutputFolder) {
  Session.AddUnit("PROCEDURE", "A_BAD", CountingProcedureRows("A_BAD"));
  Session.AddUnit("PROCEDURE", "B_DONE", {"PROCEDURE B_DONE wrapped\n", "a000000\n", "abcd\n"});
  Session.AddUnit("PROCEDURE", "C_GOOD", CountingProcedureRows("C_GOOD"));
  // The message has a line break, and the run passes it on unchanged. Joining such lines into one
  // row is left to the wizard's AddProtocolLine.
  Session.CompileErrors["A_BAD"] = "ORA-24344: success with compilation error\nLINE 3: PLS-00201";
  // The first name would climb out of the type's folder and the last holds a colon, which no
  // Windows file name may. Placing them at both ends shows that a refused name neither stops the
  // units after it nor disturbs those before it.
  Run.Run({{"PROCEDURE", {"..\\..\\EVIL", "C_GOOD", "B_DONE", "A_BAD", "X:Y"}}});

  // Five names give seven lines: A_BAD has two, its error and the return to its clear text, and
  // the closing line is the seventh.
  std::vector<TLine> expected = {
      {7, "Недопустима назва PROCEDURE - ..\\..\\EVIL"},
      {8, "Закодовано PROCEDURE - C_GOOD "},
      {7, "Вже закодовано PROCEDURE - B_DONE"},
      {7, "Помилка при кодуванні PROCEDURE - A_BAD (ORA-24344: success with compilation error\nLINE 3: PLS-00201)"},
      {7, "Відновлено незакодований текст PROCEDURE - A_BAD"},
      {7, "Недопустима назва PROCEDURE - X:Y"},
      {1, "Кодування завершено, уважно переглянте протокол роботи.."},
  };
  EXPECT_EQ(Lines, expected);
  // The two refused names are absent, so a name is checked before the database is asked for its
  // source. B_DONE is there because only its source shows that it is already wrapped.
  EXPECT_EQ(Session.SourceRequests, (std::vector<std::string>{"C_GOOD", "B_DONE", "A_BAD"}));
  EXPECT_FALSE(FileExists(UnitFile("PROCEDURE", "B_DONE", ".sql")));
  // FolderNames lists files as well as folders, so a file written beside the run's folder would
  // show up here.
  EXPECT_EQ(FolderNames(Temp.Path()), std::vector<std::string>{"2026-12-12 10_00_00"});
}

// B_GONE is never added to the session, which is how a unit looks that was listed and then
// dropped. Its missing text counts as that unit's own failure, so C_GOOD is still wrapped. A
// source query that fails is another matter and ends the run, as FailuresOutsideOneUnitEndTheRun
// checks.
TEST_F(WrapRunTest, AUnitDroppedSinceTheListingFailsWithoutAScript) {
  Session.AddUnit("PROCEDURE", "C_GOOD", CountingProcedureRows("C_GOOD"));
  Run.Run({{"PROCEDURE", {"B_GONE", "C_GOOD"}}});
  std::vector<TLine> expected = {
      {7, "Помилка при кодуванні PROCEDURE - B_GONE (у базі немає тексту модуля)"},
      {8, "Закодовано PROCEDURE - C_GOOD "},
      {1, "Кодування завершено, уважно переглянте протокол роботи.."},
  };
  EXPECT_EQ(Lines, expected);
  EXPECT_FALSE(FileExists(UnitFile("PROCEDURE", "B_GONE", ".sql")));
  EXPECT_FALSE(FileExists(UnitFile("PROCEDURE", "B_GONE", ".plb")));
  EXPECT_EQ(Session.Executed.size(), 1u);
}

TEST_F(WrapRunTest, HostileNamesAndFilesFailTheirOwnUnitAndTheRunGoesOn) {
  TTempFolder elsewhere;
  WriteFileText(elsewhere / "target.sql", "kept");
  // Only the folder part is used; X is no unit of this test.
  std::string folder = ExtractFileDir(UnitFile("PROCEDURE", "X", ".sql"));
  ForceDirectories(folder);
  // Left by an earlier run, or put there on purpose.
  WriteFileText(UnitFile("PROCEDURE", "C_READONLY", ".sql"), "an earlier run's script");
  // C_READONLY has the script protected and D_READONLY the wrapped file, so each of a unit's two
  // files is shown to be checked.
  SetFileAttributesW(Utf8ToWide(UnitFile("PROCEDURE", "C_READONLY", ".sql")).c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileText(UnitFile("PROCEDURE", "D_READONLY", ".plb"), "an earlier run's wrapped file");
  SetFileAttributesW(Utf8ToWide(UnitFile("PROCEDURE", "D_READONLY", ".plb")).c_str(), FILE_ATTRIBUTE_READONLY);
  ForceDirectories(UnitFile("PROCEDURE", "E_FOLDER", ".sql"));
  // Writing the script here would change target.sql in another folder. The test reads that file
  // again at the end.
  TLink link(UnitFile("PROCEDURE", "F_LINK", ".sql"), elsewhere / "target.sql");
  ASSERT_TRUE(link.Made());
  // Every suffix of a free file name taken by other spellings.
  WriteFileText(UnitFile("PROCEDURE", "g_taken", ".sql"), "another unit's");
  // With the plain name above, these 99 files take all 100 names from "g_taken" to "g_taken
  // (100)". G_TAKEN differs from them only in letter case, which Windows file names ignore, so it
  // finds none free.
  for (int n = 2; n <= 100; ++n) WriteFileText(UnitFile("PROCEDURE", "g_taken (" + std::to_string(n) + ")", ".sql"), "");

  struct TUnit {
    std::string name;
    std::string line;  // the unit's protocol line, or its start
  };
  // The image number and the text are joined by a blank, so one string comparison checks both.
  const std::string wrapped = "8 Закодовано PROCEDURE - ";
  const std::string failed = "7 Помилка при кодуванні PROCEDURE - ";
  const TUnit units[] = {
      {"A_ONE", wrapped + "A_ONE "},
      {"CON.x", "7 Недопустима назва PROCEDURE - CON.x"},
      {"COM1.a", "7 Недопустима назва PROCEDURE - COM1.a"},
      {"NUL.", "7 Недопустима назва PROCEDURE - NUL."},
      {"AUX.b", "7 Недопустима назва PROCEDURE - AUX.b"},
      {"B_TWO", wrapped + "B_TWO "},
      {"NUL ", "7 Недопустима назва PROCEDURE - NUL "},
      {"CONIN$", "7 Недопустима назва PROCEDURE - CONIN$"},
      {"COM\u00b9", "7 Недопустима назва PROCEDURE - COM\u00b9"},
      {"C_READONLY", failed + "C_READONLY (файл " + UnitFile("PROCEDURE", "C_READONLY", ".sql") + " лише для читання)"},
      {"D_READONLY", failed + "D_READONLY (файл " + UnitFile("PROCEDURE", "D_READONLY", ".plb") + " лише для читання)"},
      {"E_FOLDER", failed + "E_FOLDER (" + UnitFile("PROCEDURE", "E_FOLDER", ".sql") + " є каталогом)"},
      {"F_LINK", failed + "F_LINK (" + UnitFile("PROCEDURE", "F_LINK", ".sql") + " веде в інше місце (посилання)"},
      {"G_TAKEN", failed + "G_TAKEN (немає вільної назви файлу для G_TAKEN"},
      {"O'NEIL", wrapped + "O'NEIL "},
      {"Z_LAST", wrapped + "Z_LAST "},
  };
  std::vector<std::string> names;
  for (const TUnit& unit : units) {
    // A name no plain identifier can spell is written quoted.
    const bool plain = unit.name.find('\'') == std::string::npos;
    // Oracle needs quotes around O'NEIL. The other odd names stay unquoted, which does not matter:
    // they are refused before their source is read.
    Session.AddUnit("PROCEDURE", unit.name, CountingProcedureRows(plain ? unit.name : "\"" + unit.name + "\""));
    names.push_back(unit.name);
  }
  Run.Run({{"PROCEDURE", names}});

  // Each unit gives one line and the closing line makes one more. This has to stop the test on
  // failure, since the loop indexes Lines by unit.
  ASSERT_EQ(Lines.size(), std::size(units) + 1);
  for (size_t i = 0; i < std::size(units); ++i) {
    SCOPED_TRACE(units[i].name);
    std::string line = std::to_string(Lines[i].Image) + " " + Lines[i].Text;
    // rfind from position 0 can match only at the start, so a result of 0 means "begins with". The
    // ends of the link and free name messages are left open this way.
    EXPECT_EQ(line.rfind(units[i].line, 0), 0u) << line;
  }
  EXPECT_EQ(Lines.back(), (TLine{1, "Кодування завершено, уважно переглянте протокол роботи.."}));
  // No device name reached the database or the file system; what was there
  // before is as it was.
  for (const std::string& name : Session.SourceRequests) EXPECT_TRUE(IsSafeUnitName(name)) << name;
  // The text was written as "kept"; the CR LF comes from the test's file helpers, not from the
  // run.
  EXPECT_EQ(ReadFileText(elsewhere / "target.sql"), "kept\r\n");
  EXPECT_EQ(ReadFileText(UnitFile("PROCEDURE", "C_READONLY", ".sql")), "an earlier run's script\r\n");
  EXPECT_EQ(ReadFileText(UnitFile("PROCEDURE", "D_READONLY", ".plb")), "an earlier run's wrapped file\r\n");
  EXPECT_EQ(Session.Executed.size(), 4u);  // the four units wrapped
  // Windows does not delete read-only files, so the attribute is taken off before the temporary
  // folder is cleared away.
  for (const char* file : {"C_READONLY.sql", "D_READONLY.plb"})
    SetFileAttributesW(Utf8ToWide(folder + "\\" + file).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WrapRunTest, ScriptsAreNeverWrittenThroughALinkedFolder) {
  // The unit's name is worked out from the type, so this serves only the two units added below.
  // The folder named in the message is the link itself, not the type's folder beneath it.
  auto refused = [](const std::string& type, const std::string& folder) {
    return TLine{7, "Помилка при кодуванні " + type + " - " + (type == "FUNCTION" ? "F_ONE" : "PKG") + " (" + folder +
                        " веде в інше місце (посилання): запис через нього заборонено)"};
  };
  Session.AddUnit("PACKAGE BODY", "PKG", {"PACKAGE BODY PKG IS\n", "END;\n"});
  Session.AddUnit("FUNCTION", "F_ONE", {"FUNCTION F_ONE RETURN NUMBER IS\n", "BEGIN\n", "  RETURN 1;\n", "END;\n"});
  // With the type's folder linked, only the package body is refused and the function is wrapped.
  // With the run's folder linked, both types lie behind the link and both are refused.
  for (bool wholeRun : {false, true}) {
    SCOPED_TRACE(wholeRun ? "the run's folder" : "the type's folder");
    Lines.clear();
    TTempFolder root, elsewhere;
    std::string runFolder = root / "odb";
    Run.SetPathTemplate(runFolder + "\\%s");
    std::string linked = wholeRun ? runFolder : runFolder + "\\PACKAGE BODY";
    // Only the parent is made, because the link has to take the place of the folder itself. In the
    // first pass that parent is "odb", in the second the temporary root.
    ForceDirectories(ExtractFileDir(linked));
    TLink link(linked, elsewhere.Path());
    ASSERT_TRUE(link.Made());

    Run.Run({{"PACKAGE BODY", {"PKG"}}, {"FUNCTION", {"F_ONE"}}});

    std::vector<TLine> expected = {refused("PACKAGE BODY", linked)};
    expected.push_back(wholeRun ? refused("FUNCTION", linked) : TLine{8, "Закодовано FUNCTION - F_ONE "});
    expected.push_back({1, "Кодування завершено, уважно переглянте протокол роботи.."});
    EXPECT_EQ(Lines, expected);
    // The link's target must stay empty: a refusal that came after a file had been written would
    // still fail here.
    EXPECT_EQ(FolderNames(elsewhere.Path()), std::vector<std::string>{});
  }
}

// CheckWrappedText works on strings alone, so no fixture is needed. Its header must name the
// expected type and unit. An unquoted name matches in any letter case and may have a schema before
// it, as "odb.pkg" does for PKG; a quoted name must match letter for letter.
TEST(WrapOutput, OnlyTheWholeWrappedStatementOfTheUnitPasses) {
  // "tw1 5" promises five bytes: eight encoded characters.
  const std::string header = "CREATE OR REPLACE PROCEDURE P_ONE wrapped\r\n";
  struct TCase {
    const char* name;
    std::string text;
    std::string type;
    std::string unit;
    const char* problem;  // a piece of the reason, empty when the text passes
  };
  // Three bytes take four encoded characters, rounded up to whole groups: "tw1 5" needs 8
  // characters and "tw1 7" needs 12, which the split case gives as 4 + 8. In the cut case only
  // ABCD is left; even if the checksum line were counted to reach 12, no checksum would remain.
  // The other format is told whole from cut by its last line break.
  const TCase cases[] = {
      {"whole", header + "tw1 5\r\nABCDEF==\r\n0123abcd\r\n", "PROCEDURE", "P_ONE", ""},
      {"line feeds only", "CREATE OR REPLACE PROCEDURE P_ONE wrapped\ntw1 5\nABCDEF==\n0123abcd\n", "PROCEDURE", "P_ONE", ""},
      {"encoded lines split", header + "tw1 7\r\nABCD\r\nEFGHIJ==\r\n0123abcd\r\n", "PROCEDURE", "P_ONE", ""},
      {"checksum missing", header + "tw1 5\r\nABCDEF==\r\n", "PROCEDURE", "P_ONE", "обірвано"},
      {"encoded line cut", header + "tw1 7\r\nABCD\r\n0123abcd\r\n", "PROCEDURE", "P_ONE", "обірвано"},
      {"checksum cut", header + "tw1 5\r\nABCDEF==\r\n0123a", "PROCEDURE", "P_ONE", "обірвано"},
      {"header only", header, "PROCEDURE", "P_ONE", "обірвано"},
      {"bad character", header + "tw1 5\r\nABC!EF==\r\n0123abcd\r\n", "PROCEDURE", "P_ONE", "пошкоджено"},
      {"empty", "", "PROCEDURE", "P_ONE", "немає закодованого тексту"},
      {"clear script", "CREATE OR REPLACE PROCEDURE P_ONE IS\r\nBEGIN NULL; END;\r\n", "PROCEDURE", "P_ONE",
       "немає закодованого тексту"},
      {"another unit", header + "tw1 5\r\nABCDEF==\r\n0123abcd\r\n", "PROCEDURE", "P_TWO", "немає закодованого тексту"},
      {"another type", header + "tw1 5\r\nABCDEF==\r\n0123abcd\r\n", "FUNCTION", "P_ONE", "немає закодованого тексту"},
      {"package body", "create or replace package body odb.pkg wrapped\nx\n", "PACKAGE BODY", "PKG", ""},
      {"body missing", "CREATE OR REPLACE PACKAGE PKG wrapped\nx\n", "PACKAGE BODY", "PKG", "немає закодованого тексту"},
      {"quoted name keeps its case", "CREATE PROCEDURE \"my proc\" wrapped\nx\n", "PROCEDURE", "my proc", ""},
      {"quoted name of other case", "CREATE PROCEDURE \"my proc\" wrapped\nx\n", "PROCEDURE", "MY PROC",
       "немає закодованого тексту"},
      {"other format, whole", header + "a000000\r\n1f\r\n", "PROCEDURE", "P_ONE", ""},
      {"other format, cut mid-line", header + "a000000\r\n1f", "PROCEDURE", "P_ONE", "обірвано"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason = CheckWrappedText(c.text, c.type, c.unit);
    // An empty piece would be found in every reason, so the passing cases need a branch of their
    // own that asks for an empty reason.
    if (*c.problem == '\0')
      EXPECT_EQ(reason, "");
    else
      EXPECT_NE(reason.find(c.problem), std::string::npos) << reason;
  }
}

TEST_F(WrapRunTest, OutputThatIsNoWholeWrappedTextIsNeverCompiled) {
  struct TCase {
    const char* name;
    const char* mode;
    const char* problem;
  };
  // Each problem is the start of the reason and includes the file name, so the protocol is shown
  // to say which file was rejected.
  const TCase cases[] = {
      {"clear script as output", "plain", "P_ONE.plb: немає закодованого тексту PROCEDURE P_ONE"},
      {"output cut short", "cut", "P_ONE.plb: закодований текст обірвано"},
  };
  Session.AddUnit("PROCEDURE", "P_ONE", CountingProcedureRows("P_ONE"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines.clear();
    UseFakeWrap(c.mode);
    Run.Run({{"PROCEDURE", {"P_ONE"}}});
    // One failure line and the closing line. There is no line about restoring clear text, because
    // nothing was compiled and so the unit on the server is unchanged.
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0].Image, 7);
    EXPECT_EQ(Lines[0].Text.rfind("Помилка при кодуванні PROCEDURE - P_ONE (" + std::string(c.problem), 0), 0u)
        << Lines[0].Text;
    // Executed is not cleared between the passes: it has to stay empty through both.
    EXPECT_TRUE(Session.Executed.empty());
  }
}

TEST_F(WrapRunTest, AUnitWhoseWrappedTextFailsIsCompiledAgainFromItsScript) {
  struct TCase {
    const char* name;
    bool clearFails;
    std::vector<TLine> tail;
  };
  // The tail holds what follows the first error. Either way the run reports whether the server has
  // its clear text back, as the failed wrapped text was already sent to it.
  const TCase cases[] = {
      {"clear script compiles", false, {{7, "Відновлено незакодований текст PROCEDURE - P_ONE"}}},
      {"clear script fails too",
       true,
       {{7, "Не вдалося відновити незакодований текст PROCEDURE - P_ONE (ORA-03114: not connected to ORACLE)"}}},
  };
  Session.AddUnit("PROCEDURE", "P_ONE", CountingProcedureRows("P_ONE"));
  // This error strikes the wrapped text only. It stays set for both passes, while
  // ClearCompileErrors decides whether the clear script that follows fails too.
  Session.CompileErrors["P_ONE"] = "ORA-24344: success with compilation error";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines.clear();
    Session.Executed.clear();
    Session.ClearCompileErrors.clear();
    if (c.clearFails) Session.ClearCompileErrors["P_ONE"] = "ORA-03114: not connected to ORACLE";
    Run.Run({{"PROCEDURE", {"P_ONE"}}});
    std::vector<TLine> expected = {{7, "Помилка при кодуванні PROCEDURE - P_ONE (ORA-24344: success with compilation error)"}};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    expected.push_back({1, "Кодування завершено, уважно переглянте протокол роботи.."});
    EXPECT_EQ(Lines, expected);
    // The wrapped text first, then the clear script as the run saved it.
    ASSERT_EQ(Session.Executed.size(), 2u);
    EXPECT_EQ(Session.Executed[0], ReadFileText(UnitFile("PROCEDURE", "P_ONE", ".plb")));
    EXPECT_EQ(Session.Executed[1], ReadFileText(UnitFile("PROCEDURE", "P_ONE", ".sql")));
  }
}

TEST_F(WrapRunTest, NamesThatDifferOnlyInLetterCaseKeepTheirOwnFiles) {
  struct TCase {
    const char* name;
    std::string first;   // a quoted name in its source
    std::string second;  // the same letters in capitals
  };
  // The Cyrillic pair shows that letter case is ignored beyond the Latin letters, as Windows does
  // in file names.
  const TCase cases[] = {
      {"latin", "hold_lower", "HOLD_LOWER"},
      {"cyrillic", "звіт", "ЗВІТ"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines.clear();
    TTempFolder root;
    Run.SetPathTemplate(root / "%s");
    // Oracle turns unquoted names into capitals, so the first name must be quoted in its source to
    // keep its small letters. The second can stand as it is.
    Session.AddUnit("PROCEDURE", c.first, {"PROCEDURE \"" + c.first + "\" IS\n", "BEGIN NULL; END;\n"});
    Session.AddUnit("PROCEDURE", c.second, CountingProcedureRows(c.second));
    // "HOLD_LOWER.sql" would open the file "hold_lower.sql", so the second unit moves to
    // "HOLD_LOWER (2)", and its wrapped file moves with it.
    std::string other = c.second + " (2)";

    Run.Run({{"PROCEDURE", {c.first, c.second}}});
    std::vector<TLine> expected = {
        {8, "Закодовано PROCEDURE - " + c.first + " "},
        {8, "Закодовано PROCEDURE - " + c.second + " (файл " + other + ".sql) "},
        {1, "Кодування завершено, уважно переглянте протокол роботи.."},
    };
    EXPECT_EQ(Lines, expected);
    std::string folder = root / "PROCEDURE";
    std::vector<std::string> files = FolderNames(folder);
    // Both lists are sorted because the order in which a folder lists its files is not what is
    // tested.
    std::sort(files.begin(), files.end());
    std::vector<std::string> all = {c.first + ".plb", c.first + ".sql", other + ".plb", other + ".sql"};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(files, all);
    EXPECT_EQ(ReadFileText(folder + "\\" + c.first + ".sql"),
              "CREATE OR REPLACE PROCEDURE \"" + c.first + "\" IS\r\nBEGIN NULL; END;\r\n");
    EXPECT_EQ(ReadFileText(folder + "\\" + other + ".sql").rfind("CREATE OR REPLACE PROCEDURE " + c.second + " IS", 0), 0u);

    // A later run of the second unit alone goes back to its own file.
    Lines.clear();
    // The plain name is still taken by the first unit, and the "(2)" files now exist in the second
    // unit's own spelling. They must be taken as its own and written again; moving on to "(3)"
    // would make six files instead of four.
    Run.Run({{"PROCEDURE", {c.second}}});
    EXPECT_EQ(Lines.front(), (TLine{8, "Закодовано PROCEDURE - " + c.second + " (файл " + other + ".sql) "}));
    EXPECT_EQ(FolderNames(folder).size(), 4u);
    EXPECT_EQ(ReadFileText(folder + "\\" + c.first + ".sql"),
              "CREATE OR REPLACE PROCEDURE \"" + c.first + "\" IS\r\nBEGIN NULL; END;\r\n");
  }
}

TEST_F(WrapRunTest, OnlyTheUnitsOwnFileNamesInAnotherSpellingMoveItsScript) {
  struct TCase {
    const char* name;
    std::vector<std::string> files;    // in the type's folder before
    std::vector<std::string> folders;  // likewise
    std::string script;                // the script's file name given
  };
  // A file counts as another unit's when it has the name of K's script or wrapped file in
  // different letter case. Either of the two blocks the base name, since both files share it:
  // "k.sql" rules out "K" and "k (2).plb" rules out "K (2)", which leaves "K (3).sql". The exact
  // spelling is the unit's own, and folders do not move the script.
  const TCase cases[] = {
      {"nothing there", {}, {}, "K.sql"},
      {"its own files of an earlier run", {"K.sql", "K.plb"}, {}, "K.sql"},
      {"names that begin alike", {"K.sql.bak", "k.txt", "k", "K.SQLX", "k.plb2", "KK.sql"}, {}, "K.sql"},
      {"the script in another spelling", {"k.sql"}, {}, "K (2).sql"},
      {"the wrapped file alone in another spelling", {"k.PLB"}, {}, "K (2).sql"},
      {"the first suffix taken as well", {"k.sql", "k (2).plb"}, {}, "K (3).sql"},
      {"folders of its names", {}, {"k.sql", "k.plb"}, "K.sql"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder root;
    Run.SetPathTemplate(root / "%s");
    const std::string folder = root / "PROCEDURE";
    ForceDirectories(folder);
    for (const std::string& file : c.files) WriteFileText(folder + "\\" + file, "another's");
    for (const std::string& sub : c.folders) ForceDirectories(folder + "\\" + sub);
    EXPECT_EQ(Run.MakeScriptPath("PROCEDURE", "K"), folder + "\\" + c.script);
    // Choosing a path must not touch the files already there, even those with the unit's own
    // names.
    for (const std::string& file : c.files) EXPECT_EQ(ReadFileText(folder + "\\" + file), "another's\r\n") << file;
  }
}

TEST_F(WrapRunTest, UnitNamesHoldingBlanksReachTheUtilityWhole) {
  Session.AddUnit("PROCEDURE", "MY PROC", {"PROCEDURE \"MY PROC\" IS\n", "BEGIN NULL; END;\n"});
  Session.AddUnit("PACKAGE BODY", "PKG", {"PACKAGE BODY PKG IS\n", "END;\n"});
  Run.Run({{"PROCEDURE", {"MY PROC"}}, {"PACKAGE BODY", {"PKG"}}});
  std::vector<TLine> expected = {
      {8, "Закодовано PROCEDURE - MY PROC "},
      {8, "Закодовано PACKAGE BODY - PKG "},
      {1, "Кодування завершено, уважно переглянте протокол роботи.."},
  };
  EXPECT_EQ(Lines, expected);
  EXPECT_TRUE(FileExists(UnitFile("PROCEDURE", "MY PROC", ".plb")));
  // The script's name is quoted, whatever it holds.
  EXPECT_EQ(Launcher.Parameters(), "iName=\"PKG.sql\" ");
}

TEST_F(WrapRunTest, FailuresOutsideOneUnitEndTheRun) {
  struct TCase {
    const char* name;
    bool blockFolder;
    const char* failingSource;
  };
  // Each case sets one of the two faults; an empty failingSource means that no query fails.
  const TCase cases[] = {
      {"folder cannot be made", true, ""},
      {"source query fails", false, "P_ONE"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder root;
    Lines.clear();
    Session.FailingSources.clear();
    if (*c.failingSource) Session.FailingSources.insert(c.failingSource);
    std::string server = root / "odb";
    if (c.blockFolder) {
      // A file where the server's folder should be.
      TStringList blocker;
      // Saving the empty list makes an empty file at the server folder's path, so the type's
      // folder cannot be made beneath it.
      blocker.SaveToFile(server);
    }
    Run.SetPathTemplate(server + "\\%s");
    Session.AddUnit("PROCEDURE", "P_ONE", CountingProcedureRows("P_ONE"));
    Session.AddUnit("PACKAGE BODY", "PKG", {"PACKAGE BODY PKG IS\n", "END;\n"});
    // Boxes are recorded instead of shown, so the test does not wait for an answer. The recorder
    // lives for one pass, so its count starts at zero each time.
    TMessageBoxRecorder boxes;
    int wizard = 0;
    Run.SetMessageOwner(&wizard);

    Run.Run({{"PROCEDURE", {"P_ONE"}}, {"PACKAGE BODY", {"PKG"}}});

    // A single line means that the package body was not tried and that the usual closing line is
    // absent. Its image is 0, where a unit's own failure has 7.
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Image, 0);
    EXPECT_EQ(Lines[0].Text.rfind("Помилка : ", 0), 0u) << Lines[0].Text;
    if (c.blockFolder) {
      ASSERT_EQ(boxes.Boxes.size(), 1u);
      EXPECT_EQ(boxes.Boxes[0].Text, "Не можу створити каталог по вказаному шляху..\n\r" + server + "\\PROCEDURE");
      EXPECT_EQ(boxes.Boxes[0].Owner, &wizard);
    } else {
      EXPECT_TRUE(boxes.Boxes.empty());
      EXPECT_NE(Lines[0].Text.find("ORA-03113"), std::string::npos);
    }
  }
}

// Wrapping a unit leaves the units that call it INVALID on the server: the
// run compiles those again and says which came back VALID; units that were
// INVALID before the run are left alone.
TEST_F(WrapRunTest, UnitsTheRunLeftInvalidAreCompiledAgain) {
  Session.AddUnit("PROCEDURE", "P_ONE", CountingProcedureRows("P_ONE"));
  Session.AddUnit("FUNCTION", "F_ONE", {"FUNCTION F_ONE RETURN NUMBER IS\n", "BEGIN\n", "  RETURN 1;\n", "END;\n"});
  // Wrapping P_ONE turns these two INVALID in the fake session. They are listed procedure first,
  // while the run takes them sorted by type and then name, so PACKAGE BODY comes before PROCEDURE
  // below.
  Session.Callers["P_ONE"] = {{"PROCEDURE", "CALLER"}, {"PACKAGE BODY", "PKG"}};
  Session.Callers["F_ONE"] = {{"FUNCTION", "BROKEN_CALLER"}};
  Session.RecompileErrors["BROKEN_CALLER"] = "PLS-00201: identifier 'GONE' must be declared";
  Session.Invalid.insert({"PROCEDURE", "OLD_INVALID"});

  Run.Run({{"FUNCTION", {"F_ONE"}}, {"PROCEDURE", {"P_ONE"}}});

  // The recompiling starts after the last unit is wrapped, and an error in one caller does not
  // keep the others from being compiled.
  std::vector<TLine> expected = {
      {8, "Закодовано FUNCTION - F_ONE "},
      {8, "Закодовано PROCEDURE - P_ONE "},
      {7, "Помилка при перекомпіляції FUNCTION - BROKEN_CALLER (PLS-00201: identifier 'GONE' must be declared)"},
      {8, "Перекомпільовано PACKAGE BODY - PKG (VALID)"},
      {8, "Перекомпільовано PROCEDURE - CALLER (VALID)"},
      {1, "Кодування завершено, уважно переглянте протокол роботи.."},
  };
  EXPECT_EQ(Lines, expected);
  EXPECT_EQ(Session.Recompiled,
            (std::vector<std::string>{"FUNCTION BROKEN_CALLER", "PACKAGE BODY PKG", "PROCEDURE CALLER"}));
  // BROKEN_CALLER stays INVALID because its compile failed, and OLD_INVALID because the run did
  // not touch it.
  EXPECT_EQ(Session.Invalid, (std::set<std::pair<std::string, std::string>>{{"FUNCTION", "BROKEN_CALLER"},
                                                                             {"PROCEDURE", "OLD_INVALID"}}));
}

// A stop asked for during a unit takes effect after it: the unit is whole,
// the units after it are not touched, what the run left INVALID is compiled
// again, and the protocol says how far the run came. Progress is told
// after each unit.
TEST_F(WrapRunTest, AStopTakesEffectAfterTheUnitInProgress) {
  for (const char* name : {"P_A", "P_B", "P_C"}) Session.AddUnit("PROCEDURE", name, CountingProcedureRows(name));
  Session.Callers["P_A"] = {{"PROCEDURE", "CALLER"}};
  bool stop = false;
  std::vector<std::string> progress;
  // The request comes while P_A is being compiled, the middle of a unit's work. The wizard passes
  // its wish to close through the same SetStopWhen.
  Session.OnExecute = [&] { stop = true; };
  Run.SetStopWhen([&] { return stop; });
  Run.SetOnProgress([&](int done, int total) { progress.push_back(std::to_string(done) + "/" + std::to_string(total)); });

  Run.Run({{"PROCEDURE", {"P_A", "P_B"}}, {"PACKAGE BODY", {"P_C"}}});

  // CALLER is compiled again in spite of the stop, because wrapping P_A had already made it
  // INVALID. The total of 3 counts the units of both types, and the line about the stop takes the
  // place of the usual closing line.
  std::vector<TLine> expected = {
      {8, "Закодовано PROCEDURE - P_A "},
      {8, "Перекомпільовано PROCEDURE - CALLER (VALID)"},
      {0, "Кодування перервано на вимогу користувача, оброблено 1 з 3 обраних модулів.."},
  };
  EXPECT_EQ(Lines, expected);
  EXPECT_TRUE(Run.Stopped());
  EXPECT_EQ(progress, std::vector<std::string>{"1/3"});
  EXPECT_EQ(Session.SourceRequests, std::vector<std::string>{"P_A"});
  EXPECT_FALSE(FileExists(UnitFile("PROCEDURE", "P_B", ".sql")));
}

} // namespace
