// Sorting node lists: values, Nulls, directions, the locale order, the
// application's comparison, several keys and single levels.
#include <gtest/gtest.h>

#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// Sort values from the texts: "null" is Null, digits are numbers, the
// rest strings. Keys of a sort by several columns are set by the test.
class TSortingTreeList : public TModelTreeList {
public:
  using TModelTreeList::TModelTreeList;
  // The test for an empty text comes before the digit search because that search also finds
  // nothing wrong with "", and std::stoi would throw on it; an empty text stays a string. So do
  // "-5" and "1.5", since a sign or a point is not a digit.
  void GetSortValue(TdxTreeListNode* node, int column, Variant& value) override {
    std::string text;
    GetNodeString(node, column, text);
    if (text == "null") value = Null();
    else if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) value = Variant(std::stoi(text));
    else value = Variant(text);
  }
  int SortKeyCount() override { return static_cast<int>(Keys.size()); }
  bool SortKeyDescending(int key) override { return Keys[key].second; }
  int SortKeyColumn(int key) override { return Keys[key].first; }
  // Each pair is a column and whether it sorts descending, the most significant key first.
  std::vector<std::pair<int, bool>> Keys;
};

// Five roots in the order b, C, null, a, d, with z and y below b. The second column mixes numbers
// with one text, and b and d share the value 2 there so that a further key has a tie to break.
struct TSortFixture : TTreeListOn<TSortingTreeList> {
  TSortFixture() {
    Tree->SetLayout({{{80, 80}}}, 160);
    for (auto [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"b", "2"}, {"C", "10"}, {"null", "3"}, {"a", "x"}, {"d", "2"}})
      Tree->AddNode(nullptr, {a, b});
    TModelNode* parent = Tree->Model(Tree->Items(0));
    for (const char* child : {"z", "y"}) Tree->AddNode(parent, {child, "0"});
    Tree->LayoutChanged();
  }
  // The roots' first texts; then the row order agrees with the tree's.
  std::string Roots() {
    std::string result;
    for (int i = 0; i < Tree->Count(); ++i) result += Tree->Items(i)->Strings(0) + " ";
    for (int row = 0; row < Tree->GetVisibleNodeCount(); ++row)
      EXPECT_EQ(Tree->GetAbsoluteIndex(Tree->GetAbsoluteNode(row)), row);
    return result;
  }
  // Finds the root by its text because sorting moves it. An unknown text gives an empty string.
  std::string ChildrenOf(const char* text) {
    std::string result;
    for (int i = 0; i < Tree->Count(); ++i) {
      TdxTreeListNode* n = Tree->Items(i);
      if (n->Strings(0) != text) continue;
      for (int c = 0; c < n->Count(); ++c) result += n->Items(c)->Strings(0) + " ";
    }
    return result;
  }
};

// In the numbers case the second column holds 2, 10, 3, x and 2: b and d tie and fall back to the
// first column, 3 precedes 10 as a number, and x comes last. The level cases show that the lists
// at the other level keep their order of insertion.
TEST(TreeListSorting, ListsSortByTheirKeys) {
  struct TCase {
    const char* name;
    int level;
    int column;
    bool descending;
    bool locale;
    std::vector<std::pair<int, bool>> keys;
    bool byEvent;
    const char* roots;
    const char* children;  // of "b", first "z y"
  } cases[] = {
      {"Null first, strings in the locale's order", -1, 0, false, false, {}, false, "null a b C d ", "y z "},
      {"descending puts Null last", -1, 0, true, false, {}, false, "d C b a null ", "z y "},
      {"the locale's comparison of strings", -1, 0, false, true, {}, false, "null a b C d ", "y z "},
      {"numbers as numbers, values that do not compare by kind, ties by the next key", -1, 1, false, false,
       {{1, false}, {0, false}}, false, "b d null C a ", "y z "},
      {"a descending second key", -1, 0, false, false, {{1, false}, {0, true}}, false, "d b null C a ", "z y "},
      {"only the roots at level 0", 0, 0, false, false, {}, false, "null a b C d ", "z y "},
      {"only the children at level 1", 1, 0, false, false, {}, false, "b C null a d ", "y z "},
      {"the application's order, whatever the direction", -1, 0, true, false, {}, true, "d b a C null ", "z y "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case, since a sort reorders the nodes themselves and would change the
    // next case's starting order.
    TSortFixture f;
    // Both options are cleared first, so a case depends on its own fields and not on the tree's
    // defaults.
    TdxTreeListOptionsEx ex = f.Tree->OptionsEx() - TdxTreeListOptionsEx{tlxLocaleStringSort, tlxMultiSort};
    if (c.locale) ex += tlxLocaleStringSort;
    if (!c.keys.empty()) ex += tlxMultiSort;
    f.Tree->SetOptionsEx(ex);
    f.Tree->Keys = c.keys;
    if (c.byEvent)
      // By length, then backwards by text.
      f.Tree->OnCompare = [](TObject*, TdxTreeListNode* a, TdxTreeListNode* b, int& compare) {
        // std::string compares character codes, where "C" is below "a"; backwards this gives d, b,
        // a, C, and the longer "null" follows. The case also asks for descending, which must not
        // turn this result round.
        const std::string x = a->Strings(0), y = b->Strings(0);
        compare = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : (x < y ? 1 : (x > y ? -1 : 0));
      };
    // With b open, its two children are rows too, so Roots checks seven rows and not just the five
    // roots.
    f.Tree->Items(0)->SetExpanded(true);
    f.Tree->SortNodes(c.level, c.column, c.descending);
    EXPECT_EQ(f.Roots(), c.roots);
    EXPECT_EQ(f.ChildrenOf("b"), c.children);
  }
}

TEST(TreeListSorting, NodesCompareByTheirFullAddresses) {
  TSortFixture f;
  TdxTreeListNode* a = f.Tree->Items(0);
  TdxTreeListNode* b = f.Tree->Items(1);
  const int ab = f.Tree->CompareNodes(a, b);
  EXPECT_NE(ab, 0);
  EXPECT_EQ(f.Tree->CompareNodes(b, a), -ab);
  EXPECT_EQ(f.Tree->CompareNodes(a, a), 0);
  // Which node has the higher address is up to the allocator, so the expected sign is worked out
  // here at full pointer width. A difference cut down to int could have the wrong sign, or be 0
  // for two distinct nodes.
  EXPECT_EQ(ab < 0, reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b));
}

} // namespace
