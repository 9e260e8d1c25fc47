// The output folder: unit and folder names that Windows would open as
// devices or change, run folders that are never shared, links on the way,
// and files replaced whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/outputfolder.h"
#include "app/tests/links.h"
#include "app/tests/outputfiles.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace tarnel::app {
namespace {

// Checks how the output folder's names, run folders and files behave on a real file system. The
// name tests work on text alone; the others build a temporary folder, put obstacles in it such as
// taken names, links or read-only files, call the function and then look at what is on disk.
// Refusals are expected as EOutputFolderError, and the tests also check that a refused call left
// things as they were. Most tests are tables of cases, each named in the trace when it fails.
TEST(OutputNames, UnitNamesThatAreNoPlainFileNameAreRefused) {
  struct TCase {
    const char* name;
    std::string unit;
    bool safe;
  };
  // Only a single digit after COM or LPT makes a port, so COM9 is refused and COM10 passes.
  // Windows counts the superscripts one to three as such digits too, but not superscript four.
  const TCase cases[] = {
      {"plain", "CALC_BONUS", true},       {"dollar and hash", "A$B#1", true},
      {"cyrillic", "ЗВІТ", true},          {"blank inside", "MY PROC", true},
      {"empty", "", false},                {"dot", ".", false},
      {"dot dot", "..", false},            {"climbs up", "..\\EVIL", false},
      {"slash", "A/B", false},             {"drive colon", "C:X", false},
      {"star", "A*", false},               {"question mark", "A?", false},
      {"double quote", "A\"B", false},     {"apostrophe", "O'NEIL", true},
      {"less than", "A<B", false},         {"greater than", "A>B", false},
      {"bar", "A|B", false},               {"tab", "A\tB", false},
      {"line feed", "A\nB", false},        {"console device", "con", false},
      {"printer port", "LPT1", false},     {"device-like name", "CONFIG", true},
      {"serial port", "COM9", false},      {"numbered name", "COM10", true},
      // Windows judges the part before the first dot, trailing blanks gone.
      {"device with extension", "CON.x", false},
      {"port with extension", "COM1.a", false},
      {"device and a dot", "NUL.", false},
      {"device and a blank", "NUL ", false},
      {"device, blank, dot", "NUL .", false},
      {"device and two dots", "NUL..", false},
      {"auxiliary with extension", "AUX.b", false},
      {"printer with extensions", "prn.tar.gz", false},
      {"console input", "CONIN$", false},
      {"console output in lower case", "conout$.log", false},
      {"port zero", "LPT0", false},
      {"superscript one", "COM\u00b9", false},
      {"superscript two with extension", "LPT\u00b2.x", false},
      {"superscript three", "com\u00b3", false},
      {"device after the first dot", "X.CON", true},
      {"device name inside", "MY.NUL.PROC", true},
      {"superscript four", "COM\u2074", true},
      {"console input with more", "CONIN$X", true},
      {"blank before the device", " NUL", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSafeUnitName(c.unit), c.safe);
  }
}

TEST(OutputNames, TheAliasAndTheUserStayOneFolderEachInsideTheOutputFolder) {
  struct TCase {
    const char* name;
    std::string text;
    std::string folder;
  };
  // A character not allowed in names becomes "_", so "..\\..\\Windows" turns into the one name
  // ".._.._Windows". Device names get the "_" in front, names ending in a dot or blank get it
  // behind, and an empty text becomes "_" so that the folder level is not lost.
  const TCase cases[] = {
      {"alias", "odb", "odb"},
      {"connect string", "host:1521/svc", "host_1521_svc"},
      {"dotted alias", "orcl.world", "orcl.world"},
      {"climbs up", "..\\..\\Windows", ".._.._Windows"},
      {"parent", "..", ".._"},
      {"device", "NUL", "_NUL"},
      {"device with extension", "CON.x", "_CON.x"},
      {"superscript port", "COM\u00b9", "_COM\u00b9"},
      {"trailing dot", "odb.", "odb._"},
      {"trailing blank", "odb ", "odb _"},
      {"empty", "", "_"},
      {"percent", "a%sb", "a%sb"},
  };
  // A fixed time, so the stamp's folder is known: 05:06:07 is written "05_06_07", as a colon
  // cannot stand in a folder name.
  TDateTime at = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputFolderName(c.text), c.folder);
    // The alias and the user each make one folder; filled in with the object
    // type, the template gives the folder back.
    std::string run = RunFolderPath("C:\\100%", at, c.text, c.text);
    EXPECT_EQ(run, "C:\\100%\\2026-03-04 05_06_07\\" + c.folder + "\\" + c.folder);
    // The path itself holds percent signs, in "100%" and in "a%sb". The template has to keep them
    // literal, or Format would put the object type inside "a%sb" instead of at the end.
    EXPECT_EQ(Format(MakePathTemplate(run), {std::string("PROCEDURE")}), run + "\\PROCEDURE");
  }
}

TEST(RunFolders, AFolderThatExistsAlreadyIsNeverShared) {
  struct TCase {
    const char* name;
    std::vector<std::string> folders;  // below the run folder's parent, made beforehand
    std::vector<std::string> files;
    std::string made;                  // the run folder's name, "" for an error
  };
  // "ODB" and "ODB (2)" to "ODB (100)" make a hundred taken names, after which CreateRunFolder has
  // to give up with an error.
  std::vector<std::string> allTaken = {"ODB"};
  for (int n = 2; n <= 100; ++n) allTaken.push_back("ODB (" + std::to_string(n) + ")");
  const TCase cases[] = {
      {"new", {}, {}, "ODB"},
      {"another run's", {"ODB"}, {}, "ODB (2)"},
      {"two before it", {"ODB", "ODB (2)"}, {}, "ODB (3)"},
      {"in another spelling", {"odb"}, {}, "ODB (2)"},
      {"a file of the name", {}, {"ODB"}, "ODB (2)"},
      {"every suffix taken", allTaken, {}, ""},
  };
  // Each case gets a temporary folder of its own, so names taken in one do not count in the next.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder root;
    std::string run = root / "2026-12-12 10_00_00\\odb\\ODB";
    std::string parent = ExtractFileDir(run);
    // Only the parent is made beforehand; the run folder's own name is left for the case to take
    // or leave free.
    ForceDirectories(parent);
    for (const std::string& folder : c.folders) {
      ForceDirectories(parent + "\\" + folder);
      // The script marks the folder as another run's: it must not turn up in the new folder and
      // must keep its text.
      WriteFileText(parent + "\\" + folder + "\\P.sql", "another run's script");
    }
    for (const std::string& file : c.files) WriteFileText(parent + "\\" + file, "not a folder");
    if (c.made.empty()) {
      EXPECT_THROW(CreateRunFolder(root.Path(), run), EOutputFolderError);
      continue;
    }
    std::string made = CreateRunFolder(root.Path(), run);
    // Windows compares names without regard to case, so an existing "odb" takes the name "ODB" and
    // the result is "ODB (2)".
    EXPECT_EQ(made, parent + "\\" + c.made);
    EXPECT_TRUE(DirectoryExists(made));
    EXPECT_FALSE(FileExists(made + "\\P.sql"));
    // The CR LF was added when the text was saved as a line, not by the run under test.
    for (const std::string& folder : c.folders) EXPECT_EQ(ReadFileText(parent + "\\" + folder + "\\P.sql"), "another run's script\r\n");
  }
}

TEST(RunFolders, ALinkOnTheWayIsRefusedBeforeAnythingIsMadeThrough) {
  struct TCase {
    const char* name;
    const char* link;  // below the root, pointing to the other folder
  };
  const TCase cases[] = {
      {"the time stamp's folder", "2026-12-12 10_00_00"},
      {"the alias's folder", "2026-12-12 10_00_00\\odb"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder root, elsewhere;
    std::string link = root / c.link;
    // Makes only the folders above the link, as the link's own name must still be free.
    ForceDirectories(ExtractFileDir(link));
    // Declared after both temporary folders, so the link is removed before either of them is
    // cleaned up.
    TLink made(link, elsewhere.Path());
    // Without a link the run folder would be made in the usual way and the case would say nothing.
    ASSERT_TRUE(made.Made());
    std::string run = root / "2026-12-12 10_00_00\\odb\\ODB";
    // Caught by hand rather than with EXPECT_THROW, because the message must name the very link
    // that leads to another place, not just the run folder.
    try {
      CreateRunFolder(root.Path(), run);
      ADD_FAILURE() << "a run folder was made through " << link;
    } catch (const EOutputFolderError& e) {
      EXPECT_NE(std::string(e.what()).find(link + " веде в інше місце"), std::string::npos) << e.what();
    }
    // Nothing was made in the folder the link points to.
    EXPECT_EQ(FolderNames(elsewhere.Path()), std::vector<std::string>{});
    // Where a run would land if the time stamp's folder were followed. Through the alias's link it
    // would be "ODB" directly in the other folder, which the empty listing above rules out.
    EXPECT_FALSE(DirectoryExists(elsewhere / "odb\\ODB"));
  }
}

TEST(OutputFiles, LinksAreTold) {
  TTempFolder root, elsewhere;
  WriteFileText(root / "plain.sql", "x");
  ForceDirectories(root / "folder");
  WriteFileText(elsewhere / "target.sql", "kept");
  TLink fileLink(root / "file link.sql", elsewhere / "target.sql");
  TLink folderLink(root / "folder link", elsewhere.Path());
  ASSERT_TRUE(fileLink.Made());
  ASSERT_TRUE(folderLink.Made());
  struct TCase {
    const char* name;
    std::string path;
    bool elsewhere;
  };
  // Only the last name of a path is judged: a plain file reached through a linked folder is not
  // told as a link. Another letter case or a missing file must not be mistaken for one either.
  const TCase cases[] = {
      {"plain file", root / "plain.sql", false},
      {"plain folder", root / "folder", false},
      {"other letter case", root / "PLAIN.SQL", false},
      {"missing", root / "missing.sql", false},
      {"link to a file", root / "file link.sql", true},
      {"link to a folder", root / "folder link", true},
      {"a file through a linked folder", root / "folder link\\target.sql", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeadsElsewhere(c.path), c.elsewhere);
  }
}

TEST(OutputFiles, AFileIsReplacedWholeOrRefusedUntouched) {
  TTempFolder root, elsewhere;
  WriteFileText(elsewhere / "target.sql", "kept");
  TLink link(root / "link.sql", elsewhere / "target.sql");
  ASSERT_TRUE(link.Made());
  WriteFileText(root / "old.sql", "old");
  WriteFileText(root / "readonly.sql", "old");
  // Set after the file has its text, since a read-only file could not be written.
  SetFileAttributesW(Utf8ToWide(root / "readonly.sql").c_str(), FILE_ATTRIBUTE_READONLY);
  // A folder bearing a file's name, so the path exists but cannot be replaced by a file.
  ForceDirectories(root / "folder.sql");
  struct TCase {
    const char* name;
    std::string path;
    const char* refusal;  // a piece of the message, "" when written
  };
  // The pieces of message say, in order, that the path leads to another place, is read-only, or is
  // a directory.
  const TCase cases[] = {
      {"new file", root / "new.sql", ""},
      {"old file", root / "old.sql", ""},
      {"link", root / "link.sql", "веде в інше місце"},
      {"read-only file", root / "readonly.sql", "лише для читання"},
      {"folder in its place", root / "folder.sql", "є каталогом"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty refusal means the write must succeed, and the whole old text must be gone: "old"
    // gives way to "new" with nothing left over.
    if (*c.refusal == '\0') {
      WriteWholeFile(c.path, "new\r\n");
      EXPECT_EQ(ReadFileText(c.path), "new\r\n");
      continue;
    }
    // Reaching the line after the call is itself a failure, so a silent write through a link or
    // over a read-only file is reported.
    try {
      WriteWholeFile(c.path, "new\r\n");
      ADD_FAILURE() << "written";
    } catch (const EOutputFolderError& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
  // Read at the target, not through the link, to show that the refused write did not reach the
  // file behind it.
  EXPECT_EQ(ReadFileText(elsewhere / "target.sql"), "kept\r\n");
  EXPECT_EQ(ReadFileText(root / "readonly.sql"), "old\r\n");
  // Windows does not delete a read-only file, so the attribute is taken off before the temporary
  // folder is cleaned up.
  SetFileAttributesW(Utf8ToWide(root / "readonly.sql").c_str(), FILE_ATTRIBUTE_NORMAL);
  // No temporary file is left beside them.
  EXPECT_EQ(FolderNames(root.Path(), "*.tmp"), std::vector<std::string>{});
}

} // namespace
}  // namespace tarnel::app
