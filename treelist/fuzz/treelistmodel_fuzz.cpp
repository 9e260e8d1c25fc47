// Model fuzzing of the column tree list with its in-place editors: random
// runs of what a program and a user do to it (nodes added, deleted, moved,
// sorted, expanded and collapsed, the focus moved, cells typed into and
// closed by Enter, Esc or a focus move, a column refusing what was typed,
// columns hidden, moved, added and deleted, layouts saved and loaded,
// and, with multiple selection, Shift+Home and Shift+End ranges the program
// then deletes node by node), checked after each step against a plain model
// tree: which nodes exist in which order with which texts, which are
// expanded, which row shows which node, which are selected, which node has
// the focus and what the open editor holds.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "inplace/core/inplaceedit.h"
#include "platform/classes/inifiles.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/modelfuzzing.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/treelistmodule.h"

using namespace tarnel::treelist;
using tarnel::inplace::TdxInplaceEdit;

namespace {

// Every column refuses a typed text that starts with this.
const char* const kRefused = "bad";

struct TMNode {
  int Id = 0;
  TdxTreeListNode* Real = nullptr;
  TMNode* Parent = nullptr;
  std::vector<TMNode*> Children;
  bool Expanded = false;
  // Texts by column key; a column added later reads "".
  std::map<int, std::string> Cells;
};

struct TMColumn {
  int Key = 0;
  TdxTreeListColumn* Real = nullptr;
  bool Visible = true;
  std::string Name() const { return "Col" + std::to_string(Key); }
};

struct TMEdit {
  bool Open = false;
  TMNode* Node = nullptr;
  int ColumnKey = -1;
  std::string Text;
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
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect} + TdxTreeListOptions{tloEditing});
    MultiSelect = R.Chance(50);
    if (MultiSelect) Tree->SetOptions(Tree->Options() + TdxTreeListOptions{tloMultiSelect, tloSelectAnyLevel});
    R.Note(MultiSelect ? "multiple selection" : "single selection");
    Tree->BeginUpdate();
    for (int i = 0; i < 3; ++i) AddColumnReal();
    Tree->EndUpdate();
    Form->Show();
    Tree->OnDeletion = [this](TObject*, TdxTreeListNode* node) { ++Deletions[node]; };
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

  // A close the program makes: a checked text is stored, a refused one
  // abandoned; the edit ends either way.
  void ProgramClosesEdit() {
    if (!Edit.Open) return;
    if (!Refused(Edit.Text)) Edit.Node->Cells[Edit.ColumnKey] = Edit.Text;
    Edit = {};
  }
  // The edit's node or column goes: nothing is stored.
  void EditDropped() { Edit = {}; }

  // --- The real tree, from the model's view --------------------------------------------

  TdxTreeListColumn* AddColumnReal() {
    TdxTreeListColumn* c = Tree->CreateColumn(&TdxTreeListColumn::StaticClass(), Form.get());
    TMColumn m;
    m.Key = NextColumnKey++;
    m.Real = c;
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
    return c;
  }

  void AddNode(TMNode* relative, int how) {
    // how: -1 a root, 0 a child of relative, 1 inserted before relative.
    ProgramClosesEdit();
    auto owned = std::make_unique<TMNode>();
    TMNode* n = owned.get();
    n->Id = NextId++;
    for (const TMColumn& c : Columns) n->Cells[c.Key] = "t" + std::to_string(R.Below(40)) + "n" + std::to_string(n->Id);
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
    switch (R.Below(MultiSelect ? 22 : 20)) {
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
    // Equal texts keep no defined order: the model takes the tree's order
    // once it holds the same nodes, sorted.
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
    const bool refused = Edit.Open && Refused(Edit.Text);
    bool raised = false;
    try {
      action();
    } catch (const Exception& e) {
      raised = true;
      R.Note("refused: " + e.Message());
    }
    R.Check(raised == refused, raised ? "a close raised that should have stored" : "a refused text closed");
    if (refused) return false;
    if (Edit.Open) {
      Edit.Node->Cells[Edit.ColumnKey] = Edit.Text;
      Edit = {};
    }
    return true;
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

  void StepOpenAndType() {
    if (!Focused || Tree->GetVisibleColumnCount() == 0 || Tree->FocusedColumn() < 0) return;
    if (!Edit.Open) {
      R.Step("F2");
      Key(VK_F2);
      const int column = Tree->GetColumnAtVisibleIndex(Tree->FocusedColumn());
      R.Check(column >= 0, "F2 with no focused column");
      Edit.Open = true;
      Edit.Node = Focused;
      Edit.ColumnKey = Columns.at(static_cast<size_t>(column)).Key;
      Edit.Text = Focused->Cells[Edit.ColumnKey];
      CheckEdit();
    }
    Type(RandomText(), R.Chance(50));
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
    Edit = {true, n, Columns.front().Key, character};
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
    const bool refused = Refused(Edit.Text);
    KeyInEditor(VK_RETURN);
    R.Check(Handed.empty() != refused, refused ? "a refused text was not shown" : "the application was handed " + Handed);
    Handed.clear();
    if (!refused) {
      Edit.Node->Cells[Edit.ColumnKey] = Edit.Text;
      Edit = {};
    }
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
      AddColumnReal();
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
    std::string text;
    Tree->GetEditText(text);
    R.CheckEqual("the editor's text", Edit.Text, text);
    TdxInplaceEdit* editor = Tree->InplaceEditor();
    R.Check(editor && editor->HandleAllocated() && IsWindowVisible(editor->Handle()), "the open editor is hidden");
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
