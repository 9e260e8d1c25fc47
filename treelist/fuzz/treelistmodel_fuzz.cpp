// Model fuzzing of the column tree list with its in-place editors: random
// runs of what a program and a user do to it, checked after each step
// against a plain model of what the user meant: which nodes exist in which
// order with which cell texts, which are expanded, which row shows which
// node, which are selected, which node has the focus, what the open editor
// holds and which items its list offers.
//
// Columns are of six kinds: text, pick (a list of texts), image (values
// shown by descriptions), check, date and number (0 to 1000). Every column
// refuses a typed text that starts with "bad"; the number column refuses a
// number outside its bounds; a date column keeps the cell as it was for a
// text that is no date (its DateOnError setting).
//
//   action                                    step                 or why left out
//   ----------------------------------------  -------------------  ------------------------------------------
//   add a root, a child, insert before        StepAdd
//   delete a node, clear the nodes            StepDelete
//   delete a node's children                  StepDeleteChildren
//   move a node (program)                     StepMove
//   sort by a column (program)                StepSort
//   expand / collapse (program)               StepExpand
//   focus a node (program), Up, Down          StepFocus, StepUpDown
//   focus a column                            StepFocusColumn
//   F2, then type (set or keyed)              StepOpenAndType      keyed only into text columns: a pick
//                                                                  column completes typing from its items
//   toggle a check cell (Space)               StepOpenAndType
//   choose from an open list by a click       StepChooseFromList   pick and image columns
//   Enter (tree list, editor window)          StepEnter
//   Esc (tree list, editor window)            StepEscape
//   hide, show, move, delete, add a column    StepColumn           a new column takes a random kind
//   save and load the layout                  StepLayout
//   paint                                     StepPaint
//   Shift+Home, Shift+End, program deletes    StepSelectRange      multiple selection only
//     the selection
//   click, Ctrl+click, Shift+click a cell     StepClickCell        selection checked with multiple selection;
//     (a second click opens the editor once                        timers run only when a step fires them
//     the double-click time has passed)
//   click a header (sorts; ends an edit)      StepHeaderClick      the application sorts on OnColumnClick, as
//                                                                  the column tree list keeps no sort values
//   click an expand button                    StepButtonClick
//   drag a node onto another row and drop     StepDragNode         the application's OnDragDrop moves it under
//                                                                  the row; a drop onto itself or its subtree
//                                                                  is refused by its OnDragOver
//   a column's items changed under an open    StepChangeItems      SetItems or SetValues, Add, Delete, Clear,
//     editor (list closed or dropped)                              SetStrings; an image column's descriptions
//                                                                  follow; the open editor must offer them
//   column drag by the mouse, sizing          -                    geometry only: the model has no widths;
//                                                                  moving columns is driven by StepColumn
//   paste, Ctrl+C                             -                    pasting into each editor kind is driven
//                                                                  by the in-place editors' values program
//   incremental search                        -                    changes no data, and where the focus goes
//                                                                  is the search's own order, which a model
//                                                                  would copy; the key tests hold its cases
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "inplace/core/inplaceedit.h"
#include "inplace/editors/checkedit.h"
#include "inplace/lists/imageedit.h"
#include "inplace/lists/pickedit.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/classes/inifiles.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/forms.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/modelfuzzing.h"
#include "treelist/columnclasses/checkcolumn.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/columnclasses/listcolumns.h"
#include "treelist/columnclasses/numericcolumns.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/treelistmodule.h"

using namespace tarnel::treelist;
using tarnel::inplace::TdxInplaceCheckEdit;
using tarnel::inplace::TdxInplaceDropDownEdit;
using tarnel::inplace::TdxInplaceEdit;
using tarnel::inplace::TdxInplaceImageEdit;
using tarnel::inplace::TdxInplacePickEdit;

namespace {

// Every column refuses a typed text that starts with this.
const char* const kRefused = "bad";

struct TMNode {
  int Id = 0;
  TdxTreeListNode* Real = nullptr;
  TMNode* Parent = nullptr;
  std::vector<TMNode*> Children;
  bool Expanded = false;
  // Texts by column key.
  std::map<int, std::string> Cells;
};

enum class TMKind { Text, Pick, Image, Check, Date, Number };
const char* const kKindNames[] = {"text", "pick", "image", "check", "date", "number"};

// The number column's bounds.
constexpr int kNumberMax = 1000;

struct TMColumn {
  int Key = 0;
  TdxTreeListColumn* Real = nullptr;
  bool Visible = true;
  TMKind Kind = TMKind::Text;
  // A pick column's items; an image column's values, with their
  // descriptions.
  std::vector<std::string> Items;
  std::vector<std::string> Descriptions;
  std::string Name() const { return "Col" + std::to_string(Key); }
};

// What closing an edit with a text does to the cell.
enum class TMClose { Stored, Refused, Kept };

struct TMEdit {
  bool Open = false;
  TMNode* Node = nullptr;
  int ColumnKey = -1;
  std::string Text;
  // Whether the user changed the text: an unchanged one is not checked
  // again when the edit closes (a program may have written any text).
  bool Modified = false;
};

struct TMLayout {
  bool Saved = false;
  // Column names in list order, with their visibility.
  std::vector<std::pair<std::string, bool>> Columns;
};

class TTreeListModelRun {
public:
  explicit TTreeListModelRun(TModelRun& run) : R(run) {
    Form = std::make_unique<TForm>(nullptr, TCreateNew{});
    Form->SetBounds(0, 0, 520, 360);
    Tree = new TCustomdxTreeListControl(Form.get());
    Tree->SetName("Tree");
    Tree->SetParent(Form.get());
    Tree->SetBounds(0, 0, 500, 320);
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect} +
                     TdxTreeListOptions{tloEditing, tloSortOnHeaderClick});
    MultiSelect = R.Chance(50);
    if (MultiSelect) Tree->SetOptions(Tree->Options() + TdxTreeListOptions{tloMultiSelect, tloSelectAnyLevel});
    R.Note(MultiSelect ? "multiple selection" : "single selection");
    Tree->BeginUpdate();
    // The first column is a text column: the fixed scenarios type into it.
    AddColumnReal(TMKind::Text);
    for (int i = 0; i < 2; ++i) AddColumnReal(RandomKind());
    Tree->EndUpdate();
    Form->Show();
    Tree->OnDeletion = [this](TObject*, TdxTreeListNode* node) { ++Deletions[node]; };
    // The application's side of the mouse: a header click sorts by the
    // column's texts, each click on the same column turning the order; a
    // node dropped on another row becomes that row's last child.
    Tree->OnColumnClick = [this](TObject*, TdxTreeListColumn* c) { ApplicationSorts(c); };
    Tree->OnDragOver = [this](TObject*, TObject*, int x, int y, TDragState, bool& accept) {
      TdxTreeListNode* dragged = Tree->DragNode();
      TdxTreeListNode* target = Tree->GetNodeAt(x, y);
      accept = dragged && target && target != dragged && !target->HasAsParent(dragged);
    };
    Tree->OnDragDrop = [this](TObject*, TObject*, int x, int y) {
      TdxTreeListNode* dragged = Tree->DragNode();
      TdxTreeListNode* target = Tree->GetNodeAt(x, y);
      if (!dragged || !target || target == dragged || target->HasAsParent(dragged)) return;
      Dropped = {dragged, target};
      Tree->MoveNode(dragged, target, -1);
    };
    // Kept in memory only: the file is never written.
    LayoutStore = std::make_unique<TMemIniFile>(GetTempDir() + "tarnel_treelistmodel_fuzz_unwritten.ini");
  }
  ~TTreeListModelRun() {
    Tree->OnDeletion = nullptr;
    Form.reset();
  }

  void Run() {
    for (int i = 0; i < 4; ++i) AddNode(nullptr, -1);
    CheckAll();
    for (size_t step = 0; step < R.Steps(); ++step) {
      TakeStep();
      CheckAll();
    }
  }

  TModelRun& R;
  // Time passes only when a step says so: a timer of the tree list's (the
  // second click's editor) fires where the model expects it, not at a
  // moment the machine's speed picks.
  TManualTimers Timers;
  std::unique_ptr<TForm> Form;
  TCustomdxTreeListControl* Tree = nullptr;
  std::vector<std::unique_ptr<TMNode>> Store;
  std::vector<TMNode*> Roots;
  std::vector<TMColumn> Columns;
  TMNode* Focused = nullptr;
  bool MultiSelect = false;
  TMEdit Edit;
  TMLayout Layout;
  std::unique_ptr<TMemIniFile> LayoutStore;
  // What the tree list handed to the application's handler since a step
  // that expects it looked.
  std::string Handed;
  std::map<TdxTreeListNode*, int> Deletions;
  int NextId = 1;
  int NextColumnKey = 0;
  // The application's last header-click sort: its column and direction.
  TdxTreeListColumn* SortedBy = nullptr;
  bool SortedDescending = false;
  bool HeaderSorted = false;
  // The application's last drop: the node and the row it went under.
  std::pair<TdxTreeListNode*, TdxTreeListNode*> Dropped{nullptr, nullptr};

  // --- The model's tree ---------------------------------------------------------------

  std::vector<TMNode*>& SiblingsOf(TMNode* n) { return n->Parent ? n->Parent->Children : Roots; }
  int IndexIn(TMNode* n) {
    auto& list = SiblingsOf(n);
    return static_cast<int>(std::find(list.begin(), list.end(), n) - list.begin());
  }
  std::vector<TMNode*> AllNodes() {
    std::vector<TMNode*> all;
    std::function<void(TMNode*)> walk = [&](TMNode* n) {
      all.push_back(n);
      for (TMNode* c : n->Children) walk(c);
    };
    for (TMNode* r : Roots) walk(r);
    return all;
  }
  std::vector<TMNode*> Rows() {
    std::vector<TMNode*> rows;
    std::function<void(TMNode*)> walk = [&](TMNode* n) {
      rows.push_back(n);
      if (n->Expanded)
        for (TMNode* c : n->Children) walk(c);
    };
    for (TMNode* r : Roots) walk(r);
    return rows;
  }
  static bool Within(TMNode* n, TMNode* ancestor) {
    for (TMNode* p = n; p; p = p->Parent)
      if (p == ancestor) return true;
    return false;
  }
  static bool Shown(TMNode* n) {
    for (TMNode* p = n->Parent; p; p = p->Parent)
      if (!p->Expanded) return false;
    return true;
  }
  TMNode* NextRowAfter(TMNode* n) {
    std::vector<TMNode*> rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), n);
    return it == rows.end() || it + 1 == rows.end() ? nullptr : *(it + 1);
  }
  TMNode* PickNode() {
    std::vector<TMNode*> all = AllNodes();
    return all.empty() ? nullptr : R.Pick(all);
  }
  TMNode* PickRow() {
    std::vector<TMNode*> rows = Rows();
    return rows.empty() ? nullptr : R.Pick(rows);
  }
  int ColumnIndex(int key) const {
    for (size_t i = 0; i < Columns.size(); ++i)
      if (Columns[i].Key == key) return static_cast<int>(i);
    return -1;
  }
  std::string Describe(TMNode* n) const { return n ? "n" + std::to_string(n->Id) : "none"; }

  // --- The model's edit ----------------------------------------------------------------

  static bool Refused(const std::string& text) { return text.rfind(kRefused, 0) == 0; }
  static bool IsDate(const std::string& text) {
    TDateTime date;
    return TryStrToDate(text, date) && DateToStr(date) == text;
  }

  TMColumn* ColumnOf(int key) {
    const int i = ColumnIndex(key);
    return i < 0 ? nullptr : &Columns[static_cast<size_t>(i)];
  }

  // What closing the edit with its text does.
  TMClose Closing() {
    if (!Edit.Modified) return TMClose::Kept;
    const TMColumn* c = ColumnOf(Edit.ColumnKey);
    // The date editor reads the date before the column checks the text:
    // a text that is no date gives back the date the cell held; an empty
    // one empties the cell.
    if (c && c->Kind == TMKind::Date && !Edit.Text.empty() && !IsDate(Edit.Text)) return TMClose::Kept;
    if (Refused(Edit.Text)) return TMClose::Refused;
    if (c && c->Kind == TMKind::Number) {
      const long long n = std::atoll(Edit.Text.c_str());
      if (n < 0 || n > kNumberMax || std::to_string(n) != Edit.Text) return TMClose::Refused;
    }
    return TMClose::Stored;
  }

  // A close the program makes: a checked text is stored, a refused one
  // abandoned; the edit ends either way.
  void ProgramClosesEdit() {
    if (!Edit.Open) return;
    if (Closing() == TMClose::Stored) Edit.Node->Cells[Edit.ColumnKey] = Edit.Text;
    Edit = {};
  }
  // The edit's node or column goes: nothing is stored.
  void EditDropped() { Edit = {}; }

  // --- The real tree, from the model's view --------------------------------------------

  TMKind RandomKind() { return static_cast<TMKind>(R.Below(6)); }

  // A pick column's items or an image column's values: a few of a fixed
  // set, some starting alike.
  std::vector<std::string> RandomItems(TMKind kind) {
    static const char* const words[] = {"alpha", "alps", "beta", "gamma", "delta", "omega", "x", "zz", "Ab"};
    std::vector<std::string> items;
    const size_t count = R.Below(6);
    for (size_t i = 0; i < count; ++i)
      items.push_back(kind == TMKind::Image ? "v" + std::to_string(R.Below(12)) : std::string(words[R.Below(9)]));
    return items;
  }
  static std::vector<std::string> DescriptionsOf(const std::vector<std::string>& values) {
    std::vector<std::string> descriptions;
    for (const std::string& v : values) descriptions.push_back("d" + v);
    return descriptions;
  }
  static void Fill(TStrings* list, const std::vector<std::string>& items) {
    list->BeginUpdate();
    list->Clear();
    for (const std::string& item : items) list->Add(item);
    list->EndUpdate();
  }

  // A text a cell of kind `kind` may hold.
  std::string RandomCell(const TMColumn& c, int id) {
    switch (c.Kind) {
    case TMKind::Pick:
      if (!c.Items.empty() && R.Chance(70)) return R.Pick(c.Items);
      break;
    case TMKind::Image:
      if (!c.Items.empty()) return R.Pick(c.Items);
      return "";
    case TMKind::Check: return R.Chance(50) ? "True" : "False";
    case TMKind::Date: return RandomDate();
    case TMKind::Number: return std::to_string(R.Below(kNumberMax + 1));
    default: break;
    }
    return "t" + std::to_string(R.Below(40)) + "n" + std::to_string(id);
  }
  std::string RandomDate() {
    return DateToStr(EncodeDate(static_cast<Word>(1990 + R.Below(50)), static_cast<Word>(1 + R.Below(12)),
                                static_cast<Word>(1 + R.Below(28))));
  }

  TdxTreeListColumn* AddColumnReal(TMKind kind) {
    static const TClass classes[] = {&TdxTreeListColumn::StaticClass(),      &TdxTreeListPickColumn::StaticClass(),
                                     &TdxTreeListImageColumn::StaticClass(), &TdxTreeListCheckColumn::StaticClass(),
                                     &TdxTreeListDateColumn::StaticClass(),  &TdxTreeListSpinColumn::StaticClass()};
    TdxTreeListColumn* c = Tree->CreateColumn(classes[static_cast<int>(kind)], Form.get());
    TMColumn m;
    m.Key = NextColumnKey++;
    m.Real = c;
    m.Kind = kind;
    R.Note(m.Name() + " " + kKindNames[static_cast<int>(kind)]);
    if (kind == TMKind::Pick) {
      m.Items = RandomItems(kind);
      Fill(static_cast<TdxTreeListPickColumn*>(c)->Items(), m.Items);
    } else if (kind == TMKind::Image) {
      auto* image = static_cast<TdxTreeListImageColumn*>(c);
      m.Items = RandomItems(kind);
      m.Descriptions = DescriptionsOf(m.Items);
      Fill(image->Values(), m.Items);
      Fill(image->Descriptions(), m.Descriptions);
      image->SetShowDescription(true);
    } else if (kind == TMKind::Number) {
      auto* number = static_cast<TdxTreeListSpinColumn*>(c);
      number->MinValue = 0;
      number->MaxValue = kNumberMax;
    }
    c->SetName(m.Name());
    c->SetCaption(m.Name());
    c->SetWidth(90);
    c->OnValidate = [this](TObject*, std::string& error, bool& accept) {
      const std::string text = Tree->InplaceEditor() ? Tree->InplaceEditor()->Text() : std::string();
      if (Refused(text)) {
        accept = false;
        error = "'" + text + "' is refused";
      }
    };
    Columns.push_back(m);
    // The nodes there are read "" in the new column; the model gives them
    // the text the program then writes.
    for (TMNode* n : AllNodes()) {
      n->Cells[m.Key] = RandomCell(m, n->Id);
      n->Real->SetStrings(static_cast<int>(Columns.size() - 1), n->Cells[m.Key]);
    }
    return c;
  }

  void AddNode(TMNode* relative, int how) {
    // how: -1 a root, 0 a child of relative, 1 inserted before relative.
    ProgramClosesEdit();
    auto owned = std::make_unique<TMNode>();
    TMNode* n = owned.get();
    n->Id = NextId++;
    for (const TMColumn& c : Columns) n->Cells[c.Key] = RandomCell(c, n->Id);
    if (how < 0) {
      n->Real = Tree->Add();
      Roots.push_back(n);
    } else if (how == 0) {
      n->Real = Tree->AddChild(relative->Real);
      n->Parent = relative;
      relative->Children.push_back(n);
    } else {
      n->Real = Tree->Insert(relative->Real);
      n->Parent = relative->Parent;
      auto& list = SiblingsOf(relative);
      list.insert(list.begin() + IndexIn(relative), n);
    }
    for (size_t i = 0; i < Columns.size(); ++i)
      n->Real->SetStrings(static_cast<int>(i), n->Cells[Columns[i].Key]);
    Deletions.erase(n->Real);
    Store.push_back(std::move(owned));
    // A tree without nodes focuses the first one added.
    if (!Focused) Focused = n;
  }

  // Deletes the model's node as the tree does: children first, one at a
  // time, each moving the focus to its previous sibling or parent, else
  // the next row.
  void DeleteModel(TMNode* n) {
    while (!n->Children.empty()) DeleteModel(n->Children.front());
    TMNode* previous = nullptr;
    auto& list = SiblingsOf(n);
    const int i = IndexIn(n);
    previous = i > 0 ? list[static_cast<size_t>(i - 1)] : n->Parent;
    TMNode* next = previous ? nullptr : NextRowAfter(n);
    if (Edit.Open && Edit.Node == n) EditDropped();
    list.erase(list.begin() + i);
    if (n->Parent && n->Parent->Children.empty()) n->Parent->Expanded = false;
    if (Focused == n) Focused = Roots.empty() ? nullptr : (previous ? previous : next);
    if (Roots.empty()) Focused = nullptr;
    // Any other edit ends as the program closes it.
    ProgramClosesEdit();
    n->Real = nullptr;
  }

  void FocusShown() {
    if (!Focused) return;
    TMNode* n = Focused;
    while (n && !Shown(n)) n = n->Parent;
    Focused = n;
  }

  // --- Steps -------------------------------------------------------------------------

  void Key(uint16_t key) { Tree->KeyDown(key, {}); }

  std::string RandomText() {
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "omega", "x", "", "zz"};
    std::string text = words[R.Below(8)];
    if (R.Chance(30)) text = kRefused + text;
    if (R.Chance(20)) text += std::to_string(R.Below(100));
    return text;
  }

  void TakeStep() {
    switch (R.Below(MultiSelect ? 31 : 29)) {
    case 0:
    case 1: StepAdd(); break;
    case 2: StepDelete(); break;
    case 3: StepMove(); break;
    case 4: StepSort(); break;
    case 5:
    case 6: StepExpand(); break;
    case 7:
    case 8: StepFocus(); break;
    case 9:
    case 10:
    case 11: StepOpenAndType(); break;
    case 12: StepEnter(); break;
    case 13: StepEscape(); break;
    case 14: StepColumn(); break;
    case 15: StepLayout(); break;
    case 16: StepDeleteChildren(); break;
    case 17: StepFocusColumn(); break;
    case 18: StepUpDown(); break;
    case 19: StepPaint(); break;
    case 20:
    case 21: StepClickCell(); break;
    case 22: StepHeaderClick(); break;
    case 23: StepButtonClick(); break;
    case 24: StepDragNode(); break;
    case 25:
    case 26: StepChangeItems(); break;
    case 27:
    case 28: StepChooseFromList(); break;
    default: StepSelectRange(); break;
    }
  }

  void StepAdd() {
    TMNode* relative = PickNode();
    const int how = !relative ? -1 : static_cast<int>(R.Below(3)) - 1;
    R.Step(how < 0 ? "add a root" : how == 0 ? "add a child of " + Describe(relative)
                                             : "insert before " + Describe(relative));
    AddNode(relative, how);
  }

  void StepDelete() {
    TMNode* n = PickNode();
    if (!n) return;
    if (Roots.size() == 1 && R.Chance(50)) {
      R.Step("clear the nodes");
      ProgramClosesEdit();
      Tree->ClearNodes();
      Roots.clear();
      Focused = nullptr;
      Edit = {};
      return;
    }
    DeleteNode(n);
  }

  void DeleteNode(TMNode* n) {
    R.Step("delete " + Describe(n));
    TdxTreeListNode* real = n->Real;
    DeleteModel(n);
    delete real;
  }

  void StepDeleteChildren() {
    TMNode* n = PickNode();
    if (!n || n->Children.empty()) return;
    R.Step("delete the children of " + Describe(n));
    while (!n->Children.empty()) DeleteModel(n->Children.front());
    n->Real->DeleteChildren();
  }

  void StepMove() {
    TMNode* n = PickNode();
    if (!n) return;
    std::vector<TMNode*> targets{nullptr};
    for (TMNode* t : AllNodes())
      if (!Within(t, n)) targets.push_back(t);
    TMNode* parent = R.Pick(targets);
    int count = static_cast<int>(parent ? parent->Children.size() : Roots.size());
    if (n->Parent == parent) --count;
    const int index = static_cast<int>(R.Between(-1, count));
    R.Step("move " + Describe(n) + " under " + Describe(parent) + " at " + std::to_string(index));
    ProgramClosesEdit();
    Tree->MoveNode(n->Real, parent ? parent->Real : nullptr, index);
    auto& from = SiblingsOf(n);
    from.erase(from.begin() + IndexIn(n));
    if (n->Parent && n->Parent->Children.empty()) n->Parent->Expanded = false;
    n->Parent = parent;
    auto& to = SiblingsOf(n);
    to.insert(index < 0 ? to.end() : to.begin() + index, n);
    FocusShown();
  }

  void StepSort() {
    if (Columns.empty()) return;
    const int column = static_cast<int>(R.Below(Columns.size()));
    const bool descending = R.Chance(50);
    const int key = Columns[static_cast<size_t>(column)].Key;
    R.Step("sort by " + Columns[static_cast<size_t>(column)].Name() + (descending ? " descending" : " ascending"));
    ProgramClosesEdit();
    // The column tree list keeps no sort values of its own: the program's
    // comparison supplies them, as an application does.
    Tree->OnCompare = [column, descending](TObject*, TdxTreeListNode* a, TdxTreeListNode* b, int& result) {
      const std::string x = a->Strings(column), y = b->Strings(column);
      result = x < y ? -1 : (y < x ? 1 : 0);
      if (descending) result = -result;
    };
    Tree->SortNodes(-1, column, descending);
    Tree->OnCompare = nullptr;
    AdoptSorted(key, descending);
  }

  // Equal texts keep no defined order: the model takes the tree's order
  // once it holds the same nodes, sorted by column `key`.
  void AdoptSorted(int key, bool descending) {
    std::function<void(std::vector<TMNode*>&, TdxTreeListNode*)> adopt = [&](std::vector<TMNode*>& list,
                                                                            TdxTreeListNode* parent) {
      const int count = parent ? parent->Count() : Tree->Count();
      R.CheckEqual("children after the sort", static_cast<long long>(list.size()), count);
      std::vector<TMNode*> sorted;
      for (int i = 0; i < count; ++i) {
        TdxTreeListNode* real = parent ? parent->Items(i) : Tree->Items(i);
        auto it = std::find_if(list.begin(), list.end(), [&](TMNode* m) { return m->Real == real; });
        R.Check(it != list.end(), "the sort brought a node that was not in the list");
        sorted.push_back(*it);
      }
      for (size_t i = 1; i < sorted.size(); ++i) {
        const std::string& a = sorted[i - 1]->Cells[key];
        const std::string& b = sorted[i]->Cells[key];
        R.Check(descending ? !(a < b) : !(b < a), "the nodes are not sorted: '" + a + "' before '" + b + "'");
      }
      list = sorted;
      for (TMNode* m : list) adopt(m->Children, m->Real);
    };
    adopt(Roots, nullptr);
  }

  void StepExpand() {
    TMNode* n = PickNode();
    if (!n || n->Children.empty()) return;
    const bool expand = !n->Expanded;
    R.Step((expand ? "expand " : "collapse ") + Describe(n));
    n->Real->SetExpanded(expand);
    if (!expand) {
      if (Edit.Open && Edit.Node != n && Within(Edit.Node, n)) ProgramClosesEdit();
      if (Focused && Focused != n && Within(Focused, n)) Focused = n;
    }
    n->Expanded = expand;
  }

  // A focus move closes the edit as the user does: a refused text raises
  // and keeps the editor and the focus where they are.
  bool UserCloses(const std::function<void()>& action) {
    const bool refused = Edit.Open && Closing() == TMClose::Refused;
    bool raised = false;
    try {
      action();
    } catch (const Exception& e) {
      raised = true;
      R.Note("refused: " + e.Message());
    }
    R.Check(raised == refused, raised ? "a close raised that should have stored" : "a refused text closed");
    if (refused) return false;
    UserClosed();
    return true;
  }
  // The edit the user closed with a text that is not refused.
  void UserClosed() {
    if (!Edit.Open) return;
    if (Closing() == TMClose::Stored) Edit.Node->Cells[Edit.ColumnKey] = Edit.Text;
    Edit = {};
  }

  void StepFocus() {
    TMNode* n = PickRow();
    if (!n || n == Focused) return;
    R.Step("focus " + Describe(n));
    if (UserCloses([&] { Tree->SetFocusedNode(n->Real, Tree->FocusedColumn(), true); })) Focused = n;
  }

  void StepUpDown() {
    if (!Focused) return;
    const bool down = R.Chance(50);
    std::vector<TMNode*> rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), Focused);
    if (it == rows.end()) return;
    TMNode* target = down ? (it + 1 == rows.end() ? nullptr : *(it + 1)) : (it == rows.begin() ? nullptr : *(it - 1));
    if (!target) return;
    R.Step(down ? "Down" : "Up");
    if (UserCloses([&] { Key(down ? VK_DOWN : VK_UP); })) Focused = target;
  }

  // Shift+Home or Shift+End: the rows from the anchor (the focused node when
  // there is none) to the first or last row are selected, none other; a
  // hidden anchor selects nothing but the row focused. Then, often, the
  // program deletes the selected nodes one by one, as an application's
  // Delete command does, each the first the tree lists: only selected
  // nodes go.
  void StepSelectRange() {
    if (!Focused || Edit.Open) return;
    const bool end = R.Chance(50);
    TMNode* anchor = Focused;
    if (TdxTreeListNode* real = Tree->SelectionAnchor()) {
      anchor = Node(real);
      R.Check(anchor != nullptr, "the selection's anchor is no node of the tree");
    }
    R.Step(std::string(end ? "Shift+End" : "Shift+Home") + " (anchor " + Describe(anchor) + ")");
    uint16_t key = end ? VK_END : VK_HOME;
    Tree->KeyDown(key, TShiftState{ssShift});
    std::vector<TMNode*> rows = Rows();
    Focused = end ? rows.back() : rows.front();
    std::set<TMNode*> selected;
    auto at = std::find(rows.begin(), rows.end(), anchor);
    if (at == rows.end()) {
      selected.insert(Focused);
    } else if (end) {
      selected.insert(at, rows.end());
    } else {
      selected.insert(rows.begin(), at + 1);
    }
    CheckSelection(selected);
    if (R.Chance(40)) return;
    R.Step("the program deletes the selected nodes");
    while (Tree->GetSelectedCount() > 0) {
      TMNode* n = Node(Tree->GetSelectedNode(0));
      R.Check(n != nullptr, "a selected node is no node of the tree");
      R.Check(selected.count(n) > 0, Describe(n) + " is selected, but the range did not take it");
      R.Note(Describe(n));
      TdxTreeListNode* real = n->Real;
      // A node's children go with it, and leave the selection.
      std::function<void(TMNode*)> forget = [&](TMNode* m) {
        selected.erase(m);
        for (TMNode* c : m->Children) forget(c);
      };
      forget(n);
      DeleteModel(n);
      delete real;
    }
    R.Check(selected.empty(), "the selection lost " + std::to_string(selected.size()) + " nodes it held");
  }

  void CheckSelection(const std::set<TMNode*>& selected) {
    std::set<TMNode*> real;
    for (int i = 0; i < Tree->GetSelectedCount(); ++i) {
      TMNode* n = Node(Tree->GetSelectedNode(i));
      R.Check(n != nullptr, "a selected node is no node of the tree");
      real.insert(n);
    }
    auto text = [&](const std::set<TMNode*>& nodes) {
      std::vector<int> ids;
      for (TMNode* n : nodes) ids.push_back(n->Id);
      std::sort(ids.begin(), ids.end());
      std::string out;
      for (int id : ids) out += (out.empty() ? "n" : ",n") + std::to_string(id);
      return out;
    };
    R.CheckEqual("the nodes selected", text(selected), text(real));
  }

  void StepFocusColumn() {
    const int visible = Tree->GetVisibleColumnCount();
    if (visible == 0 || Roots.empty()) return;
    const int column = static_cast<int>(R.Below(static_cast<size_t>(visible)));
    if (column == Tree->FocusedColumn()) return;
    R.Step("focus column " + std::to_string(column));
    UserCloses([&] { Tree->FocusColumn(column); });
  }

  // F2 over the focused cell, unless an edit is open.
  bool OpenEdit() {
    if (Edit.Open) return true;
    if (!Focused || Tree->GetVisibleColumnCount() == 0 || Tree->FocusedColumn() < 0) return false;
    R.Step("F2");
    Key(VK_F2);
    const int column = Tree->GetColumnAtVisibleIndex(Tree->FocusedColumn());
    R.Check(column >= 0, "F2 with no focused column");
    Edit.Open = true;
    Edit.Node = Focused;
    Edit.ColumnKey = Columns.at(static_cast<size_t>(column)).Key;
    Edit.Text = Focused->Cells[Edit.ColumnKey];
    CheckEdit();
    return true;
  }

  void StepOpenAndType() {
    if (!OpenEdit()) return;
    const TMColumn* c = ColumnOf(Edit.ColumnKey);
    switch (c->Kind) {
    case TMKind::Text: Type(RandomText(), R.Chance(50)); break;
    case TMKind::Pick:
      Type(!c->Items.empty() && R.Chance(40) ? R.Pick(c->Items) : RandomText(), true);
      break;
    case TMKind::Date: Type(R.Chance(75) ? RandomDate() : RandomText(), true); break;
    case TMKind::Number: {
      static const char* const odd[] = {"-1", "1001", "99999", "bad7"};
      Type(R.Chance(75) ? std::to_string(R.Below(kNumberMax + 1)) : std::string(odd[R.Below(4)]), true);
      break;
    }
    case TMKind::Check: {
      R.Step("Space in the check box");
      // Toggles between the column's checked and unchecked texts.
      HWND window = Tree->InplaceEditor()->Handle();
      SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
      SendMessageW(window, WM_CHAR, L' ', 0);
      SendMessageW(window, WM_KEYUP, VK_SPACE, 0);
      PumpFew();
      Edit.Text = Edit.Text == "True" ? "False" : "True";
      Edit.Modified = true;
      break;
    }
    case TMKind::Image: StepChooseFromList(); break;
    }
  }

  // Drops the open pick or image editor's list down and clicks one of the
  // rows it shows: the cell's editor takes that row's item.
  void StepChooseFromList() {
    if (!Edit.Open) return;
    const TMColumn* c = ColumnOf(Edit.ColumnKey);
    if (c->Kind != TMKind::Pick && c->Kind != TMKind::Image) return;
    auto* editor = static_cast<TdxInplaceDropDownEdit*>(Tree->InplaceEditor());
    R.Step("drop the list down");
    editor->DropDown();
    PumpFew();
    TCustomListBox* list = c->Kind == TMKind::Pick
                               ? static_cast<TCustomListBox*>(static_cast<TdxInplacePickEdit*>(editor)->PickList())
                               : static_cast<TdxInplaceImageEdit*>(editor)->PopupListBox();
    R.Check(editor->ListVisible() == !c->Items.empty(),
            c->Items.empty() ? "a list without items dropped down" : "the list did not drop down");
    if (!editor->ListVisible()) return;
    R.CheckEqual("rows in the list", static_cast<long long>(c->Items.size()), list->Items()->Count());
    const TRect client = list->GetClientRect();
    const TPoint at{client.Left + client.Width() / 2,
                    client.Top + static_cast<int>(R.Below(static_cast<size_t>(std::max(1, client.Height()))))};
    const int row = list->ItemAtPos(at, true);
    if (row < 0) {
      R.Step("close the list");
      editor->CloseUp(false);
      return;
    }
    const std::string item = c->Items.at(static_cast<size_t>(row));
    const std::string shown = list->Items()->Strings(row);
    R.CheckEqual("row " + std::to_string(row) + " of the list", c->Kind == TMKind::Image ? "d" + item : item, shown);
    R.Step("click row " + std::to_string(row) + " '" + shown + "'");
    const LPARAM point = MAKELPARAM(at.X, at.Y);
    SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list->Handle(), WM_LBUTTONUP, 0, point);
    PumpFew();
    R.Check(!editor->ListVisible(), "the list stayed open after a click on a row");
    Edit.Modified = Edit.Modified || item != Edit.Text;
    Edit.Text = item;
  }

  void OpenAndType(TMNode* n, const std::string& text) {
    R.Step("focus " + Describe(n));
    Tree->SetFocusedNode(n->Real, 0, true);
    Focused = n;
    R.Step("F2");
    Key(VK_F2);
    Edit = {true, n, Columns.front().Key, n->Cells[Columns.front().Key]};
    CheckEdit();
    Type(text, true);
  }

  // A character typed into n's first cell opens the editor with it, its
  // UTF-16 halves both queued for the tree list before the editor takes
  // the focus; Enter then stores it.
  void OpenByTypedCharacter(TMNode* n, const std::string& character) {
    R.Step("focus " + Describe(n));
    Tree->SetFocusedNode(n->Real, 0, true);
    Focused = n;
    R.Step("type '" + character + "' into the cell, its halves queued");
    const TdxTreeListOptionsEx options = Tree->OptionsEx();
    Tree->SetOptionsEx(options + TdxTreeListOptionsEx{tlxEditOnKeyPress});
    for (wchar_t unit : Utf8ToWide(character)) PostMessageW(Tree->Handle(), WM_CHAR, unit, 1);
    PumpFew();
    Tree->SetOptionsEx(options);
    Edit = {true, n, Columns.front().Key, character, true};
    CheckEdit();
    R.Step("Enter");
    UserCloses([&] { Key(VK_RETURN); });
  }

  void Type(const std::string& text, bool set) {
    R.Step("type '" + text + "'");
    if (set) {
      R.Note("set");
      Tree->SetEditText(text);
    } else {
      R.Note("keyed");
      // Typed as the keyboard does, over the selected text.
      TdxInplaceEdit* editor = Tree->InplaceEditor();
      editor->SelectAll();
      // The rich edit deletes on the key, not on its character.
      SendMessageW(editor->Handle(), WM_KEYDOWN, VK_BACK, 0);
      SendMessageW(editor->Handle(), WM_CHAR, VK_BACK, 0);
      SendMessageW(editor->Handle(), WM_KEYUP, VK_BACK, 0);
      for (char ch : text) SendMessageW(editor->Handle(), WM_CHAR, static_cast<WPARAM>(ch), 0);
    }
    Edit.Text = text;
    Edit.Modified = true;
  }

  // A key pressed in the editor's window: a refusal cannot leave the
  // window procedure, the application shows it instead.
  void KeyInEditor(uint16_t key) {
    HWND window = Tree->InplaceEditor()->Handle();
    SendMessageW(window, WM_KEYDOWN, key, 0);
    SendMessageW(window, WM_KEYUP, key, 0);
    PumpFew();
  }

  void StepEnter() {
    if (!Edit.Open) return;
    if (R.Chance(50)) {
      R.Step("Enter");
      UserCloses([&] { Key(VK_RETURN); });
      return;
    }
    R.Step("Enter in the editor");
    const bool refused = Closing() == TMClose::Refused;
    KeyInEditor(VK_RETURN);
    R.Check(Handed.empty() != refused, refused ? "a refused text was not shown" : "the application was handed " + Handed);
    Handed.clear();
    if (!refused) UserClosed();
  }

  void StepEscape() {
    if (!Edit.Open) return;
    const bool direct = R.Chance(50);
    R.Step(direct ? "Esc" : "Esc in the editor");
    if (direct) Key(VK_ESCAPE);
    else KeyInEditor(VK_ESCAPE);
    Edit = {};
  }

  void StepColumn() {
    const size_t count = Columns.size();
    switch (R.Below(4)) {
    case 0: {
      if (count == 0) return;
      TMColumn& c = Columns[R.Below(count)];
      int shown = 0;
      for (const TMColumn& m : Columns) shown += m.Visible ? 1 : 0;
      if (c.Visible && shown == 1) return;
      R.Step((c.Visible ? "hide " : "show ") + c.Name());
      if (c.Visible && Edit.Open && Edit.ColumnKey == c.Key) ProgramClosesEdit();
      c.Visible = !c.Visible;
      c.Real->SetVisible(c.Visible);
      break;
    }
    case 1: {
      if (count < 2) return;
      const size_t from = R.Below(count);
      const size_t to = R.Below(count);
      if (from == to) return;
      R.Step("move " + Columns[from].Name() + " to " + std::to_string(to));
      if (Edit.Open && Edit.ColumnKey == Columns[from].Key) ProgramClosesEdit();
      TMColumn moved = Columns[from];
      moved.Real->SetIndex(static_cast<int>(to));
      Columns.erase(Columns.begin() + static_cast<long>(from));
      Columns.insert(Columns.begin() + static_cast<long>(to), moved);
      break;
    }
    case 2: {
      if (count < 2) return;
      const size_t i = R.Below(count);
      int shown = 0;
      for (const TMColumn& m : Columns) shown += m.Visible ? 1 : 0;
      if (Columns[i].Visible && shown == 1) return;
      R.Step("delete " + Columns[i].Name());
      if (Edit.Open && Edit.ColumnKey == Columns[i].Key) EditDropped();
      TdxTreeListColumn* real = Columns[i].Real;
      Columns.erase(Columns.begin() + static_cast<long>(i));
      delete real;
      break;
    }
    default: {
      if (count >= 6) return;
      R.Step("add a column");
      AddColumnReal(RandomKind());
      break;
    }
    }
  }

  void StepLayout() {
    if (!Layout.Saved || R.Chance(40)) {
      R.Step("save the layout");
      Tree->SaveLayout(LayoutStore.get(), "Tree");
      Layout.Saved = true;
      Layout.Columns.clear();
      for (const TMColumn& c : Columns) Layout.Columns.push_back({c.Name(), c.Visible});
      return;
    }
    R.Step("load the layout");
    ProgramClosesEdit();
    Tree->LoadLayout(LayoutStore.get(), "Tree");
    // The columns the layout names take its visibility and its order among
    // themselves; a column it does not know stays; one it names that is gone
    // is left out.
    std::vector<TMColumn> now;
    for (int i = 0; i < Tree->ColumnCount(); ++i) {
      TdxTreeListColumn* real = Tree->Columns(i);
      auto it = std::find_if(Columns.begin(), Columns.end(), [&](const TMColumn& m) { return m.Real == real; });
      R.Check(it != Columns.end(), "loading the layout made a column");
      now.push_back(*it);
    }
    R.CheckEqual("columns after loading", static_cast<long long>(Columns.size()), static_cast<long long>(now.size()));
    std::vector<std::string> savedOrder, loadedOrder;
    for (const auto& [name, visible] : Layout.Columns) {
      auto it = std::find_if(now.begin(), now.end(), [&](const TMColumn& m) { return m.Name() == name; });
      if (it == now.end()) continue;
      savedOrder.push_back(name);
      R.Check(it->Real->Visible() == visible, name + " did not take the layout's visibility");
      it->Visible = visible;
    }
    for (const TMColumn& m : now)
      if (std::find(savedOrder.begin(), savedOrder.end(), m.Name()) != savedOrder.end()) loadedOrder.push_back(m.Name());
    R.Check(savedOrder == loadedOrder, "the layout's columns did not take its order");
    Columns = now;
  }

  // --- The mouse -----------------------------------------------------------------------

  void Press(TPoint p, TShiftState shift) { Tree->MouseDown(mbLeft, shift + TShiftState{ssLeft}, p.X, p.Y); }
  void Release(TPoint p, TShiftState shift) { Tree->MouseUp(mbLeft, shift, p.X, p.Y); }

  // The selection as the user sees it, by the model's nodes.
  std::set<TMNode*> ShownSelection() {
    std::set<TMNode*> selected;
    for (int i = 0; i < Tree->GetSelectedCount(); ++i) {
      TMNode* n = Node(Tree->GetSelectedNode(i));
      R.Check(n != nullptr, "a selected node is no node of the tree");
      selected.insert(n);
    }
    return selected;
  }

  // A click on a cell of a row that shows, plain, with Ctrl or with
  // Shift: the row takes the focus and the cell's column the focused
  // column; a plain click selects the row alone, Ctrl+click adds it to the
  // selection or takes it out, Shift+click selects the rows from the
  // anchor to it. The press ends an open edit as any close of the user's.
  void StepClickCell() {
    TMNode* n = PickRow();
    const int visible = Tree->GetVisibleColumnCount();
    if (!n || visible == 0) return;
    const int column = static_cast<int>(R.Below(static_cast<size_t>(visible)));
    const TRect cell = Tree->GetCellRect(n->Real, column);
    TRect client = Tree->GetClientRect();
    TRect shown;
    if (IsRectEmpty(cell) || !IntersectRect(shown, cell, client) || shown.Width() < 8 || shown.Height() < 4) return;
    const TPoint p{shown.Left + 4, (shown.Top + shown.Bottom) / 2};
    TdxTreeListHitInfo hit;
    Tree->HitTest(p, hit);
    if (hit.Kind != htCell || hit.Node != n->Real) return;
    const unsigned how = static_cast<unsigned>(R.Below(3));
    const TShiftState shift = how == 1 ? TShiftState{ssCtrl} : how == 2 ? TShiftState{ssShift} : TShiftState{};
    // A click on the open editor's own cell goes to the editor.
    if (Edit.Open && Edit.Node == n && Tree->GetColumnAtVisibleIndex(column) == ColumnIndex(Edit.ColumnKey)) return;
    R.Step(std::string(how == 1 ? "Ctrl+click" : how == 2 ? "Shift+click" : "click") + " " + Describe(n) +
           " in visible column " + std::to_string(column));
    std::set<TMNode*> before = ShownSelection();
    // A plain click on the focused cell of a focused tree list is a second
    // click: the editor opens once the double-click time has passed.
    // Without multiple selection Ctrl and Shift change nothing of a click.
    const bool secondClick =
        (how == 0 || !MultiSelect) && n == Focused && column == Tree->FocusedColumn() && Tree->Focused();
    // The range starts at the anchor while its row shows, else at the row
    // focused before.
    TMNode* anchor = Node(Tree->SelectionAnchor());
    if (!anchor || !Shown(anchor)) anchor = Focused;
    if (how == 2) R.Note("(anchor " + Describe(anchor) + ")");
    if (!UserCloses([&] { Press(p, shift); })) return;
    Release(p, shift);
    PumpFew();
    Focused = n;
    R.CheckEqual("the focused column after the click", column, Tree->FocusedColumn());
    const bool waiting = Timers.WindowTimerRunning(Tree->Handle(), TCustomdxTreeList::kSecondClickTimerId);
    R.Check(waiting == secondClick, secondClick ? "a second click opens no editor" : "a first click waits to open an editor");
    if (waiting) {
      R.Step("wait the double-click time");
      Timers.FireWindowTimer(Tree->Handle(), TCustomdxTreeList::kSecondClickTimerId);
      const int key = Columns.at(static_cast<size_t>(Tree->GetColumnAtVisibleIndex(column))).Key;
      Edit = {true, n, key, n->Cells[key]};
      CheckEdit();
    }
    if (!MultiSelect) return;
    std::set<TMNode*> expected;
    if (how == 0) {
      expected = {n};
    } else if (how == 1) {
      expected = before;
      if (!expected.erase(n)) expected.insert(n);
    } else {
      std::vector<TMNode*> rows = Rows();
      auto from = std::find(rows.begin(), rows.end(), anchor);
      auto to = std::find(rows.begin(), rows.end(), n);
      if (from == rows.end()) {
        expected = before;
        if (!expected.erase(n)) expected.insert(n);
      } else {
        if (from > to) std::swap(from, to);
        expected.insert(from, to + 1);
      }
    }
    CheckSelection(expected);
  }

  // The application's header-click sort (OnColumnClick).
  void ApplicationSorts(TdxTreeListColumn* c) {
    const int index = c ? c->Index() : -1;
    if (index < 0) return;
    SortedDescending = SortedBy == c && !SortedDescending;
    SortedBy = c;
    HeaderSorted = true;
    const bool descending = SortedDescending;
    Tree->OnCompare = [index, descending](TObject*, TdxTreeListNode* a, TdxTreeListNode* b, int& result) {
      const std::string x = a->Strings(index), y = b->Strings(index);
      result = x < y ? -1 : (y < x ? 1 : 0);
      if (descending) result = -result;
    };
    Tree->SortNodes(-1, index, descending);
    Tree->OnCompare = nullptr;
  }

  // A click on a column's header: an open edit ends as the user closes
  // it (a refused text keeps it and nothing sorts), then the application
  // sorts the nodes by the column.
  void StepHeaderClick() {
    const int visible = Tree->GetVisibleColumnCount();
    if (visible == 0) return;
    const int column = Tree->GetColumnAtVisibleIndex(static_cast<int>(R.Below(static_cast<size_t>(visible))));
    std::unique_ptr<TdxTreeListDrawInfo> info = Tree->CalcDrawInfo();
    const TdxTreeListHeaderInfo* h = info->FindHeader(column);
    if (!h) return;
    TRect shown;
    if (!IntersectRect(shown, h->Rect, Tree->GetClientRect()) || shown.Width() < 12) return;
    const TPoint p{(shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2};
    TdxTreeListHitInfo hit;
    Tree->HitTest(p, hit);
    if (hit.Kind != htHeader || hit.Column != column) return;
    R.Step("click the header of " + Columns.at(static_cast<size_t>(column)).Name());
    HeaderSorted = false;
    if (!UserCloses([&] { Press(p, {}); })) return;
    Release(p, {});
    PumpFew();
    R.Check(HeaderSorted, "the header click did not reach the application");
    AdoptSorted(Columns.at(static_cast<size_t>(column)).Key, SortedDescending);
  }

  // A click on a node's expand button: the node expands or collapses; a
  // focus inside a collapsed node goes to it. The press ends an open edit
  // as any close of the user's.
  void StepButtonClick() {
    TMNode* n = PickRow();
    if (!n || n->Children.empty()) return;
    const TRect row = Tree->GetNodeRowRect(n->Real);
    if (IsRectEmpty(row) || row.Top < 0 || row.Bottom > Tree->GetClientRect().Bottom) return;
    TPoint p{-1, (row.Top + row.Bottom) / 2};
    for (int x = row.Left; x < row.Right && p.X < 0; ++x) {
      TdxTreeListHitInfo hit;
      Tree->HitTest(TPoint{x, p.Y}, hit);
      if (hit.Kind == htButton && hit.Node == n->Real) p.X = x + 2;
    }
    if (p.X < 0) return;
    const bool expand = !n->Expanded;
    R.Step(std::string("click the button of ") + Describe(n) + (expand ? " (expand)" : " (collapse)"));
    if (!UserCloses([&] { Press(p, {}); })) return;
    Release(p, {});
    PumpFew();
    n->Expanded = expand;
    if (!expand && Focused && Focused != n && Within(Focused, n)) Focused = n;
  }

  // A node dragged onto another row and dropped: the focus follows the
  // drag over the rows; the application takes the node under the row, or
  // refuses a drop onto the node itself or its subtree. Starting the drag
  // ends an open edit as any close of the user's.
  void StepDragNode() {
    TMNode* n = PickRow();
    TMNode* target = PickRow();
    if (!n || !target) return;
    const int visible = Tree->GetVisibleColumnCount();
    if (visible == 0) return;
    const TRect cell = Tree->GetCellRect(target->Real, static_cast<int>(R.Below(static_cast<size_t>(visible))));
    TRect shown;
    if (IsRectEmpty(cell) || !IntersectRect(shown, cell, Tree->GetClientRect()) || shown.Width() < 8 ||
        shown.Height() < 4)
      return;
    const TPoint p{shown.Left + 4, (shown.Top + shown.Bottom) / 2};
    TdxTreeListHitInfo hit;
    Tree->HitTest(p, hit);
    if (hit.Node != target->Real || hit.Kind != htCell) return;
    R.Step("drag " + Describe(n) + " onto " + Describe(target));
    Dropped = {nullptr, nullptr};
    Tree->SetDragNode(n->Real);
    const bool started = UserCloses([&] { Tree->BeginDrag(true); });
    if (!started) {
      if (CurrentDragControl()) DragDone(false);
      Tree->SetDragNode(nullptr);
      return;
    }
    const TPoint screen = Tree->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
    DragMoveTo(screen);
    // The focus follows the drag to the row under it.
    Focused = target;
    R.Check(Tree->FocusedNode() == target->Real, "the focus did not follow the drag");
    R.Step("drop");
    DragDone(true);
    PumpFew();
    const bool refused = target == n || Within(target, n);
    R.Check(refused ? Dropped.first == nullptr : Dropped.first == n->Real && Dropped.second == target->Real,
            refused ? "a drop onto the node's own subtree was taken" : "the drop did not reach the application");
    if (refused) return;
    ProgramClosesEdit();
    auto& from = SiblingsOf(n);
    from.erase(from.begin() + IndexIn(n));
    if (n->Parent && n->Parent->Children.empty()) n->Parent->Expanded = false;
    n->Parent = target;
    target->Children.push_back(n);
    FocusShown();
  }

  // --- Lists changed under open editors ---------------------------------------------------

  // The program changes a pick column's items or an image column's values,
  // often the edited column's, with its list dropped down or not: the
  // cells keep their texts, the edit stays open with its text, and the
  // editor offers the new items.
  void StepChangeItems() {
    std::vector<TMColumn*> lists;
    for (TMColumn& c : Columns)
      if (c.Kind == TMKind::Pick || c.Kind == TMKind::Image) lists.push_back(&c);
    if (lists.empty()) return;
    TMColumn* c = R.Pick(lists);
    if (Edit.Open && R.Chance(70))
      if (TMColumn* edited = ColumnOf(Edit.ColumnKey); edited->Kind == TMKind::Pick || edited->Kind == TMKind::Image)
        c = edited;
    const bool dropped = Edit.Open && c->Key == Edit.ColumnKey && R.Chance(40);
    auto* editor = dropped ? static_cast<TdxInplaceDropDownEdit*>(Tree->InplaceEditor()) : nullptr;
    if (dropped) {
      R.Step("drop the list down");
      editor->DropDown();
    }
    std::vector<std::string> items = c->Items;
    std::string how;
    switch (R.Below(5)) {
    case 0: {
      items = RandomItems(c->Kind);
      how = "SetItems";
      TStringList list;
      for (const std::string& item : items) list.Add(item);
      if (c->Kind == TMKind::Pick) static_cast<TdxTreeListPickColumn*>(c->Real)->SetItems(&list);
      else static_cast<TdxTreeListImageColumn*>(c->Real)->SetValues(&list);
      break;
    }
    case 1: {
      items.push_back(c->Kind == TMKind::Image ? "v" + std::to_string(R.Below(12)) : RandomText());
      how = "Add '" + items.back() + "'";
      ItemsOf(*c)->Add(items.back());
      break;
    }
    case 2: {
      if (items.empty()) return;
      const size_t i = R.Below(items.size());
      how = "Delete " + std::to_string(i);
      items.erase(items.begin() + static_cast<long>(i));
      ItemsOf(*c)->Delete(static_cast<int>(i));
      break;
    }
    case 3:
      how = "Clear";
      items.clear();
      ItemsOf(*c)->Clear();
      break;
    default: {
      if (items.empty()) return;
      const size_t i = R.Below(items.size());
      items[i] = c->Kind == TMKind::Image ? "v" + std::to_string(R.Below(12)) : RandomText();
      how = "SetStrings " + std::to_string(i) + " '" + items[i] + "'";
      ItemsOf(*c)->SetStrings(static_cast<int>(i), items[i]);
      break;
    }
    }
    R.Step("the program changes the items of " + c->Name() + ": " + how);
    c->Items = items;
    if (c->Kind == TMKind::Image) {
      // The descriptions follow the values.
      c->Descriptions = DescriptionsOf(items);
      Fill(static_cast<TdxTreeListImageColumn*>(c->Real)->Descriptions(), c->Descriptions);
    }
    if (dropped && Tree->InplaceEditor() == editor && editor->ListVisible()) {
      R.Step("close the list");
      editor->CloseUp(false);
    }
  }

  TStrings* ItemsOf(const TMColumn& c) {
    if (c.Kind == TMKind::Pick) return static_cast<TdxTreeListPickColumn*>(c.Real)->Items();
    return static_cast<TdxTreeListImageColumn*>(c.Real)->Values();
  }

  void StepPaint() {
    R.Step("paint");
    Tree->Invalidate();
    Tree->Update();
    PumpFew();
  }

  static void PumpFew() {
    MSG msg;
    for (int i = 0; i < 50 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // --- Checks ------------------------------------------------------------------------

  void CheckEdit() {
    const bool editing = Tree->State() == tsEditing;
    R.Check(editing == Edit.Open, Edit.Open ? "the edit ended unasked" : "an edit stayed open");
    if (!Edit.Open) {
      R.Check(Tree->EditedNode() == nullptr, "an edited node outlived the edit");
      TdxInplaceEdit* editor = Tree->InplaceEditor();
      R.Check(!editor || !editor->HandleAllocated() || !IsWindowVisible(editor->Handle()),
              "an editor shows with no edit");
      return;
    }
    R.Check(Tree->EditedNode() == Edit.Node->Real, "the editor is on " + Describe(Node(Tree->EditedNode())) +
                                                       ", not " + Describe(Edit.Node));
    R.CheckEqual("the edited column", ColumnIndex(Edit.ColumnKey), Tree->EditedColumn());
    TdxInplaceEdit* editor = Tree->InplaceEditor();
    std::string text;
    Tree->GetEditText(text);
    // A check box shows its state, which its column stores as a text.
    if (ColumnOf(Edit.ColumnKey)->Kind == TMKind::Check)
      text = static_cast<TdxInplaceCheckEdit*>(editor)->State() == tarnel::inplace::cbsChecked ? "True" : "False";
    R.CheckEqual("the editor's text", Edit.Text, text);
    R.Check(editor && editor->HandleAllocated() && IsWindowVisible(editor->Handle()), "the open editor is hidden");
    // A list editor offers its column's items as they are now.
    if (const TMColumn* c = ColumnOf(Edit.ColumnKey); c->Kind == TMKind::Pick || c->Kind == TMKind::Image) {
      TStrings* items = c->Kind == TMKind::Pick ? static_cast<TdxInplacePickEdit*>(editor)->Items()
                                                : static_cast<TdxInplaceImageEdit*>(editor)->Values();
      std::string offered, meant;
      for (int i = 0; i < items->Count(); ++i) offered += items->Strings(i) + ";";
      for (const std::string& item : c->Items) meant += item + ";";
      R.CheckEqual("the items the editor offers", meant, offered);
    }
    // The editor stands over its own cell, wherever rows and columns moved.
    TRect cell = Tree->GetEditRect(Edit.Node->Real, Tree->FocusedColumn());
    if (!IsRectEmpty(cell)) {
      InflateRect(cell, 2, 2);
      const TRect at = editor->BoundsRect();
      R.Check(at == cell, "the editor stands at (" + std::to_string(at.Left) + "," + std::to_string(at.Top) +
                              "), its cell at (" + std::to_string(cell.Left) + "," + std::to_string(cell.Top) + ")");
    }
  }

  TMNode* Node(TdxTreeListNode* real) {
    if (!real) return nullptr;
    for (TMNode* n : AllNodes())
      if (n->Real == real) return n;
    return nullptr;
  }

  void CheckAll() {
    R.Check(Handed.empty(), "the application was handed a failure: " + Handed);
    // Nodes, their order and texts.
    std::function<void(const std::vector<TMNode*>&, TdxTreeListNode*)> same = [&](const std::vector<TMNode*>& list,
                                                                                TdxTreeListNode* parent) {
      const int count = parent ? parent->Count() : Tree->Count();
      R.CheckEqual("children of " + Describe(Node(parent)), static_cast<long long>(list.size()), count);
      for (int i = 0; i < count; ++i) {
        TMNode* m = list[static_cast<size_t>(i)];
        TdxTreeListNode* real = parent ? parent->Items(i) : Tree->Items(i);
        R.Check(real == m->Real, "node " + std::to_string(i) + " of " + Describe(Node(parent)) + " is not " +
                                     Describe(m));
        R.Check(real->Parent() == parent, Describe(m) + " has the wrong parent");
        R.Check(real->Expanded() == m->Expanded, Describe(m) + (m->Expanded ? " is collapsed" : " is expanded"));
        for (size_t c = 0; c < Columns.size(); ++c)
          R.CheckEqual("the text of " + Describe(m) + " in " + Columns[c].Name(), m->Cells[Columns[c].Key],
                       real->Strings(static_cast<int>(c)));
        same(m->Children, real);
      }
    };
    same(Roots, nullptr);
    for (const auto& [node, count] : Deletions) R.Check(count == 1, "a node's deletion was told twice");
    // Rows, from the row cache.
    std::vector<TMNode*> rows = Rows();
    R.CheckEqual("rows", static_cast<long long>(rows.size()), Tree->GetVisibleNodeCount());
    for (size_t i = 0; i < rows.size(); ++i) {
      R.Check(Tree->GetAbsoluteNode(static_cast<int>(i)) == rows[i]->Real,
              "row " + std::to_string(i) + " is not " + Describe(rows[i]));
      R.CheckEqual("the row of " + Describe(rows[i]), static_cast<long long>(i), rows[i]->Real->AbsoluteIndex());
    }
    // Focus and the node references.
    R.Check(Tree->FocusedNode() == (Focused ? Focused->Real : nullptr),
            "the focus is on " + Describe(Node(Tree->FocusedNode())) + ", not " + Describe(Focused));
    R.Check(!Tree->TopNode() || Node(Tree->TopNode()), "the top node is no node of the tree");
    R.Check(!Tree->TopNode() || Shown(Node(Tree->TopNode())), "the top node is hidden");
    // Columns.
    R.CheckEqual("columns", static_cast<long long>(Columns.size()), Tree->ColumnCount());
    for (size_t i = 0; i < Columns.size(); ++i) {
      R.Check(Tree->Columns(static_cast<int>(i)) == Columns[i].Real, "column " + std::to_string(i) + " is not " +
                                                                          Columns[i].Name());
      R.Check(Columns[i].Real->Visible() == Columns[i].Visible, Columns[i].Name() + " visibility");
    }
    const int focusedColumn = Tree->FocusedColumn();
    R.Check(focusedColumn < Tree->GetVisibleColumnCount(), "the focused column is past the visible columns");
    CheckEdit();
  }
};

// Runs `body` on a fresh tree list, with everything a tree list hands to
// the application counted as a fault.
// The boxes the application would show, answered at once: the system's
// box would wait for a click nobody gives.
class TMessageBoxes : public TMessageBoxService {
public:
  explicit TMessageBoxes(std::function<void(const std::string&)> shown) : FShown(std::move(shown)), FGuard(*this) {}
  int Show(void*, const std::string& text, const std::string&, unsigned) override {
    FShown(text);
    return IDOK;
  }

private:
  std::function<void(const std::string&)> FShown;
  TServiceOverride<TMessageBoxService> FGuard;
};

void WithModel(TModelRun& run, const std::function<void(TTreeListModelRun&)>& body) {
  // A failure the tree list hands to the application while it cannot raise
  // is a fault as much as one that leaves it, unless a step expects it.
  TTreeListModelRun* current = nullptr;
  std::string unexpected;
  TMessageBoxes boxes([&](const std::string& text) {
    if (current) current->Handed = text;
    else if (unexpected.empty()) unexpected = text;
  });
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr error) {
    std::string what;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "an exception of no known class";
    }
    if (current) current->Handed = what;
    else if (unexpected.empty()) unexpected = what;
  });
  try {
    TTreeListModelRun model(run);
    current = &model;
    body(model);
    current = nullptr;
    if (!model.Handed.empty()) unexpected = model.Handed;
  } catch (...) {
    SetApplicationExceptionHandler(previous);
    throw;
  }
  SetApplicationExceptionHandler(previous);
  run.Check(unexpected.empty(), "the application was handed a failure: " + unexpected);
}

} // namespace

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "treelist";
  target.Steps = 120;
  for (const TModuleStep& step : TreeListProgramModules()) target.Modules.push_back(step);
  target.Run = [](TModelRun& run) { WithModel(run, [](TTreeListModelRun& m) { m.Run(); }); };
  // A column refuses what was typed into node A's cell; the program then
  // changes the nodes, as a data refresh does. Deleting a node raised the
  // refusal out of the node's destructor, which ended the program; adding
  // one raised it after the node was attached, leaving a row uncounted.
  auto refusedEditThen = [](std::function<void(TTreeListModelRun&)> change) {
    return [change](TModelRun& run) {
      WithModel(run, [&](TTreeListModelRun& m) {
        for (int i = 0; i < 3; ++i) m.AddNode(nullptr, -1);
        m.CheckAll();
        m.OpenAndType(m.Roots[0], "bad");
        m.CheckAll();
        change(m);
        m.CheckAll();
      });
    };
  };
  target.Scenarios = {
      {"a character beyond the first plane opens the editor",
       [](TModelRun& run) {
         WithModel(run, [](TTreeListModelRun& m) {
           m.AddNode(nullptr, -1);
           m.CheckAll();
           m.OpenByTypedCharacter(m.Roots[0], "\xF0\x9F\x98\x80");
           m.CheckAll();
         });
       }},
      {"a refused edit, then another node deleted",
       refusedEditThen([](TTreeListModelRun& m) { m.DeleteNode(m.Roots[1]); })},
      {"a refused edit, then a node added", refusedEditThen([](TTreeListModelRun& m) {
         m.R.Step("add a root");
         m.AddNode(nullptr, -1);
       })},
  };
  return ModelFuzzMain(argc, argv, target);
}
