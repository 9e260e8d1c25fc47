// Stored layouts: written to an ini file and to the registry and read back
// equal, bands found by their IDs, orders taken as numbers, and damaged
// layouts refused whole with the bad value named.
#include <gtest/gtest.h>

#include "platform/classes/inifiles.h"
#include "platform/classes/registry.h"
#include "platform/classes/streams.h"
#include "platform/rtl/files.h"
#include "platform/testing/tempfolder.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/layoutsnapshot.h"

using namespace tarnel::treelist;

namespace {

// Two tests write under this key, and both delete it at their end. One of them also writes to the
// same name with "2" added, so a new test needs a key apart from both.
constexpr const char* kRegistryKey = "Software\\TarnelTests\\TreeListLayout";

// Three bands (the middle one hidden), five columns on two header rows,
// sorted by two columns, and nodes whose texts name their columns.
template <class T = TCustomdxTreeListControl>
struct TLayoutFixtureOn : TColumnTreeListOn<T> {
  using TColumnTreeListOn<T>::Tree;
  using TColumnTreeListOn<T>::Column;
  using TColumnTreeListOn<T>::AddNode;
  // Each pair gives a column's band and header row, so bands 0 and 2 hold two columns each and
  // band 1 holds one. Multi-sort is switched on here and not in Rearrange, so a saved tree and the
  // tree it is restored into both start with it.
  TLayoutFixtureOn() : TColumnTreeListOn<T>(3, {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 0}}) {
    TdxTreeListOptionsEx options = Tree->OptionsEx();
    options.Include(tlxMultiSort);
    Tree->SetOptionsEx(options);
    for (int n = 0; n < 2; ++n) {
      // Text i is the name of the column at index i. When a column later changes place, its texts
      // have to move with it in each node, or ExpectTextsFollowColumns finds a text under the
      // wrong column.
      std::vector<std::string> texts;
      for (int i = 0; i < Tree->ColumnCount(); ++i) texts.push_back(Column(i)->Name());
      AddNode(texts);
    }
  }

  // A layout unlike the constructed one in every stored value.
  void Rearrange() {
    Tree->BeginUpdate();
    Tree->SetShowGrid(true);
    Tree->SetShowPreviewGrid(false);
    Tree->SetBandRowCount(2);
    Tree->SetDefaultRowHeight(31);
    Tree->Bands()->Items(1)->SetVisible(false);
    // Indexes below refer to the order reached so far, so these calls cannot be swapped freely.
    // The band built third now comes first, then the first, then the hidden second, and the width
    // of 140 goes to the band built third.
    Tree->Bands()->Items(2)->SetIndex(0);
    Tree->Bands()->Items(0)->SetWidth(140);
    // TreeColumn5 moves to the front and the others shift up by one. From here Column(0) is
    // TreeColumn5, Column(1) is TreeColumn1, Column(2) is TreeColumn2 and Column(3) is
    // TreeColumn3.
    Column(4)->SetIndex(0);
    Column(1)->SetWidth(77);
    Column(2)->SetVisible(false);
    // TreeColumn3 becomes the first sort key and TreeColumn5 the second, although TreeColumn5
    // stands earlier in the list. The list order alone therefore does not tell the order of the
    // keys.
    Column(3)->SetSorted(csDown);
    Column(0)->SetSorted(csUp);
    // Band 2 is by now the hidden band, so TreeColumn1 ends up in a band that is not shown.
    Column(1)->SetBandIndex(2);
    Tree->EndUpdate();
  }

  // Each node's texts still name their columns.
  void ExpectTextsFollowColumns() {
    for (TdxTreeListNode* node = Tree->Items(0); node; node = node->GetNext())
      for (int i = 0; i < Tree->ColumnCount(); ++i) EXPECT_EQ(node->Strings(i), Column(i)->Name());
  }
};
using TLayoutFixture = TLayoutFixtureOn<>;

TEST(TreeListStoredLayout, ReadsBackEqualFromIniFilesAndTheRegistry) {
  TTempFolder folder;
  const std::string iniFile = folder / "layout.ini";
  struct TCase {
    const char* name;
    // A function pointer accepts only lambdas without captures. That is why the file name comes in
    // as an argument, which the registry pair ignores in favour of the namespace constant.
    void (*save)(TCustomdxTreeListControl*, const std::string&);
    void (*load)(TCustomdxTreeListControl*, const std::string&);
  };
  const TCase cases[] = {
      {"ini file", [](TCustomdxTreeListControl* t, const std::string& f) { t->SaveToIniFile(f); },
       [](TCustomdxTreeListControl* t, const std::string& f) { t->LoadFromIniFile(f); }},
      {"registry", [](TCustomdxTreeListControl* t, const std::string&) { t->SaveToRegistry(kRegistryKey); },
       [](TCustomdxTreeListControl* t, const std::string&) { t->LoadFromRegistry(kRegistryKey); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture saved;
    saved.Rearrange();
    c.save(saved.Tree, iniFile);
    TLayoutFixture restored;
    // A fresh fixture must differ from the saved one, otherwise a load that did nothing would pass
    // the comparison below.
    ASSERT_NE(LayoutSnapshot(restored.Tree), LayoutSnapshot(saved.Tree));
    c.load(restored.Tree, iniFile);
    EXPECT_EQ(LayoutSnapshot(restored.Tree), LayoutSnapshot(saved.Tree));
    restored.ExpectTextsFollowColumns();
  }
  TRegistry registry;
  registry.DeleteKey(kRegistryKey);
}

// An absent key is not an error. The tree keeps the layout it had, and the lookup must not leave
// an empty key behind.
TEST(TreeListStoredLayout, AMissingRegistryKeyLoadsNothing) {
  TLayoutFixture f;
  const std::string before = LayoutSnapshot(f.Tree);
  f.Tree->LoadFromRegistry("Software\\TarnelTests\\NoSuchLayout");
  EXPECT_EQ(LayoutSnapshot(f.Tree), before);
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists("Software\\TarnelTests\\NoSuchLayout")) << "loading creates no key";
}

// Runs `text` as an ini file through LoadLayout at path "Grid".
void LoadText(TCustomdxTreeListControl* tree, const TTempFolder& folder, const std::string& text) {
  const std::string file = folder / "given.ini";
  {
    // The inner block closes the stream before the ini object reads the same file. fmCreate
    // empties an existing file, so a test that calls this repeatedly with one folder never sees
    // text from an earlier call.
    TFileStream out(file, fmCreate);
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
  TMemIniFile store(file);
  // The path is passed without the leading backslash that the section names in the texts carry.
  tree->LoadLayout(&store, "Grid");
}

std::vector<std::string> ColumnNames(TCustomdxTreeListControl* tree) {
  std::vector<std::string> names;
  for (int i = 0; i < tree->ColumnCount(); ++i) names.push_back(tree->Columns(i)->Name());
  return names;
}

// Stored indexes act as sort keys, not as final positions: they may have gaps, be negative or
// repeat. In the first case 5, 2, 9, 20, 30 puts TreeColumn2 first and TreeColumn1 second.
// Compared as text, "20" and "30" would come before "5", and TreeColumn4 would wrongly land in
// second place.
TEST(TreeListStoredLayout, OrdersAreNumbers) {
  TTempFolder folder;
  struct TCase {
    const char* name;
    int indexes[5];
    std::vector<std::string> order;
  };
  const TCase cases[] = {
      {"5, 2, 9 give 1, 0, 2", {5, 2, 9, 20, 30},
       {"TreeColumn2", "TreeColumn1", "TreeColumn3", "TreeColumn4", "TreeColumn5"}},
      {"negative positions come first", {3, -5, 10, -20, 0},
       {"TreeColumn4", "TreeColumn2", "TreeColumn5", "TreeColumn1", "TreeColumn3"}},
      {"equal positions keep their order", {1, 1, 0, 1, 0},
       {"TreeColumn3", "TreeColumn5", "TreeColumn1", "TreeColumn2", "TreeColumn4"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture f;
    std::string text;
    // The sections are always written from TreeColumn1 to TreeColumn5, so a new order can come
    // only from the Index values. Names count from 1 and the array from 0.
    for (int i = 0; i < 5; ++i)
      text += "[\\Grid\\Columns\\TreeColumn" + std::to_string(i + 1) + "]\nIndex=" + std::to_string(c.indexes[i]) +
              "\n";
    LoadText(f.Tree, folder, text);
    EXPECT_EQ(ColumnNames(f.Tree), c.order);
    f.ExpectTextsFollowColumns();
  }
}

TEST(TreeListStoredLayout, BandsAreFoundByTheirIDs) {
  TTempFolder folder;
  TLayoutFixture f;
  // The stored sections list the bands in another order than the
  // collection holds them; each names its band by ID.
  const int id0 = f.Tree->Bands()->Items(0)->ID(), id2 = f.Tree->Bands()->Items(2)->ID();
  // The section numbers deliberately disagree with the collection: Band0 carries the ID of the
  // third band and Band1 that of the first. The second band is not mentioned, and the third
  // section has an ID meant to match no band, so its width of 999 must not turn up anywhere.
  LoadText(f.Tree, folder,
           "[\\Grid\\Band\\Band0]\nID=" + std::to_string(id2) + "\nIndex=0\nWidth=60\n"
           "[\\Grid\\Band\\Band1]\nID=" + std::to_string(id0) + "\nIndex=2\n"
           "[\\Grid\\Band\\Band2]\nID=12345\nIndex=1\nWidth=999\n");
  std::vector<std::string> bands;
  for (int i = 0; i < 3; ++i) bands.push_back(f.Tree->Bands()->Items(i)->Caption());
  // The stored bands take the first places in their stored order; an
  // unknown ID is skipped.
  EXPECT_EQ(bands, (std::vector<std::string>{"B2", "B0", "B1"}));
  EXPECT_EQ(f.Tree->Bands()->Items(0)->Width(), 60);
  std::vector<int> bandIndexes;
  for (int i = 0; i < f.Tree->ColumnCount(); ++i) bandIndexes.push_back(f.Column(i)->BandIndex());
  // The third band moved to place 0, the first to 1 and the second to 2. The two columns of the
  // first band therefore report 1, the one of the second reports 2, and the two of the third
  // report 0.
  EXPECT_EQ(bandIndexes, (std::vector<int>{1, 1, 2, 0, 0})) << "columns moved with their bands";
}

TEST(TreeListStoredLayout, ValuesThatAreWrittenButNotRead) {
  TTempFolder folder;
  TLayoutFixture f;
  TdxTreeListOptionsEx options = f.Tree->OptionsEx();
  options.Include(tlxAutoHeaderPanelRowCount);
  f.Tree->SetOptionsEx(options);
  LoadText(f.Tree, folder,
           "[\\Grid]\nHeaderPanelRowCount=-1\n[\\Grid\\Columns\\TreeColumn5]\nColIndex=0\n");
  EXPECT_TRUE(f.Tree->OptionsEx().Contains(tlxAutoHeaderPanelRowCount)) << "-1 keeps the automatic count";
  // TreeColumn5 shares its row with TreeColumn4 and stands second there, so its ColIndex is 1. Had
  // the stored 0 been applied, it would have come first.
  EXPECT_EQ(f.Column(4)->ColIndex(), 1) << "a stored ColIndex is not read";
  // An actual number, unlike -1, is a fixed count: it is taken over and ends the automatic one.
  LoadText(f.Tree, folder, "[\\Grid]\nHeaderPanelRowCount=3\n");
  EXPECT_FALSE(f.Tree->OptionsEx().Contains(tlxAutoHeaderPanelRowCount));
  EXPECT_EQ(f.Tree->HeaderPanelRowCount(), 3);
}

// A load must be all or nothing. Were values applied while reading, the good ones at the start of
// each text would already have changed the tree when the bad one is met, and the snapshots would
// differ.
TEST(TreeListStoredLayout, DamagedLayoutsChangeNothingAndNameTheValue) {
  TTempFolder folder;
  struct TCase {
    const char* name;
    std::string text;
    std::string message;
  };
  // Each text first holds good values that would change the layout, then
  // the damage.
  const std::string good = "[\\Grid]\nShowGrid=1\nBandRowCount=3\n[\\Grid\\Columns\\TreeColumn1]\nIndex=4\nWidth=33\n";
  // Each message is searched for as a part of the error text, so some cases give the whole phrase
  // and others only the value or section that must be named. 99999999999 does not fit a 32-bit
  // integer, while 2147483647 does and is refused only by the limit of 32767.
  const TCase cases[] = {
      {"a width that is no number", good + "[\\Grid\\Columns\\TreeColumn2]\nWidth=wide\n",
       "value 'Width' of section '\\Grid\\Columns\\TreeColumn2' is 'wide', not an integer"},
      {"a flag that is no flag", good + "[\\Grid\\Columns\\TreeColumn3]\nVisible=maybe\n",
       "value 'Visible' of section '\\Grid\\Columns\\TreeColumn3' is 'maybe', not a Boolean"},
      {"an unknown sort", good + "[\\Grid\\Columns\\TreeColumn2]\nSorted=7\n", "'Sorted'"},
      {"a number too large", good + "[\\Grid\\Columns\\TreeColumn2]\nIndex=99999999999\n", "'99999999999'"},
      {"a negative row", good + "[\\Grid\\Columns\\TreeColumn2]\nStoredRowIndex=-3\n", "'StoredRowIndex'"},
      {"one band stored twice",
       good + "[\\Grid\\Band\\Band0]\nID=1\nIndex=2\n[\\Grid\\Band\\Band1]\nID=1\nIndex=0\n",
       "section '\\Grid\\Band\\Band1'"},
      {"a damaged control value", "[\\Grid]\nShowGrid=1\nDefaultRowHeight=12px\n", "'DefaultRowHeight'"},
      {"a row height past what can be painted", "[\\Grid]\nShowGrid=1\nDefaultRowHeight=2147483647\n",
       "value 'DefaultRowHeight' of section '\\Grid' is '2147483647', not a size from 0 to 32767"},
      {"a negative column width", good + "[\\Grid\\Columns\\TreeColumn2]\nWidth=-40\n", "'Width'"},
      {"a band width past what can be painted", good + "[\\Grid\\Band\\Band0]\nID=1\nWidth=40000\n",
       "'40000'"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLayoutFixture f;
    const std::string before = LayoutSnapshot(f.Tree);
    try {
      LoadText(f.Tree, folder, c.text);
      // Reached only when the load raises nothing. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const EInvaliddxTreeListOperation& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(LayoutSnapshot(f.Tree), before);
    f.ExpectTextsFollowColumns();
  }
}

TEST(TreeListStoredLayout, SavingReplacesTheOldSectionsOnly) {
  TTempFolder folder;
  const std::string file = folder / "shared.ini";
  struct TSection {
    const char* name;
    bool kept;
  } sections[] = {
      {"Other", true},
      {"\\Grid\\Columns\\Gone", false},
      {"\\GRID\\columns\\Gone Too", false},
      {"\\Grid2", true},
      {"\\Grid2\\Columns\\TreeColumn1", true},
      {"\\GridDetails\\Band\\Band0", true},
  };
  {
    TMemIniFile other(file);
    for (const TSection& section : sections) other.WriteString(section.name, "Index", "3");
    // TMemIniFile keeps its changes in memory, so without this call the file on disk would lack
    // the old sections when the tree saves into it.
    other.UpdateFile();
  }
  TLayoutFixture f;
  f.Tree->SetLayoutIniSection("Grid");
  f.Tree->SaveToIniFile(file);
  TMemIniFile read(file);
  for (const TSection& section : sections)
    EXPECT_EQ(read.SectionExists(section.name), section.kept)
        << section.name << ": only the layout's own section and those below it go";
  // TreeColumn4 was built in band 2. The empty default makes a missing value fail the comparison.
  EXPECT_EQ(read.ReadString("\\Grid\\Columns\\TreeColumn4", "BandIndex", ""), "2");
  EXPECT_EQ(read.ReadString("\\Grid\\Band\\Band2", "Index", ""), "2");
}

TEST(TreeListStoredLayout, SavingToTheRegistryReplacesTheOldKeysOnly) {
  const std::string key = kRegistryKey;
  {
    TRegistry registry;
    // Another test uses the same key, and a broken-off run may have left keys behind, so both are
    // cleared before the old state is built.
    registry.DeleteKey(key);
    registry.DeleteKey(key + "2");
    ASSERT_TRUE(registry.OpenKey(key + "\\Columns\\Gone", true));
    registry.WriteInteger("Index", 3);
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey(key + "2\\Columns\\TreeColumn1", true));
    registry.WriteInteger("Index", 3);
    registry.CloseKey();
  }
  TLayoutFixture f;
  f.Tree->SaveToRegistry(key);
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists(key + "\\Columns\\Gone")) << "a column no longer there";
  EXPECT_TRUE(registry.KeyExists(key + "\\Columns\\TreeColumn4"));
  EXPECT_TRUE(registry.KeyExists(key + "2\\Columns\\TreeColumn1")) << "another layout's key stays";
  registry.DeleteKey(key);
  registry.DeleteKey(key + "2");
}

class TLoadingTreeList : public TCustomdxTreeListControl {
public:
  using TCustomdxTreeListControl::TCustomdxTreeListControl;
  // Gives the test a way to call Loaded() itself, so the automatic load can be triggered without
  // streaming a form.
  void RunLoaded() { Loaded(); }
};

TEST(TreeListStoredLayout, SavedWhenDestroyedAndLoadedOnceLoaded) {
  TTempFolder folder;
  const std::string file = folder / "auto.ini";
  // Serves both trees, so the one that saves and the one that loads agree on option, file and
  // section.
  auto storeInIniFile = [&](TCustomdxTreeListControl* t) {
    t->SetOptions(t->Options() + TdxTreeListOptions{tloStoreInIniFile});
    t->SetLayoutIniFile(file);
    t->SetLayoutIniSection("Auto");
  };
  std::string saved;
  {
    TLayoutFixture f;
    f.Rearrange();
    storeInIniFile(f.Tree);
    // The snapshot has to be taken before the delete below, since that destroys the tree and is
    // what writes the file.
    saved = LayoutSnapshot(f.Tree);
    delete f.Tree;
  }
  ASSERT_TRUE(FileExists(file)) << "written when the control went";
  TLayoutFixtureOn<TLoadingTreeList> f;
  storeInIniFile(f.Tree);
  // Setting the option and file names alone must not load anything; only Loaded() does.
  ASSERT_NE(LayoutSnapshot(f.Tree), saved);
  f.Tree->RunLoaded();
  EXPECT_EQ(LayoutSnapshot(f.Tree), saved);
  f.ExpectTextsFollowColumns();
  // The file holds 140 for the first band, from Rearrange. A second automatic load would bring
  // that back in place of 77 and so lose a change made since.
  f.Tree->Bands()->Items(0)->SetWidth(77);
  f.Tree->RunLoaded();
  EXPECT_EQ(f.Tree->Bands()->Items(0)->Width(), 77) << "the automatic load runs once";
}

} // namespace
