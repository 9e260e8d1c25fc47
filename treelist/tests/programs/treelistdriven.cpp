// A window for driving a column tree list with real input: two text
// columns in one band and a mask column in another over a small tree,
// multi-selection, editing, the incremental search, node drag and drop (a
// dropped node becomes the last child of the row it is dropped on), column
// sizing, header and band moving, and sorting by header clicks (the nodes
// are sorted again whenever the sorted columns change). Every 50 ms it
// writes its state: focus, selection, rows, search, editing, the cells'
// texts, the bands, columns, widths and sort keys, and where the cells,
// buttons, headers, header edges and bands are on the screen.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/testing/drivenstatefile.h"
#include "platform/testing/testmodules.h"
#include "platform/win32.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"

using namespace tarnel::treelist;

namespace {

// Builds a form with a small tree and lets a timer report on it while the message loop handles the
// user's input. Each tick first sorts the nodes if the sort keys have changed, then gathers the
// state as lines of key=value and passes them to the state file in one write. Positions are given
// in screen coordinates. Drops change the tree between ticks, so the next report shows their
// result. The main function starts the platform, runs the loop while the form is visible and shuts
// down afterwards.
std::string PointText(const TPoint& p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// Sorts by the cells' texts.
class TDrivenTreeList : public TCustomdxTreeListControl {
public:
  using TCustomdxTreeListControl::TCustomdxTreeListControl;
  // The values are strings, so numbers sort as text: "10" comes before "9".
  void GetSortValue(TdxTreeListNode* node, int column, Variant& value) override {
    std::string text;
    GetNodeString(node, column, text);
    value = Variant(text);
  }
};

class TTreeListDrivenForm : public TForm {
public:
  explicit TTreeListDrivenForm(std::string stateFile) : TForm(nullptr, TCreateNew{}), FState(std::move(stateFile)) {
    SetCaption("Tree list driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 460, 320);
    Tree = new TDrivenTreeList(this);
    Tree->SetName("Tree");
    Tree->SetParent(this);
    Tree->SetBounds(10, 10, 440, 300);
    Tree->BeginUpdate();
    Tree->SetDefaultLayout(false);
    // The tree starts with one band, so a single Add gives the indexes 0 and 1 used below.
    Tree->Bands()->Add();
    Tree->Bands()->Items(0)->SetCaption("Names");
    Tree->Bands()->Items(1)->SetCaption("Codes");
    const char* captions[] = {"Name", "Kind", "Code"};
    for (int i = 0; i < 3; ++i) {
      // Column 2 must be of the mask class: the cast that sets its edit mask depends on it.
      TClass cls = i == 2 ? &TdxTreeListMaskColumn::StaticClass() : &TdxTreeListColumn::StaticClass();
      TdxTreeListColumn* c = Tree->CreateColumn(cls, this);
      c->SetCaption(captions[i]);
      c->SetBandIndex(i == 2 ? 1 : 0);
      c->SetWidth(140);
    }
    // The band widths match their columns: two of 140 make 280, and one makes 140.
    Tree->Bands()->Items(0)->SetWidth(280);
    Tree->Bands()->Items(1)->SetWidth(140);
    static_cast<TdxTreeListMaskColumn*>(Tree->Columns(2))->SetEditMask("000;1;_");
    auto add = [&](TdxTreeListNode* parent, const std::string& name, const std::string& kind) {
      TdxTreeListNode* n = parent ? Tree->AddChild(parent) : Tree->Add();
      static_cast<TdxTreeListTextNode*>(n)->CellStrings = {name, kind, ""};
      return n;
    };
    TdxTreeListNode* fruit = add(nullptr, "Fruit", "group");
    for (const char* name : {"apple", "apricot", "banana"}) add(fruit, name, "fruit");
    TdxTreeListNode* berry = add(nullptr, "Berry", "group");
    for (const char* name : {"blueberry", "cranberry"}) add(berry, name, "berry");
    add(nullptr, "Nut", "seed");
    add(nullptr, "Seed", "seed");
    // Options are added to and taken from the current set, so the other defaults stay as they are.
    Tree->SetOptions((Tree->Options() + TdxTreeListOptions{tloMultiSelect, tloEditing, tloSortOnHeaderClick}) -
                     TdxTreeListOptions{tloRowSelect});
    // Without tlxMultiSort the node sort would use only the column passed to it, even with several
    // sorted columns.
    Tree->SetOptionsEx(Tree->OptionsEx() + TdxTreeListOptionsEx{tlxIncrementalSearch, tlxMultiSort, tlxBandMoving});
    Tree->SetDragMode(dmAutomatic);
    Tree->EndUpdate();
    Tree->OnDragOver = [this](TObject*, TObject* source, int, int, TDragState, bool& accept) {
      // Only drags that start in this tree are accepted, because Drop moves the tree's own dragged
      // node.
      accept = source == Tree;
    };
    Tree->OnDragDrop = [this](TObject*, TObject*, int, int) { Drop(); };
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  // The dragged node goes under the row it was dropped on (the focused one).
  void Drop() {
    TdxTreeListNode* node = Tree->DragNode();
    TdxTreeListNode* target = Tree->FocusedNode();
    // A node cannot go under itself or its own descendant, which would cut the branch off from the
    // roots: dropping Fruit on apple does nothing.
    if (!node || !target || node == target || target->HasAsParent(node)) return;
    // The target's child count is the index after its last child: a node from elsewhere dropped on
    // Fruit with three children gets index 3.
    Tree->MoveNode(node, target, target->Count());
  }

  // The sorted columns, primary first, as "Name:up,Kind:down".
  std::string SortKeys() const {
    // The text is both reported and compared by SortIfChanged, so it must change with the columns,
    // their priority and their direction. Any state but csDown reads as up.
    std::string keys;
    for (TdxTreeListColumn* c : Tree->SortedColumns())
      keys += (keys.empty() ? "" : ",") + c->Caption() + (c->Sorted() == csDown ? ":down" : ":up");
    return keys;
  }

  // Where the bands and headers are, their order and widths.
  void WriteHeaders(std::string& s, const TdxTreeListDrawInfo& info) {
    std::string bands;
    for (int p = 0; p < Tree->Bands()->VisibleCount(); ++p)
      bands += (p ? "," : "") + Tree->Bands()->VisibleItems(p)->Caption();
    s += "bands=" + bands + "\n";
    // The band number in the draw info is a position among the visible bands, not an index into
    // the whole collection.
    for (const TdxTreeListBandInfo& b : info.Bands)
      if (TdxTreeListBand* band = Tree->Bands()->VisibleItems(b.Band))
        s += "band." + band->Caption() + "=" +
             PointText(Tree->ClientToScreen(Point((b.Rect.Left + b.Rect.Right) / 2, (b.Rect.Top + b.Rect.Bottom) / 2))) +
             "\n";
    // Pointers are sorted so that the draw info keeps its order; they are valid only while the
    // caller holds it.
    std::vector<const TdxTreeListHeaderInfo*> headers;
    for (const TdxTreeListHeaderInfo& h : info.Headers) headers.push_back(&h);
    // The left edge gives the order seen on the screen, across all bands.
    std::sort(headers.begin(), headers.end(), [](auto* a, auto* b) { return a->Rect.Left < b->Rect.Left; });
    std::string order;
    for (const TdxTreeListHeaderInfo* h : headers) {
      const std::string caption = Tree->Columns(h->Column)->Caption();
      order += (order.empty() ? "" : ",") + caption;
      const int y = (h->Rect.Top + h->Rect.Bottom) / 2;
      s += "head." + caption + "=" + PointText(Tree->ClientToScreen(Point((h->Rect.Left + h->Rect.Right) / 2, y))) +
           "\n";
      // Two pixels inside the right border, so the point still belongs to this header and not its
      // neighbour: a right edge at 150 gives 148.
      s += "edge." + caption + "=" + PointText(Tree->ClientToScreen(Point(h->Rect.Right - 2, y))) + "\n";
    }
    s += "order=" + order + "\n";
    for (int c = 0; c < Tree->ColumnCount(); ++c)
      s += "width." + Tree->Columns(c)->Caption() + "=" + std::to_string(Tree->Columns(c)->Width()) + "\n";
    s += "sort=" + SortKeys() + "\n";
    // Moving headers moves the columns in the column list: the names are
    // found through their column.
    int nameColumn = 0;
    for (int c = 0; c < Tree->ColumnCount(); ++c)
      if (Tree->Columns(c)->Caption() == "Name") nameColumn = c;
    std::string roots;
    for (int i = 0; i < Tree->Count(); ++i) roots += (i ? "," : "") + Tree->Items(i)->Strings(nameColumn);
    s += "roots=" + roots + "\n";
  }

  // The nodes follow the sorted columns.
  void SortIfChanged() {
    const std::string keys = SortKeys();
    // Unchanged keys leave the nodes alone, so a node moved by a drop is not sorted back at the
    // next tick.
    if (keys == FLastSort) return;
    // Stored before the test for no sorted columns, so that clearing the sort is remembered too:
    // going from "Name:up" to none and back to "Name:up" sorts again.
    FLastSort = keys;
    if (Tree->SortedColumns().empty()) return;
    TdxTreeListColumn* primary = Tree->SortedColumns().front();
    // Level -1 sorts the children at every depth. Only the primary column is passed; with several
    // sort keys SortNodeList fetches them all itself.
    Tree->SortNodes(-1, primary->Index(), primary->Sorted() == csDown);
  }

  void WriteState() {
    // Sorting comes first so that the rows and positions below describe the new order.
    SortIfChanged();
    std::string s;
    TdxTreeListNode* focused = Tree->FocusedNode();
    s += "focused=" + (focused ? focused->Strings(0) : std::string("-")) + "\n";
    s += "column=" + std::to_string(Tree->FocusedColumn()) + "\n";
    s += "state=" + std::to_string(static_cast<int>(Tree->State())) + "\n";
    s += "editing=" + std::string(Tree->State() == tsEditing ? "1" : "0") + "\n";
    s += "search=" + Tree->SearchText() + "\n";
    std::string selected;
    for (TdxTreeListNode* n = Tree->Items(0); n; n = n->GetNext())
      if (Tree->IsNodeSelected(n)) selected += (selected.empty() ? "" : ",") + n->Strings(0);
    s += "selected=" + selected + "\n";
    std::string rows;
    // Calculated once, after the sort, and used for both the header lines and the column lines
    // below.
    std::unique_ptr<TdxTreeListDrawInfo> info = Tree->CalcDrawInfo();
    for (TdxTreeListNode* n = Tree->GetFirstVisibleNode(); n; n = n->GetNextVisible())
      rows += (rows.empty() ? "" : " ") + n->Strings(0);
    s += "rows=" + rows + "\n";
    WriteHeaders(s, *info);
    // These keys use the column index, while the "head." keys use the caption and so follow a
    // column that has been moved. A column without a header in the draw info gets no line.
    for (int c = 0; c < Tree->ColumnCount(); ++c)
      if (const TdxTreeListHeaderInfo* h = info->FindHeader(c))
        s += "header." + std::to_string(c) + "=" +
             PointText(Tree->ClientToScreen(Point((h->Rect.Left + h->Rect.Right) / 2, (h->Rect.Top + h->Rect.Bottom) / 2))) +
             "\n";
    for (TdxTreeListNode* n = Tree->Items(0); n; n = n->GetNext()) {
      const std::string name = n->Strings(0);
      std::string children;
      for (int i = 0; i < n->Count(); ++i) children += (i ? "," : "") + n->Items(i)->Strings(0);
      s += "children." + name + "=" + children + "\n";
      for (int c = 0; c < 3; ++c) s += "text." + name + "." + std::to_string(c) + "=" + n->Strings(c) + "\n";
      // Nodes in collapsed branches still report their children and texts, but have no place on
      // the screen.
      if (!n->IsVisible()) continue;
      const TRect row = Tree->GetNodeRowRect(n);
      const int y = (row.Top + row.Bottom) / 2;
      for (int c = 0; c < 3; ++c) {
        const TRect cell = Tree->GetCellRect(n, c);
        // A cell with an empty rectangle gets no line, so a reader must allow for missing keys.
        if (!IsRectEmpty(cell)) s += "cell." + name + "." + std::to_string(c) + "=" +
                                     PointText(Tree->ClientToScreen(Point(cell.Left + 30, y))) + "\n";
      }
      // Looks along the middle of the row for the first pixel that hits the button. That is its
      // left edge, so 4 is added to land inside: a button starting at 12 is reported at 16. A row
      // without a button is searched to its end and gets no line.
      for (int x = row.Left; x < row.Right; ++x) {
        TdxTreeListHitInfo hit;
        Tree->HitTest(Point(x, y), hit);
        if (hit.Kind != htButton) continue;
        s += "button." + name + "=" + PointText(Tree->ClientToScreen(Point(x + 4, y))) + "\n";
        break;
      }
    }
    // Written only when complete, so one call carries the whole state.
    FState.Write(s);
  }

  // Public because main gives it the focus; the form is its owner.
  TCustomdxTreeListControl* Tree = nullptr;

private:
  TDrivenStateFile FState;
  // The keys of the last sort. It starts empty, so the nodes keep the order they were added in
  // until a column is sorted.
  std::string FLastSort;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: treelistdriven STATEFILE\n");
    // Status 2 means wrong usage, 1 a caught exception and 0 a normal end.
    return 2;
  }
  int status = 0;
  try {
    Startup(TestProgramModules());
    {
      // The inner block destroys the form, and the tree with it, before Shutdown runs.
      auto form = std::make_unique<TTreeListDrivenForm>(argv[1]);
      form->Show();
      form->Tree->SetFocus();
      while (form->Visible() && !Application->Terminated()) Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "treelistdriven: %s\n", e.what());
    status = 1;
  }
  // Reached after a caught exception too, even one thrown by Startup.
  Shutdown();
  return status;
}
