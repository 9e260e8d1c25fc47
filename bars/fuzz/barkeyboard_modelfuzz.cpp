// Model fuzzing of the bars' keyboard: random keys typed at a form with a
// main menu (nested sub-menus, a plain button), two tool bars with edit and
// combo items, a floating bar, an edit of the form's own and the mark's
// quick-customization window, checked after each key against a plain model
// of menu mode: which bar is in menu mode and which item it has selected,
// which menus are open with which row, which edit item is open for typing
// with what text, what the items and the form's edit store, and which
// items ran (nothing the keys did not ask for).
//
// Keys go as the system delivers them (bars/tests/hookedkeys.h): the bars'
// keyboard hook first, then the focused window and its message loop.
//
// Actions and the step driving each:
//   F10 alone ........................ Press(VK_F10)
//   Alt alone ........................ Press(VK_MENU)
//   Alt+letter (accelerators, the shared "I" of Tools and "Z" of View, a
//     letter no item has) ........... Press(letter, Alt)
//   Left, Right, Up, Down ............ Press(arrow)
//   Home, End ........................ Press(VK_HOME / VK_END)
//   Tab, Shift+Tab ................... Press(VK_TAB [, Shift])
//   Ctrl+Tab, Ctrl+Shift+Tab ......... Press(VK_TAB, Ctrl [, Shift])
//   Enter, Esc ....................... Press(VK_RETURN / VK_ESCAPE)
//   typed letters .................... Press(letter): typed into the open
//     edit item, the form's edit, or read as an item's accelerator
//   the mark of the Format bar ....... a press and release on it (mouse),
//     outside menu mode, in the looks that give the bar a mark; the quick
//     window then takes Up, Down, Left, Right and Esc
// Left out: F4 and Alt+Up/Down (the combos' lists: the drop-down windows
// are the combo's own, modelled by its tests); Enter and Right on the rows
// of the quick window's button list (they change the bar's layout, which
// the customizing tests cover); the mouse beyond the mark (the hooks' and
// the bar windows' tests); keys with the quick window's list of another
// kind than plain rows.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bars/barsmodule.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/popups/barsubmenu.h"
#include "bars/tests/hookedkeys.h"
#include "bars/tests/menumodeform.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/testing/modelfuzzing.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;
using namespace tarnel::bars::testing;

namespace {

// --- What the form holds ------------------------------------------------------------------

enum class TKind { Button, Sub, Edit, Combo };
struct TEntry {
  const char* Name;
  char Accel;
  TKind Kind;
};
using TEntries = std::vector<TEntry>;

// The bars in the manager's order (the order Ctrl+Tab walks).
const std::vector<TEntries>& BarEntries() {
  static const std::vector<TEntries> bars = {
      {{"File", 'F', TKind::Sub}, {"Help", 'H', TKind::Button}, {"View", 'V', TKind::Sub}},
      {{"Cut", 'T', TKind::Button}, {"Bold", 'B', TKind::Button}, {"Find", 'N', TKind::Edit}, {"Size", 'S', TKind::Combo}},
      {{"Italic", 'I', TKind::Button}, {"Insert", 'I', TKind::Button}, {"Go", 'G', TKind::Edit}, {"Font", 'O', TKind::Combo}},
      {{"Undo", 'U', TKind::Button}, {"Redo", 'R', TKind::Button}},
  };
  return bars;
}
const TEntries& MenuEntries(const std::string& sub) {
  static const std::map<std::string, TEntries> menus = {
      {"File", {{"New", 'N', TKind::Button}, {"Recent", 'R', TKind::Sub}, {"Exit", 'X', TKind::Button}}},
      {"Recent", {{"One", 'O', TKind::Button}, {"Two", 'T', TKind::Button}}},
      {"View", {{"Zoom", 'Z', TKind::Button}, {"ZoomIn", 'Z', TKind::Button}}},
  };
  return menus.at(sub);
}
const char* const BarNames[] = {"Main", "Format", "Tools", "Floating"};

// The next entry after `from` (-1: from the start) whose accelerator is
// `letter`, going round; -1 when none. `unique` tells whether it is the
// only one.
int FindAccel(const TEntries& entries, char letter, int from, bool& unique) {
  int n = static_cast<int>(entries.size()), count = 0, found = -1;
  for (const TEntry& e : entries) count += e.Accel == letter;
  for (int step = 1; step <= n && found < 0; ++step) {
    int i = from < 0 ? step - 1 : (from + step) % n;
    if (entries[static_cast<size_t>(i)].Accel == letter) found = i;
  }
  unique = count == 1;
  return found;
}

// A letter typed into a text box with the selection [start, end).
std::string TypeInto(const std::string& text, int start, int end, char letter) {
  return text.substr(0, static_cast<size_t>(start)) + letter + text.substr(static_cast<size_t>(end));
}

// --- The model ----------------------------------------------------------------------------

struct TLevel {
  std::string Opener;  // the sub-item whose menu this is
  int Row = 0;         // the selected row (-1: none)
};

struct TModel {
  int Bar = -1;       // the bar in menu mode
  int Selected = -1;  // its selected item
  bool DropMode = false;
  std::vector<TLevel> Menus;
  bool Editing = false;  // the selected item is open for typing
  std::string EditText;
  std::map<std::string, std::string> Stored{{"Find", ""}, {"Size", ""}, {"Go", ""}, {"Font", ""}};
  std::vector<std::string> Clicks;
  std::string FormText = "form text";
  // The quick window: open, in menu mode, its selected control and its
  // list's selected row.
  bool Quick = false, QuickActive = false, QuickList = false;
  int QuickSelected = -1, ListRow = -1;

  const TEntries& Items() const { return BarEntries()[static_cast<size_t>(Bar)]; }
  const TEntry& SelectedEntry() const { return Items()[static_cast<size_t>(Selected)]; }

  void CloseEdit(bool store) {
    if (Editing && store) Stored[SelectedEntry().Name] = EditText;
    Editing = false;
  }
  void Exit() {
    Editing = false;
    Bar = Selected = -1;
    DropMode = false;
    Menus.clear();
  }
  void Enter(int bar, int selected) {
    if (Bar != bar) {
      Exit();
      Bar = bar;
    }
    Menus.clear();
    Selected = selected;
  }
  // The selected item of the bar runs: a button with the menu mode ended,
  // a sub-item drops its menu (first row selected), an edit opens.
  void Activate() {
    const TEntry& e = SelectedEntry();
    switch (e.Kind) {
    case TKind::Button:
      Exit();
      Clicks.push_back(std::string("click ") + e.Name);
      break;
    case TKind::Sub:
      Menus = {{e.Name, 0}};
      DropMode = true;
      break;
    case TKind::Edit:
    case TKind::Combo:
      Editing = true;
      EditText = Stored[e.Name];
      break;
    }
  }
  // The selection moves along the bar to `index`; in drop-down mode a
  // sub-item drops its menu.
  void MoveTo(int index) {
    bool dropping = DropMode || !Menus.empty();
    Menus.clear();
    Selected = index;
    DropMode = dropping;
    if (dropping && SelectedEntry().Kind == TKind::Sub) Menus = {{SelectedEntry().Name, 0}};
  }
  void Step(int index, bool forward) {
    int n = static_cast<int>(Items().size());
    MoveTo(index < 0 ? (forward ? 0 : n - 1) : ((index + (forward ? 1 : -1)) % n + n) % n);
  }
  void Tab(bool forward) {
    int n = static_cast<int>(Items().size());
    Menus.clear();
    Selected = Selected < 0 ? (forward ? 0 : n - 1) : ((Selected + (forward ? 1 : -1)) % n + n) % n;
    if (SelectedEntry().Kind == TKind::Edit || SelectedEntry().Kind == TKind::Combo) Activate();
  }
  void NextBar(bool forward) {
    int n = static_cast<int>(BarEntries().size());
    int next = ((Bar + (forward ? 1 : -1)) % n + n) % n;
    Exit();
    Bar = next;
    Selected = 0;
  }
  // Alt+letter outside menu mode: the first bar (main menu first) with an
  // item of that accelerator; a unique button runs, anything else is
  // selected in menu mode and, when unique, opened.
  void Accelerator(char letter) {
    for (int bar = 0; bar < static_cast<int>(BarEntries().size()); ++bar) {
      bool unique = false;
      int index = FindAccel(BarEntries()[static_cast<size_t>(bar)], letter, -1, unique);
      if (index < 0) continue;
      const TEntry& e = BarEntries()[static_cast<size_t>(bar)][static_cast<size_t>(index)];
      if (unique && e.Kind == TKind::Button) {
        Exit();
        Clicks.push_back(std::string("click ") + e.Name);
        return;
      }
      Enter(bar, index);
      if (unique) Activate();
      return;
    }
  }
};

// --- Driving and reading the form ---------------------------------------------------------

struct TKey {
  uint16_t Key;
  bool Alt = false, Ctrl = false, Shift = false;
};

std::string KeyName(const TKey& k) {
  std::string name;
  if (k.Ctrl) name += "Ctrl+";
  if (k.Shift) name += "Shift+";
  if (k.Alt) name += "Alt+";
  switch (k.Key) {
  case VK_F10: return name + "F10";
  case VK_MENU: return name + "Alt";
  case VK_LEFT: return name + "Left";
  case VK_RIGHT: return name + "Right";
  case VK_UP: return name + "Up";
  case VK_DOWN: return name + "Down";
  case VK_HOME: return name + "Home";
  case VK_END: return name + "End";
  case VK_TAB: return name + "Tab";
  case VK_RETURN: return name + "Enter";
  case VK_ESCAPE: return name + "Esc";
  default: return name + static_cast<char>(k.Key);
  }
}

void Press(const TKey& k) {
  if (k.Ctrl && k.Shift) HookedPress(k.Key, {VK_CONTROL, VK_SHIFT});
  else if (k.Ctrl) HookedPress(k.Key, {VK_CONTROL});
  else if (k.Shift) HookedPress(k.Key, {VK_SHIFT});
  else if (k.Alt) HookedPress(k.Key, {VK_MENU});
  else HookedPress(k.Key);
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(window, text.data(), length + 1), 0)));
  return WideToUtf8(text);
}
void Selection(HWND window, int& start, int& end) {
  DWORD s = 0, e = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

std::string ItemName(TdxBarItemControl* c) { return c && c->Item() ? c->Item()->Name() : std::string(); }

struct TFixture {
  TMenuModeForm Form;
  std::vector<TdxBar*> Bars;
  std::map<std::string, TdxBarEdit*> Edits;
  explicit TFixture(TdxBarManagerStyle style) : Form(style) {
    Bars = {Form.MainMenu, Form.Format, Form.Tools, Form.Floating};
    Edits = {{"Find", Form.Find}, {"Size", Form.Size}, {"Go", Form.Go}, {"Font", Form.Font}};
    Form.Size->Items()->SetText("8\n10\n12\n");
    Form.Font->Items()->SetText("Arial\nHelvetica\n");
  }
  // The open edit item, if any.
  TdxBarEditControl* OpenEdit() const {
    for (const auto& [name, item] : Edits)
      if (TdxBarEditControl* c = TMenuModeForm::EditControl(item); c && c->Focused()) return c;
    return nullptr;
  }
  bool HasMark() const {
    TdxBarControl* c = Form.Format->Control();
    return c && c->HasMarkButton() && c->MarkRect().Width() > 0;
  }
  void PressMark() {
    TdxBarControl* c = Form.Format->Control();
    TRect r = c->MarkRect();
    TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    PumpMessages();
  }
};

// What the form shows of menu mode, in the model's words.
std::string Describe(const TModel& m) {
  std::string s;
  if (m.Quick) {
    s = "quick" + std::string(m.QuickActive ? " active" : "") + " sel=" + std::to_string(m.QuickSelected);
    if (m.QuickList) s += " list row=" + std::to_string(m.ListRow);
    return s;
  }
  if (m.Bar < 0) return "none";
  s = std::string("mode=") + BarNames[m.Bar] + " sel=" + (m.Selected >= 0 ? m.SelectedEntry().Name : "");
  for (const TLevel& l : m.Menus)
    s += " [" + l.Opener + ":" + (l.Row >= 0 ? MenuEntries(l.Opener)[static_cast<size_t>(l.Row)].Name : "") + "]";
  if (m.Editing) s += " edit=" + std::string(m.SelectedEntry().Name) + "'" + m.EditText + "'";
  return s;
}
std::string Describe(const TFixture& f) {
  if (TdxBarQuickControl* quick = TdxBarQuickControl::Current()) {
    int selected = -1;
    for (int i = 0; i < quick->ItemControlCount(); ++i)
      if (quick->ItemControls(i) == quick->SelectedControl()) selected = i;
    std::string s = "quick" + std::string(quick->Active() ? " active" : "") + " sel=" + std::to_string(selected);
    if (auto* list = dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar())) {
      int row = -1;
      for (int i = 0; i < list->ItemControlCount(); ++i)
        if (list->ItemControls(i) == list->SelectedControl()) row = i;
      s += " list row=" + std::to_string(row);
    }
    return s;
  }
  TdxBarControl* mode = dxBarMenuModeBar();
  if (!mode) return dxBarActiveBarControl() ? "none, but a window is active" : "none";
  int bar = -1;
  for (size_t i = 0; i < f.Bars.size(); ++i)
    if (f.Bars[i]->Control() == mode) bar = static_cast<int>(i);
  if (bar < 0) return "mode on an unknown window";
  std::string s = std::string("mode=") + BarNames[bar] + " sel=" + ItemName(mode->SelectedControl());
  for (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(mode->ChildBar()); menu;
       menu = dynamic_cast<TdxBarSubMenuControl*>(menu->ChildBar()))
    s += " [" + ItemName(menu->OpenerSubItem) + ":" + ItemName(menu->SelectedControl()) + "]";
  if (TdxBarEditControl* edit = f.OpenEdit()) s += " edit=" + ItemName(edit) + "'" + WindowText(edit->EditWindow()) + "'";
  return s;
}

void Check(TModelRun& run, const TFixture& f, const TModel& m) {
  run.CheckEqual("menu mode", Describe(m), Describe(f));
  std::string log, expected;
  for (const std::string& s : f.Form.Log) log += s + "; ";
  for (const std::string& s : m.Clicks) expected += s + "; ";
  run.CheckEqual("items run", expected, log);
  for (const auto& [name, item] : f.Edits) run.CheckEqual("stored text of " + name, m.Stored.at(name), item->Text());
  run.CheckEqual("the form's edit", m.FormText, f.Form.FormEdit->Text());
  // The typed keys go to the open edit item, else to the form's edit.
  TdxBarEditControl* edit = f.OpenEdit();
  HWND expectedFocus = edit ? edit->EditWindow() : f.Form.FormEdit->Handle();
  run.Check(GetFocus() == expectedFocus, "the focus is in the " + std::string(edit ? "open edit item" : "form's edit"));
}

// --- The keys -----------------------------------------------------------------------------

const char AltLetters[] = "FHVTBNSIGOURXZQ";
const char TypedLetters[] = "bcfginoqtvxz";

TKey RandomKey(TModelRun& run, const TModel& m) {
  static const uint16_t quickKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_ESCAPE};
  if (m.Quick) return TKey{quickKeys[run.Below(5)]};
  switch (run.Below(14)) {
  case 0: return TKey{VK_F10};
  case 1: return TKey{VK_MENU};
  case 2:
  case 3: return TKey{static_cast<uint16_t>(AltLetters[run.Below(sizeof AltLetters - 1)]), true};
  case 4: {
    static const uint16_t arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
    return TKey{arrows[run.Below(4)]};
  }
  case 5: return TKey{run.Chance(50) ? static_cast<uint16_t>(VK_HOME) : static_cast<uint16_t>(VK_END)};
  case 6: return TKey{VK_TAB, false, false, run.Chance(30)};
  case 7: return TKey{VK_TAB, false, true, run.Chance(30)};
  case 8: return TKey{VK_RETURN};
  case 9: return TKey{VK_ESCAPE};
  default: {
    char c = TypedLetters[run.Below(sizeof TypedLetters - 1)];
    return TKey{static_cast<uint16_t>(c - 'a' + 'A')};
  }
  }
}

// What the key does to the model. `f` is read only for what the key acts on
// (the selection and text of the box it types into, the combo's row, the
// quick window's rows).
void Predict(TModel& m, const TFixture& f, const TKey& k) {
  const bool letter = k.Key >= 'A' && k.Key <= 'Z';
  const char ch = static_cast<char>(k.Key);
  if (m.Quick) {
    TdxBarQuickControl* quick = TdxBarQuickControl::Current();
    int n = quick ? quick->ItemControlCount() : 0;
    auto* list = quick ? dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar()) : nullptr;
    m.QuickActive = true;
    if (m.QuickList) {
      int rows = list ? list->ItemControlCount() : 0;
      switch (k.Key) {
      case VK_DOWN: m.ListRow = m.ListRow < 0 ? 0 : (m.ListRow + 1) % rows; break;
      case VK_UP: m.ListRow = m.ListRow < 0 ? rows - 1 : (m.ListRow - 1 + rows) % rows; break;
      case VK_LEFT:
      case VK_ESCAPE: m.QuickList = false; m.ListRow = -1; break;
      default: break;  // Right on a plain row
      }
      return;
    }
    bool onSub = m.QuickSelected == n - 1;
    switch (k.Key) {
    case VK_DOWN: m.QuickSelected = m.QuickSelected < 0 ? 0 : (m.QuickSelected + 1) % n; break;
    case VK_UP:
    case VK_LEFT: m.QuickSelected = m.QuickSelected < 0 ? n - 1 : (m.QuickSelected - 1 + n) % n; break;
    case VK_RIGHT:
      if (onSub) {
        m.QuickList = true;
        m.ListRow = 0;
      } else {
        m.QuickSelected = m.QuickSelected < 0 ? 0 : (m.QuickSelected + 1) % n;
      }
      break;
    case VK_ESCAPE:
      m.Quick = m.QuickActive = false;
      m.QuickSelected = -1;
      break;
    default: break;
    }
    return;
  }
  // Outside menu mode.
  if (m.Bar < 0) {
    if ((k.Key == VK_F10 || k.Key == VK_MENU) && !k.Alt) {
      m.Bar = 0;
      m.Selected = -1;
      m.DropMode = false;
    } else if (k.Alt && letter) {
      m.Accelerator(ch);
    } else if (letter && !k.Ctrl) {
      int start = 0, end = 0;
      Selection(f.Form.FormEdit->Handle(), start, end);
      m.FormText = TypeInto(f.Form.FormEdit->Text(), start, end, static_cast<char>(ch - 'A' + 'a'));
    }
    return;
  }
  // An edit item open for typing.
  if (m.Editing) {
    TdxBarEditControl* edit = f.OpenEdit();
    if (k.Alt && letter) {
      // The accelerator of the open box itself leaves it as it is; any
      // other closes it (the typed text is dropped) and runs as outside
      // menu mode, staying in the bar's menu mode for an item of the same
      // bar; a letter no item has ends the menu mode.
      int bar = -1, index = -1;
      for (int b = 0; b < static_cast<int>(BarEntries().size()) && index < 0; ++b) {
        bool unique = false;
        index = FindAccel(BarEntries()[static_cast<size_t>(b)], ch, -1, unique);
        bar = b;
      }
      if (index >= 0 && bar == m.Bar && index == m.Selected) return;
      m.CloseEdit(false);
      if (index < 0) m.Exit();
      else m.Accelerator(ch);
      return;
    }
    switch (k.Key) {
    case VK_RETURN:
      m.CloseEdit(true);
      m.Exit();
      return;
    case VK_TAB:
      m.CloseEdit(true);
      if (k.Ctrl) m.NextBar(!k.Shift);
      else m.Tab(!k.Shift);
      return;
    case VK_ESCAPE: m.CloseEdit(false); return;
    case VK_F10:
    case VK_MENU:
      // The menu keys leave the box (its text dropped) for the main menu.
      m.Exit();
      m.Bar = 0;
      return;
    case VK_UP:
    case VK_DOWN:
      if (m.SelectedEntry().Kind == TKind::Combo && edit) {
        auto* combo = dynamic_cast<TdxBarCustomCombo*>(edit->Item());
        int index = edit->LocalItemIndex(), rows = combo ? combo->Items()->Count() : 0;
        int next = k.Key == VK_DOWN ? (index < 0 ? 0 : index + 1) : index - 1;
        if (next >= 0 && next < rows) m.EditText = combo->Items()->Strings(next);
      }
      return;
    default:
      if (letter && edit) {
        int start = 0, end = 0;
        Selection(edit->EditWindow(), start, end);
        m.EditText = TypeInto(WindowText(edit->EditWindow()), start, end, static_cast<char>(ch - 'A' + 'a'));
      }
      return;
    }
  }
  // A menu dropped from the bar.
  if (!m.Menus.empty()) {
    TLevel& level = m.Menus.back();
    const TEntries& rows = MenuEntries(level.Opener);
    int n = static_cast<int>(rows.size());
    auto runRow = [&] {
      const TEntry& e = rows[static_cast<size_t>(level.Row)];
      if (e.Kind == TKind::Sub) {
        m.Menus.push_back({e.Name, 0});
      } else {
        m.Exit();
        m.Clicks.push_back(std::string("click ") + e.Name);
      }
    };
    if (k.Alt && letter) {
      m.Exit();
      m.Accelerator(ch);
      return;
    }
    switch (k.Key) {
    case VK_DOWN: level.Row = level.Row < 0 ? 0 : (level.Row + 1) % n; return;
    case VK_UP: level.Row = level.Row < 0 ? n - 1 : (level.Row - 1 + n) % n; return;
    case VK_TAB:
      if (k.Ctrl) m.NextBar(!k.Shift);
      else level.Row = level.Row < 0 ? (k.Shift ? n - 1 : 0) : ((level.Row + (k.Shift ? -1 : 1)) % n + n) % n;
      return;
    case VK_HOME: level.Row = 0; return;
    case VK_END: level.Row = n - 1; return;
    case VK_RETURN:
      if (level.Row >= 0) runRow();
      return;
    case VK_RIGHT:
      if (level.Row >= 0 && rows[static_cast<size_t>(level.Row)].Kind == TKind::Sub) runRow();
      else m.Step(m.Selected, true);
      return;
    case VK_LEFT:
      if (m.Menus.size() > 1) m.Menus.pop_back();
      else m.Step(m.Selected, false);
      return;
    case VK_ESCAPE:
      m.Menus.pop_back();
      if (m.Menus.empty()) m.DropMode = false;
      return;
    case VK_F10:
    case VK_MENU: m.Exit(); return;
    default:
      if (letter) {
        bool unique = false;
        int index = FindAccel(rows, ch, level.Row, unique);
        if (index < 0) return;
        level.Row = index;
        if (unique) runRow();
      }
      return;
    }
  }
  // A bar in menu mode.
  if (k.Alt && letter) {
    m.Exit();
    m.Accelerator(ch);
    return;
  }
  int n = static_cast<int>(m.Items().size());
  switch (k.Key) {
  case VK_ESCAPE:
  case VK_F10:
  case VK_MENU: m.Exit(); return;
  case VK_HOME: m.MoveTo(0); return;
  case VK_END: m.MoveTo(n - 1); return;
  case VK_LEFT:
  case VK_RIGHT: m.Step(m.Selected, k.Key == VK_RIGHT); return;
  case VK_TAB:
    if (k.Ctrl) m.NextBar(!k.Shift);
    else m.Tab(!k.Shift);
    return;
  case VK_DOWN:
  case VK_UP:
  case VK_RETURN:
    if (m.Selected < 0) m.Selected = 0;
    else if (k.Key == VK_RETURN || m.SelectedEntry().Kind != TKind::Button) m.Activate();
    return;
  default:
    if (letter) {
      bool unique = false;
      int index = FindAccel(m.Items(), ch, m.Selected, unique);
      if (index < 0) return;
      m.Selected = index;
      if (unique) m.Activate();
    }
    return;
  }
}

const TdxBarManagerStyle Styles[] = {bmsStandard, bmsEnhanced, bmsFlat};
const char* const StyleNames[] = {"standard", "enhanced", "flat"};

void Run(TModelRun& run, TdxBarManagerStyle style, const std::vector<TKey>& fixed) {
  TFixture f(style);
  if (!f.Form.Active()) {
    // Another program holds the activation: the keys would go elsewhere.
    run.Note("the form could not become active; run skipped");
    return;
  }
  TModel m;
  Check(run, f, m);
  size_t steps = fixed.empty() ? run.Steps() : fixed.size();
  for (size_t i = 0; i < steps; ++i) {
    if (fixed.empty() && !m.Quick && m.Bar < 0 && f.HasMark() && run.Chance(4)) {
      run.Step("press the mark of Format");
      f.PressMark();
      m.Quick = true;
      Check(run, f, m);
      continue;
    }
    TKey k = fixed.empty() ? RandomKey(run, m) : fixed[i];
    if (m.Quick && m.QuickList && k.Key == VK_RIGHT) {
      // A row of the list that opens a menu of its own is left out.
      TdxBarQuickControl* quick = TdxBarQuickControl::Current();
      auto* list = quick ? dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar()) : nullptr;
      if (!list || m.ListRow < 0 || dynamic_cast<TdxBarSubItemControl*>(list->ItemControls(m.ListRow))) continue;
    }
    run.Step(KeyName(k));
    Predict(m, f, k);
    Press(k);
    Check(run, f, m);
  }
}

// A fixed run from the issues that found the faults.
std::function<void(TModelRun&)> Scenario(TdxBarManagerStyle style, std::vector<TKey> keys) {
  return [style, keys](TModelRun& run) { Run(run, style, keys); };
}

}  // namespace

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "barkeyboard";
  for (const TModuleStep* step :
       {&LookAndFeelThemesModule(), &LookAndFeelClassesModule(), &LookAndFeelPaintersModule(),
        &LookAndFeelControlsModule(), &LookAndFeelContainerModule(), &BarsModule(), &StatusBarModule(),
        &LookAndFeelStylesModule()})
    target.Modules.push_back(*step);
  target.Steps = 60;
  const TKey tab{VK_TAB}, ctrlTab{VK_TAB, false, true}, f10{VK_F10};
  target.Scenarios = {
      {"Tab onto the Find box, then letters", Scenario(bmsEnhanced, {f10, ctrlTab, tab, tab, {'A'}, {'B'}, {'C'}})},
      {"Alt+N, then letters and Escape", Scenario(bmsFlat, {{'N', true}, {'X'}, {'Y'}, {VK_ESCAPE}, {VK_ESCAPE}})},
      {"Left onto Help, then Right", Scenario(bmsStandard, {f10, {VK_DOWN}, {VK_LEFT}, {VK_LEFT}, {VK_RIGHT}, {VK_RIGHT}})},
  };
  target.Run = [](TModelRun& run) {
    size_t style = run.Below(3);
    run.Note(std::string("look: ") + StyleNames[style]);
    Run(run, Styles[style], {});
  };
  return ModelFuzzMain(argc, argv, target);
}
