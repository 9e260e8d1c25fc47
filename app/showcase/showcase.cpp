// Every library of the system in one program: a form with a grid over a
// memory dataset of stored units, a tree list of the same units by kind,
// the source of one unit in the colouring memo, a status bar, window
// control panels, and the OCI client found on this machine. An application
// with a grid and a tree list is the ordinary case; this program shows
// that their libraries live side by side.
//   showcase.exe [--seconds N]   shows the form (closes after N seconds)
//   showcase.exe --check         builds and paints the form without a
//                                display, checks what it shows, and says so
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/wraprun.h"
#include "bars/barsmodule.h"
#include "bars/statusbar/statusbar.h"
#include "bars/statusbar/statusbarpanelstyles.h"
#include "controls/controlsmodule.h"
#include "controls/panels/rzpanel.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "editors/core/editorsmodule.h"
#include "editors_ext/module/editorsextmodule.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/module/gridmodule.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "inplace/inplacemodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "memo/memo.h"
#include "memo/memostyler.h"
#include "oracle/client/ociclient.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/db/datalink.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/variant.h"
#include "platform/win32.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/nodes/treelistnode.h"
#include "treelist/treelistmodule.h"

namespace tarnel::showcase {

using namespace tarnel::bars;
using namespace tarnel::controls;
using namespace tarnel::dataaccess;
using namespace tarnel::grid;
using namespace tarnel::memo;
using namespace tarnel::treelist;

// The units a schema might hold: name, kind and lines of source.
struct TUnit {
  // FindUnit compares this name exactly, case included, while UnitSource writes it in lower case.
  const char* Name;
  const char* Kind;
  // The exact length of the text UnitSource makes, with its CREATE and END lines counted; Check
  // compares the memo's line count with it.
  int Lines;
};
// The order matters: records are appended in it, and Check expects grid record 3 to be kUnits[3]
// (GET_BONUS) and the tree's EMP_MGMT to be kUnits[5].
const TUnit kUnits[] = {
    {"ADD_JOB_HISTORY", "PROCEDURE", 12},      {"SECURE_DML", "PROCEDURE", 9},
    {"RAISE_SALARY", "PROCEDURE", 21},         {"GET_BONUS", "FUNCTION", 17},
    {"DEPT_BUDGET", "FUNCTION", 25},           {"EMP_MGMT", "PACKAGE BODY", 140},
    {"PAYROLL", "PACKAGE BODY", 212},          {"AUDIT_TRAIL", "PACKAGE BODY", 64},
};
constexpr int kUnitCount = static_cast<int>(sizeof kUnits / sizeof kUnits[0]);
// The tree list makes one group for each of these, in this order. A unit whose Kind is not spelled
// exactly like one of them would get no node, and Check's node count would fail.
const char* const kKinds[] = {"PROCEDURE", "FUNCTION", "PACKAGE BODY"};

// The result points into the constant table, so it stays valid for the whole run. Null is an
// ordinary answer: the tree list asks for kind names such as "FUNCTION" too.
const TUnit* FindUnit(const std::string& name) {
  for (const TUnit& unit : kUnits)
    if (name == unit.Name) return &unit;
  return nullptr;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A unit's source as the dictionary would give it: as many lines as the
// unit has.
std::vector<std::string> UnitSource(const TUnit& unit) {
  const std::string name = Lower(unit.Name);
  const std::string kind = unit.Kind;
  std::vector<std::string> lines;
  // The opening lines number 5 for a function, 4 for a procedure and 6 for a package body. With
  // the closing lines, a unit needs Lines of at least 7, 5 and 7, or its text comes out longer
  // than the table says.
  if (kind == "FUNCTION")
    lines = {"CREATE OR REPLACE FUNCTION " + name + "(p_emp NUMBER) RETURN NUMBER IS", "  v_salary NUMBER;", "BEGIN",
             "  -- a tenth of the salary, at most 5000",
             "  SELECT salary INTO v_salary FROM employees WHERE employee_id = p_emp;"};
  else if (kind == "PROCEDURE")
    lines = {"CREATE OR REPLACE PROCEDURE " + name + "(p_emp NUMBER) IS", "BEGIN",
             "  -- keeps the change in the history table",
             "  UPDATE employees SET last_change = SYSDATE WHERE employee_id = p_emp;"};
  else
    lines = {"CREATE OR REPLACE PACKAGE BODY " + name + " AS", "  c_limit CONSTANT NUMBER := 5000;",
             "  PROCEDURE check_limit(p_amount NUMBER) IS", "  BEGIN",
             "    IF p_amount > c_limit THEN raise_application_error(-20001, 'Over the limit'); END IF;",
             "  END check_limit;"};
  const std::vector<std::string> body = {"  /* one more step */ NULL;", "  COMMIT;",
                                         "  INSERT INTO audit_log(name, at) VALUES ('" + name + "', SYSDATE);"};
  // Lines kept free for the end: RETURN and END for a function, END alone for the other kinds.
  const int tail = kind == "FUNCTION" ? 2 : 1;
  // Repeats the three filler lines in turn until only the tail is missing. GET_BONUS has 17 lines:
  // 5 opening lines, 10 fillers up to 15, then RETURN and END.
  for (size_t i = 0; static_cast<int>(lines.size()) < unit.Lines - tail; ++i) lines.push_back(body[i % body.size()]);
  if (kind == "FUNCTION") lines.push_back("  RETURN LEAST(v_salary * 0.1, 5000);");
  lines.push_back("END " + name + ";");
  return lines;
}

// The units as a record set, as a back end's record set would fetch them.
class TUnitData : public TMemData {
public:
  // Closes here, while virtual calls still reach this class's overrides; in the base destructor
  // they no longer would.
  ~TUnitData() override { Close(); }
  void InternalInitFields() override {
    // For the two strings, size is one more than length: "PACKAGE BODY" fills the 12 characters of
    // OBJECT_TYPE exactly. A longer name or kind in kUnits needs larger numbers here.
    struct Column {
      const char* name;
      uint16_t type, size, length;
    } columns[] = {{"OBJECT_NAME", dtString, 31, 30}, {"OBJECT_TYPE", dtString, 13, 12}, {"LINES", dtInt32, 4, 0}};
    uint16_t no = 0;
    for (const Column& c : columns) {
      auto* d = new TFieldDesc;
      d->Name = d->ActualName = c.name;
      d->DataType = c.type;
      d->Size = c.size;
      d->Length = c.length;
      // Numbers the fields from 1, so they become 1, 2 and 3, the numbers InternalOpen passes to
      // PutField. Reordering the columns means changing those calls as well.
      d->FieldNo = ++no;
      Fields().Add(d);
    }
  }
  // Describes the fields first, then fills one record buffer per unit and stores it as a new item.
  // The buffer is shared by all the records, so it is initialised again before each one and freed
  // after the last.
  void InternalOpen() override {
    InitFields();
    void* buf = AllocRecBuf();
    for (const TUnit& unit : kUnits) {
      InitRecord(buf);
      // PutField takes the address of the value, so the number goes through a local of exactly the
      // 4 bytes declared for LINES.
      int32_t lines = unit.Lines;
      PutField(1, buf, unit.Name);
      PutField(2, buf, unit.Kind);
      PutField(3, buf, &lines);
      BlockMan().PutRecord(AppendItem(), buf);
      // The count is kept by hand, one step for each stored record.
      ++FRecordCount;
    }
    FreeRecBuf(buf);
  }
};

class TUnitDataSet : public TMemDataSet {
public:
  TUnitDataSet() : TMemDataSet(nullptr) { SetData(new TUnitData); }
  ~TUnitDataSet() override { Close(); }
};

// What the OCI client search finds on this machine, for the status bar.
std::string ClientText() {
  // A machine without a client is a normal case: the exception becomes the panel's text, and the
  // form is still built. A client that gives no version text is reported as "found".
  try {
    oracle::DetectClient();
    const std::string& version = oracle::OCIClient().ClientVersionText;
    return "OCI client " + (version.empty() ? std::string("found") : version);
  } catch (const std::exception& e) {
    return std::string("No OCI client: ") + e.what();
  }
}

// Builds its controls in code and keeps the memo on the unit last focused in the grid or the tree
// list. Both controls report a unit by name to ShowUnit, so neither knows of the other. The
// dataset and its source are plain members, while the controls are made with the form as owner.
class TShowcaseForm : public TForm {
  DECLARE_CLASS(TShowcaseForm, TForm)
public:
  explicit TShowcaseForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    SetCaption("Tarnel: every library on one form");
    SetPosition(poScreenCenter);
    Font()->SetName("Tahoma");
    SetClientWidth(1000);
    SetClientHeight(700);
    // MakeGrid must run before MakeRightSide, which attaches a handler to View and reads the
    // grid's focused record to fill the memo.
    MakeStatusBar();
    MakeGrid();
    MakeRightSide();
  }
  // This body runs before the members are destroyed, and the owned controls outlive those members,
  // so without the reset the view would be left pointing at a destroyed source.
  ~TShowcaseForm() override {
    // The view lets go of the source before the dataset goes.
    if (View) View->DataController()->SetDataSource(nullptr);
  }

  // These pointers are public because Check reads the controls directly.
  TcxGridControl* Grid = nullptr;
  TcxGridDBTableView* View = nullptr;
  TCustomdxTreeListControl* Tree = nullptr;
  TAdvMemo* Memo = nullptr;
  TdxStatusBar* Status = nullptr;

private:
  void MakeStatusBar() {
    Status = new TdxStatusBar(this);
    Status->SetParent(this);
    Status->SetAlign(alBottom);
    Status->Panels()->Add()->SetText(std::to_string(kUnitCount) + " units");
    Status->Panels()->Add()->SetText(app::IsSafeUnitName("EMP_MGMT") ? "Unit names make safe file names"
                                                                          : "Unsafe unit name");
    Status->Panels()->Add()->SetText(ClientText());
    // Panels made in code get their style from the code: a text panel each.
    for (int i = 0; i < Status->Panels()->Count(); ++i) {
      Status->Panels()->Items(i)->SetPanelStyleClass(&TdxStatusBarTextPanelStyle::StaticClass());
      // The third panel is wider because it holds ClientText, which can be a whole error message.
      Status->Panels()->Items(i)->SetWidth(i == 2 ? 400 : 200);
    }
  }

  void MakeGrid() {
    auto* panel = new TRzPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alLeft);
    panel->SetWidth(500);
    panel->SetCaption("");
    Grid = new TcxGridControl(this);
    Grid->SetParent(panel);
    Grid->SetAlign(alClient);
    View = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
    View->SetName("Units");
    const char* captions[] = {"Name", "Type", "Lines"};
    // These must match the names declared in TUnitData. OBJECT_NAME has to stay first, since the
    // focus handler and Check read the unit's name with GetValue(0).
    const char* fields[] = {"OBJECT_NAME", "OBJECT_TYPE", "LINES"};
    for (int i = 0; i < 3; ++i) {
      TcxGridDBColumn* column = View->CreateColumn();
      column->SetName(std::string("Units") + fields[i]);
      column->SetCaption(captions[i]);
      column->SetWidth(i == 0 ? 200 : 120);
      column->DataBinding()->SetFieldName(fields[i]);
    }
    // Made without an owner because the unique_ptr already owns it.
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(Units.get());
    View->DataController()->SetDataSource(Source.get());
    // Opened once the columns and the source are connected, and before MakeRightSide looks for a
    // focused record.
    Units->Open();
    auto* level = new TcxGridLevel(this);
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
  }

  void MakeRightSide() {
    auto* panel = new TRzPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alClient);
    panel->SetCaption("");
    Tree = new TCustomdxTreeListControl(this);
    Tree->SetParent(panel);
    Tree->SetAlign(alTop);
    Tree->SetHeight(330);
    // Paired with EndUpdate below, so that the columns and nodes are built as one change.
    Tree->BeginUpdate();
    // One band of two columns: no band strip above the headers, and the
    // columns share the whole width.
    Tree->SetShowBands(false);
    // Adds the automatic width to the options already set instead of replacing them.
    Tree->SetOptions(Tree->Options() + TdxTreeListOptions{tloAutoWidth});
    Tree->SetShowLines(true);
    Tree->SetShowButtons(true);
    Tree->SetShowRoot(true);
    const char* captions[] = {"Unit", "Lines"};
    for (int i = 0; i < 2; ++i) {
      TdxTreeListColumn* column = Tree->CreateColumn(&TdxTreeListColumn::StaticClass(), this);
      column->SetCaption(captions[i]);
      column->SetWidth(i == 0 ? 300 : 100);
    }
    for (const char* kind : kKinds) {
      TdxTreeListNode* group = Tree->Add();
      // One string per column. The first is what OnChangeNode hands to ShowUnit, and a group has
      // no line count, so its second is empty.
      static_cast<TdxTreeListTextNode*>(group)->CellStrings = {kind, ""};
      for (const TUnit& unit : kUnits) {
        // Each pass over the kinds goes through all the units and takes its own, so units keep the
        // table's order inside a group.
        if (std::strcmp(unit.Kind, kind) != 0) continue;
        TdxTreeListNode* node = Tree->AddChild(group);
        static_cast<TdxTreeListTextNode*>(node)->CellStrings = {unit.Name, std::to_string(unit.Lines)};
      }
      // Check counts visible nodes, and a collapsed group would hide its units from that count.
      group->SetExpanded(true);
    }
    Tree->EndUpdate();

    Styler = new TAdvSQLMemoStyler(this);
    Styler->SetLineComment("--");
    Styler->SetMultiCommentLeft("/*");
    Styler->SetMultiCommentRight("*/");
    Styler->CommentStyle()->SetTextColor(clGreen);
    Styler->NumberStyle()->SetTextColor(clBlue);
    // The styler's own style lists are used by position: item 0 receives the keywords and item 1
    // the quote that encloses strings such as 'Over the limit'.
    TElementStyle* keywords = Styler->AllStyles()->Items(0);
    for (const char* w : {"CREATE", "OR", "REPLACE", "FUNCTION", "RETURN", "NUMBER", "IS", "BEGIN", "END", "SELECT",
                          "INTO", "FROM", "WHERE"})
      keywords->KeyWords()->Add(w);
    Styler->AllStyles()->Items(1)->SetBracket('\'');
    Memo = new TAdvMemo(this);
    Memo->SetParent(panel);
    Memo->SetAlign(alClient);
    // The text is generated from the table, so an edit would have nowhere to go.
    Memo->SetReadOnly(true);
    Memo->SetSyntaxStyles(Styler);

    // The memo shows the unit focused in the grid or in the tree list.
    View->OnFocusedRecordChanged = [this](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                          TcxCustomGridRecord* record, bool) {
      if (record) ShowUnit(VarToStr(record->GetValue(0)));
    };
    // Focus can also move to no node, hence the test. A group's node passes its kind, for which
    // FindUnit returns null.
    Tree->OnChangeNode = [this](TObject*, TdxTreeListNode*, TdxTreeListNode* node) {
      if (node) ShowUnit(static_cast<TdxTreeListTextNode*>(node)->CellStrings.at(0));
    };
    // The grid was filled before the handlers were attached, so the first unit is shown by hand:
    // the focused record's, or the table's first if none has the focus.
    TcxCustomGridRecord* focused = View->Controller()->FocusedRecord();
    ShowUnit(focused ? VarToStr(focused->GetValue(0)) : kUnits[0].Name);
  }

public:
  // Shows `name`'s source in the memo; a kind's node names no unit and
  // leaves the memo as it is.
  void ShowUnit(const std::string& name) {
    // Asking again for the unit already shown changes nothing, which spares refilling the memo
    // when both controls name the same unit.
    const TUnit* unit = FindUnit(name);
    if (!unit || name == ShownUnit) return;
    ShownUnit = name;
    // Groups the clearing and up to 212 added lines into one update.
    Memo->Lines()->BeginUpdate();
    Memo->Lines()->Clear();
    for (const std::string& line : UnitSource(*unit)) Memo->Lines()->Add(line);
    Memo->Lines()->EndUpdate();
  }
  std::string ShownUnit;

private:

  // Created before the constructor's body runs, so MakeGrid can use it. Declared before Source, it
  // is destroyed after it, and the source never outlives its dataset.
  std::unique_ptr<TUnitDataSet> Units = std::make_unique<TUnitDataSet>();
  std::unique_ptr<TDataSource> Source;
  TAdvSQLMemoStyler* Styler = nullptr;
};

IMPLEMENT_CLASS(TShowcaseForm)

// The start-up steps of every library, each once, in the order the
// libraries stand on each other.
std::vector<TModuleStep> ShowcaseModules() {
  std::vector<TModuleStep> modules;
  std::set<std::string> names;
  // insert().second is true only for a name not met before, so a step that several libraries list
  // keeps its earliest place and later repeats are dropped. The order of the add calls below
  // therefore decides the start-up order.
  auto add = [&](const std::vector<TModuleStep>& steps) {
    for (const TModuleStep& step : steps)
      if (names.insert(step.Name).second) modules.push_back(step);
  };
  add({MemoModule(), WindowControlsModule(), oracle::OracleClientModule()});
  add(inplace::InplaceProgramModules());
  add({StatusBarModule()});
  add(TreeListProgramModules());
  add(editors::EditorsModules());
  add(editors_ext::EditorsExtModules());
  add(GridModules());
  return modules;
}

// The number of pixels of `control`, painted into a bitmap, that are
// neither its background colour nor white: its texts, lines and frames.
int InkPixels(TWinControl* control) {
  RECT r;
  GetWindowRect(control->Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and a bitmap matched to it would have no colours to count.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  control->PaintTo(dc, 0, 0);
  std::set<COLORREF> colours;
  int ink = 0;
  // Takes the background from a point 3 pixels in from the lower right corner, so the count relies
  // on that spot being free of text and lines.
  const COLORREF background = GetPixel(dc, w - 3, h - 3);
  // Reads every second pixel both ways, a quarter of the area: a 100 by 40 control gives 50 * 20 =
  // 1000 samples. The limits in Check are in these samples, not in full pixels.
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      COLORREF c = GetPixel(dc, x, y);
      if (c != background && c != RGB(255, 255, 255)) ++ink;
    }
  // The bitmap must be out of the DC before it is deleted, so the old object goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return ink;
}

// Builds the form without showing it on a display, and checks that the
// grid holds the dataset's records, the tree list its nodes, and that both
// paint something.
int Check(TShowcaseForm* form) {
  form->Show();
  // Handles the messages that showing the form has queued, before the counts are read.
  Application->ProcessMessages();
  int failures = 0;
  // Reports and counts a failure without stopping, so one run shows the result of all the checks
  // it reaches.
  auto expect = [&](bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
  };
  const int records = form->View->ViewData()->RecordCount();
  expect(records == kUnitCount, "the grid shows " + std::to_string(records) + " of " + std::to_string(kUnitCount) +
                                    " records");
  const int nodes = form->Tree->GetVisibleNodeCount();
  // 8 units and 3 kinds make 11 nodes, provided the groups are expanded.
  const int wantNodes = kUnitCount + static_cast<int>(sizeof kKinds / sizeof kKinds[0]);
  expect(nodes == wantNodes, "the tree list shows " + std::to_string(nodes) + " of " + std::to_string(wantNodes) +
                                 " nodes");
  // The memo follows the unit focused in either control.
  auto memoShows = [&](const TUnit& unit, const std::string& how) {
    const std::string first = form->Memo->Lines()->Count() ? form->Memo->Lines()->Strings(0) : std::string();
    expect(first.find(Lower(unit.Name)) != std::string::npos && form->Memo->Lines()->Count() == unit.Lines,
           "the memo shows " + std::string(unit.Name) + "'s " + std::to_string(unit.Lines) + " lines " + how + " (" +
               std::to_string(form->Memo->Lines()->Count()) + " lines: " + first + ")");
  };
  TcxCustomGridRecord* focused = form->View->Controller()->FocusedRecord();
  const TUnit* start = focused ? FindUnit(VarToStr(focused->GetValue(0))) : nullptr;
  expect(start != nullptr, "the grid has a focused unit");
  if (start) memoShows(*start, "for the grid's focused row");
  // Record 3 is the fourth unit, GET_BONUS with 17 lines, as long as the view keeps the dataset's
  // order.
  form->View->Controller()->SetFocusedRecordIndex(3);
  Application->ProcessMessages();
  memoShows(kUnits[3], "once the grid focuses its row");
  // Finds the node by its text, because grouping by kind gives the tree list other positions than
  // the table: EMP_MGMT is the first child of the third group.
  for (int g = 0; g < form->Tree->Count(); ++g) {
    TdxTreeListNode* group = form->Tree->Items(g);
    for (int i = 0; i < group->Count(); ++i)
      if (static_cast<TdxTreeListTextNode*>(group->Items(i))->CellStrings.at(0) == "EMP_MGMT")
        form->Tree->SetFocusedNode(group->Items(i));
  }
  Application->ProcessMessages();
  memoShows(kUnits[5], "once the tree list focuses its node");
  TcxGridSite* site = form->View->GetSite();
  expect(site && site->HandleAllocated() && IsWindowVisible(site->Handle()), "the grid's view is on screen");
  expect(form->Tree->HandleAllocated() && IsWindowVisible(form->Tree->Handle()), "the tree list is on screen");
  // Without a window there is nothing to paint; the check above has already counted that failure.
  if (site && site->HandleAllocated()) {
    const int ink = InkPixels(site);
    expect(ink > 500, "the grid paints its rows (" + std::to_string(ink) + " ink pixels)");
  }
  if (form->Tree->HandleAllocated()) {
    const int ink = InkPixels(form->Tree);
    expect(ink > 500, "the tree list paints its nodes (" + std::to_string(ink) + " ink pixels)");
  }
  int styled = 0;
  for (int i = 0; i < form->Status->Panels()->Count(); ++i)
    if (form->Status->Panels()->Items(i)->PanelStyle()) ++styled;
  expect(styled == form->Status->Panels()->Count(), "every status bar panel has its text style (" +
                                                        std::to_string(styled) + " of " +
                                                        std::to_string(form->Status->Panels()->Count()) + ")");
  if (form->Status->HandleAllocated()) {
    const int ink = InkPixels(form->Status);
    expect(ink > 200, "the status bar paints its panels' texts (" + std::to_string(ink) + " ink pixels)");
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace tarnel::showcase

int main(int argc, char** argv) {
  using namespace tarnel::showcase;
  int status = 0;
  bool check = false;
  // Zero means no timer. std::atoi also gives 0 for text that is not a number, and a negative
  // value fails the test below, so in these cases the form stays open until it is closed by hand.
  int seconds = 0;
  for (int i = 1; i < argc; ++i) {
    // --seconds takes the next argument as its value and is ignored when it comes last. Unknown
    // arguments are skipped, and --check wins if both are given.
    if (std::strcmp(argv[i], "--check") == 0) check = true;
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[++i]);
  }
  try {
    // Runs before any control is made, and inside the try, so that a failing step is printed and
    // gives exit status 1.
    Startup(ShowcaseModules());
    TShowcaseForm* form = nullptr;
    Application->CreateForm(form);
    if (check) {
      status = Check(form);
    } else {
      if (seconds > 0) {
        auto* timer = new TTimer(form);
        // The interval is in milliseconds: 5 seconds become 5000.
        timer->SetInterval(static_cast<uint32_t>(seconds) * 1000);
        timer->SetOnTimer([form](TObject*) { form->Close(); });
      }
      Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "showcase: %s\n", e.what());
    status = 1;
  }
  // Reached after a normal end and after a caught exception alike, so the status is kept in a
  // variable until here.
  Shutdown();
  return status;
}
