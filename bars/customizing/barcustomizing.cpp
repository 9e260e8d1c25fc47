// Customizing mode, item drag and drop, the tool bar list popup and the
// reset of usage data.
#include "bars/customizing/barcustomizing.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barlibrary.h"
#include "bars/manager/barmanager.h"
#include "bars/manager/barmdi.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/customizing/barsubmenueditor.h"
#include "bars/windows/barwindows.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/classes/filer.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Tag of the "Customize..." button in the tool bar list popup. The bar buttons beside it carry
// their bar's index as tag, and ToolbarsPopupItemClick tests for this value before it reads a tag
// as an index.
constexpr int CustomizeItemTag = 1000;
// The gap before a link that starts a group, where a drop counts as on
// its separator.
constexpr int SeparatorZone = 6;

// Holder for the function that makes the customizing form; null until
// dxBarSetCustomizingFormFactory is called, and then dxBarShowCustomizingForm opens no form.
TdxBarCustomizingFormFactory& FormFactory() {
  static TdxBarCustomizingFormFactory factory = nullptr;
  return factory;
}
// The open customizing form, or null. It is one slot for the whole process, shared by all
// managers, and is handed out by reference so that callers can also set it.
TCustomForm*& OpenForm() {
  static TCustomForm* form = nullptr;
  return form;
}

bool BarCanClose(const TdxBar* bar) { return bar->AllowClose() && !bar->IsMainMenu(); }

// Position among the shown links, which differs from the link's Index() as soon as a hidden link
// stands before it: with A, hidden B and C, C gives 1. A link that is not shown gives -1.
int ShownIndex(const TdxBarItemLinks* links, const TdxBarItemLink* link) {
  std::vector<TdxBarItemLink*> shown = links->ShownLinks();
  auto at = std::find(shown.begin(), shown.end(), link);
  return at == shown.end() ? -1 : static_cast<int>(at - shown.begin());
}
} // namespace

// --- Drop places and the mark ------------------------------------------------------------

TdxBarDropPlace dxBarItemAtPosForDrop(TCustomdxBarControl* window, TPoint client) {
  // The answer has three forms: no window at all (let go outside), a window without a control
  // (empty space, or a menu's arrows), and a window with a control plus the half of it, or of the
  // separator before it, that was hit.
  TdxBarDropPlace place;
  place.Window = window;
  if (!window) return place;
  place.Vertical = window->IsVertical() || window->IsMenuWindow();
  // A menu's scroll arrows and expand button are no drop places, whatever
  // row they stand for.
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window)) {
    if (PtInRect(menu->UpArrowRect(), client) || PtInRect(menu->DownArrowRect(), client) ||
        PtInRect(menu->MarkButtonRect(), client))
      return place;
  }
  // Positions are compared along the bar's direction alone, so a point above or below a button of
  // a horizontal bar still hits that button.
  auto along = [&](TPoint p) { return place.Vertical ? p.Y : p.X; };
  int pos = along(client);
  for (int i = 0; i < window->ItemControlCount(); ++i) {
    TdxBarItemControl* control = window->ItemControls(i);
    TRect r = window->GetItemRect(control);
    // Skipped before the separator test: a control without area can't contain the point, but the
    // zone before its start could still match.
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    int start = place.Vertical ? r.Top : r.Left, end = place.Vertical ? r.Bottom : r.Right;
    bool group = control->ItemLink()->GetBeginGroup() && i > 0;
    // With a start of 100 the zone is 94 to 99: 94 to 96 count as the first half, 97 to 99 as the
    // second. The first control has no link before it and so no separator.
    if (group && pos >= start - SeparatorZone && pos < start) {
      // On the separator: its first half belongs to the link before.
      place.Control = control;
      place.OnSeparator = true;
      place.FirstHalf = pos < start - SeparatorZone / 2;
      return place;
    }
    if (pos >= start && pos < end) {
      place.Control = control;
      // For a button from 100 to 123 the middle is 111, so 110 is in the first half and 111 in the
      // second.
      place.FirstHalf = pos < (start + end) / 2;
      return place;
    }
  }
  // Window stays set without a control; dxBarApplyDrop needs that to tell an empty bar from a drop
  // outside every bar.
  return place;
}

// Tells whether a drop would change anything, which decides if the mark is shown. A new item or a
// Ctrl copy may go before or after any control; a moved link is refused where it would land in the
// place it already has.
bool dxBarCanDrop(const TdxBarDropPlace& place, const TdxBarItemLink* dragged, bool ctrl) {
  if (!place.Control) return false;
  if (!dragged || ctrl) return true;
  TdxBarItemLink* target = place.Control->ItemLink();
  bool sepFirst = place.OnSeparator && place.FirstHalf;
  if (target == dragged) return false;  // its own place (sepFirst only changes groups on it)
  TdxBarItemLinks* links = target->ItemLinks();
  // The neighbour tests below compare positions in one list, so they mean nothing for a link that
  // comes from another bar.
  if (links != dragged->ItemLinks()) return true;
  int t = ShownIndex(links, target), d = ShownIndex(links, dragged);
  // The second half of the link just before is the dragged link's present place. With A, B, C and
  // B dragged (d = 1), the second half of A (t = 0) is refused.
  if (t == d - 1 && !dragged->BeginGroup() && !place.OnSeparator && !place.FirstHalf) return false;
  // The last shown link has no next neighbour, so the test below can't apply.
  if (d == links->GetShownCount() - 1) return true;
  // The mirror case: with B dragged from A, B, C, the first half of C is B's own place. If C
  // starts a group, its first half would put B into C's group, which is a change, while the first
  // half of the separator leaves B at the end of its own group.
  if (t == d + 1 && (sepFirst || (!target->BeginGroup() && place.FirstHalf && !place.OnSeparator))) return false;
  return true;
}

// Six lines forming an I-shaped mark, 6 pixels thick, lying across the bar's direction. They meet
// without sharing pixels, because DrawInsertionMark inverts and a pixel crossed twice would
// vanish. Line ends are exclusive, as GDI draws them.
std::vector<std::pair<TPoint, TPoint>> dxBarInsertionMarkSegments(const TRect& r, bool vertical, bool atStart) {
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  if (vertical) {
    int y = atStart ? T : B - 6;
    return {{{L, y}, {L, y + 6}},         {{L + 1, y + 1}, {L + 1, y + 5}}, {{L + 2, y + 2}, {R - 2, y + 2}},
            {{L + 2, y + 3}, {R - 2, y + 3}}, {{R - 2, y + 1}, {R - 2, y + 5}}, {{R - 1, y}, {R - 1, y + 6}}};
  }
  // The mark stays inside the button's rectangle: for one from 10 to 33 with the mark at its end,
  // x is 27 and the two long lines run down columns 29 and 30.
  int x = atStart ? L : R - 6;
  return {{{x, T}, {x + 6, T}},         {{x + 1, T + 1}, {x + 5, T + 1}}, {{x + 2, T + 2}, {x + 2, B - 2}},
          {{x + 3, T + 2}, {x + 3, B - 2}}, {{x + 1, B - 2}, {x + 5, B - 2}}, {{x, B - 1}, {x + 6, B - 1}}};
}

namespace {
// Draws the mark inverted: drawing the same place twice removes it.
void DrawInsertionMark(const TdxBarDropPlace& place) {
  if (!place.Window || !place.Control || !place.Window->HandleAllocated()) return;
  TCustomdxBarControl* window = place.Window;
  TdxBarItemControl* control = place.Control;
  bool atStart = place.FirstHalf;
  if (place.OnSeparator) {
    int i = 0;
    while (i < window->ItemControlCount() && window->ItemControls(i) != control) ++i;
    // The first half of a separator means "after the link before", so the mark moves to the end of
    // the previous control; the second half keeps it at the start of the control that begins the
    // group.
    if (place.FirstHalf && i > 0) {
      control = window->ItemControls(i - 1);
      atStart = false;
    } else {
      atStart = true;
    }
  }
  TRect r = window->GetItemRect(control);
  HDC dc = GetDC(window->Handle());
  // R2_NOT inverts whatever is on the screen and ignores the pen's colour, so no background has to
  // be saved to remove the mark.
  int old = SetROP2(dc, R2_NOT);
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  for (auto& [a, b] : dxBarInsertionMarkSegments(r, place.Vertical, atStart)) {
    points.push_back({a.X, a.Y});
    points.push_back({b.X, b.Y});
    counts.push_back(2);
  }
  // Every count is 2, which makes the points six separate lines instead of one connected line.
  PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
  SetROP2(dc, old);
  ReleaseDC(window->Handle(), dc);
}

// Selects the link's control both in the manager and in its own window. A null link, or one that
// has no control at the moment, clears the manager's selection.
void SelectControl(TdxBarManager* manager, TdxBarItemLink* link) {
  TdxBarItemControl* control = link ? link->Control() : nullptr;
  manager->SetSelectedItemControl(control);
  if (control && control->Parent()) control->Parent()->SetSelectedControl(control);
}
} // namespace

// Carries out a drop. A move is done as an insert followed by a delete: a new link is added, takes
// over the dragged link's settings, and the dragged link is destroyed. When Deleted is set in the
// result, the caller's pointer to the dragged link is dead.
TdxBarDropResult dxBarApplyDrop(TdxBarManager* manager, TdxBarItem* item, TdxBarItemLink* dragged,
                                const TdxBarDropPlace& place, bool ctrl, int delta) {
  TdxBarDropResult result;
  if (!place.Window) {
    // Let go outside every bar: a moved link goes, a copy is not made.
    if (dragged && !ctrl) {
      // Read before the link is deleted, since it can't be asked afterwards.
      TCustomdxBarControl* window = dragged->BarControl();
      // Cleared while the selected control still exists, because SetSelectedItemControl looks at
      // the old control's parent.
      manager->SetSelectedItemControl(nullptr);
      delete dragged;
      result.Deleted = true;
      if (window && TCustomdxBarControl::IsAlive(window)) window->RebuildLayout();
    }
    manager->SetSelectedItemControl(nullptr);
    return result;
  }
  TdxBarItemLink* target = place.Control ? place.Control->ItemLink() : nullptr;
  bool sepFirst = place.OnSeparator && place.FirstHalf;
  // A Ctrl copy and a drop on the first half of a separator go ahead even where dxBarCanDrop says
  // no; otherwise a moved link stays put when it is let go on itself or at its present place.
  bool drop =
      !place.Control || !dragged || (target != dragged && dxBarCanDrop(place, dragged, ctrl)) || ctrl || sepFirst;
  if (!drop) {
    // The link let go at its own place: a move along the bar sets or
    // clears the group start before it.
    if (dragged && std::abs(delta) > 3) {
      // delta is how far the button was moved along the bar from where it was grabbed: 10 starts a
      // group before it, -10 removes the group start, and -3 to 3 changes nothing.
      if (dragged->BeginGroup() != (delta > 0)) {
        dragged->SetBeginGroup(delta > 0);
        result.GroupChanged = true;
      }
      SelectControl(manager, dragged);
    }
    return result;
  }
  TdxBarItemLinks* links = place.Window->ItemLinks();
  // Without a control under the mouse a drop counts just on a bar or menu that shows no links yet;
  // the empty space of a filled one takes nothing.
  if (!place.Control && (!links || links->GetShownCount() > 0)) {
    manager->SetSelectedItemControl(nullptr);
    return result;
  }
  TdxBarItemLink* link = links->Add(item);
  if (dragged) dxBarCopyLink(dragged, link);
  link->MakeRecent(true);
  if (target) {
    // Index() counts hidden links too, which is what SetIndex needs here. For a target at 4 the
    // new link gets 4 when it goes before the target and 5 when it goes after. The dragged link is
    // still in the list; deleting it later shifts its neighbours but keeps their order.
    int index = target->Index();
    if (!(place.OnSeparator || place.FirstHalf)) ++index;
    link->SetIndex(index);
    // The new link becomes the first of the target's group, so the group start passes from the
    // target to it. If the target kept the flag, a separator would stand between the two.
    if ((place.OnSeparator && !place.FirstHalf) || (place.FirstHalf && !place.OnSeparator && target->BeginGroup())) {
      link->SetBeginGroup(true);
      target->SetBeginGroup(false);
    } else if (!dragged) {
      // A new item joins the group it is dropped in. A moved or copied link is left with the
      // settings dxBarCopyLink gave it.
      link->SetBeginGroup(false);
    }
  }
  // Worked out before the delete below, as it reads the dragged link's list.
  bool fromElsewhere = !dragged || dragged->ItemLinks() != links || ctrl;
  if (dragged && !ctrl) {
    delete dragged;
    result.Deleted = true;
  }
  // A move within one list leaves the number of links as it was, so the full layout is rebuilt
  // just for links that came from elsewhere and for copies.
  if (fromElsewhere) place.Window->RebuildLayout();
  if (TCustomdxBarControl::IsAlive(place.Window)) {
    // The bar's controls are made anew first, so that the new link has a control for SelectControl
    // to select.
    if (auto* bar = dynamic_cast<TdxBarControl*>(place.Window)) bar->RebuildItemControls();
    SelectControl(manager, link);
  }
  result.NewLink = link;
  return result;
}

// --- The design-time form ----------------------------------------------------------------

namespace {
// Strips spaces, tabs and carriage returns at both ends; a string of nothing else gives an empty
// one.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool StartsWith(const std::string& s, size_t at, std::string_view prefix) {
  // The length is tested first because std::string::compare throws when its start lies past the
  // end.
  return s.size() >= at + prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

// An event assignment: "OnSomething = MethodName". Properties that merely
// begin with "On" (OneOnRow) are kept.
bool IsEventLine(const std::string& body) {
  // After "On" a capital letter must follow, which rules out OneOnRow by its "e".
  if (body.size() < 3 || body[0] != 'O' || body[1] != 'n' || !(body[2] >= 'A' && body[2] <= 'Z')) return false;
  size_t eq = body.find('=');
  if (eq == std::string::npos) return false;
  std::string value = Trim(body.substr(eq + 1));
  // The value must look like a method's name: "OnClick = Button1Click" passes, while numbers and
  // quoted strings fail.
  if (value.empty() || !(std::isalpha(static_cast<unsigned char>(value[0])) || value[0] == '_')) return false;
  for (char ch : value)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
  // True and False are spelled like names too, so a Boolean property such as "OnTop = True" has to
  // be kept by this test.
  return value != "True" && value != "False";
}
} // namespace

// Builds the text of a small form from a form's text: up to two of its size lines and the
// manager's whole block, without event assignments, inside a TempForm object. Returns an empty
// string when the manager's block is not found or has no end.
std::string dxBarDesignTimeFormText(const std::string& formText, const std::string& managerName,
                                    const std::string& managerClass) {
  std::vector<std::string> lines;
  std::istringstream in(formText);
  for (std::string line; std::getline(in, line);) {
    // The end line is later found by comparing whole lines, so a carriage return left on it would
    // hide the match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<std::string> kept;
  int sizes = 0;
  for (size_t i = 1; i < lines.size() && sizes < 2; ++i) {
    const std::string& l = lines[i];
    // The prefix must start at column 2, the indent of the form's own properties. Sizes of nested
    // controls are indented deeper and don't match.
    if (StartsWith(l, 2, "Width =") || StartsWith(l, 2, "Height =") || StartsWith(l, 2, "ClientWidth =") ||
        StartsWith(l, 2, "ClientHeight =")) {
      kept.push_back(l);
      ++sizes;
    }
  }
  std::string header = "object " + managerName + ": " + managerClass;
  size_t start = 0;
  for (size_t i = 1; i < lines.size() && !start; ++i)
    if (Trim(lines[i]) == header) start = i;
  if (!start) return {};
  // Everything before the "o" of "object" is the indent. The manager's block ends at the "end"
  // with that same indent, so the deeper ends of nested objects don't cut it short.
  std::string indent = lines[start].substr(0, lines[start].find('o'));
  std::string endLine = indent + "end";
  size_t end = start + 1;
  while (end < lines.size() && lines[end] != endLine) ++end;
  if (end >= lines.size()) return {};
  for (size_t i = start; i <= end; ++i) {
    // For a blank line find_first_not_of returns npos, which the min turns into the line's length,
    // so the body is empty rather than substr throwing.
    std::string body = lines[i].substr(std::min(lines[i].size(), lines[i].find_first_not_of(' ')));
    // Event lines name methods of the real form, and TdxBarTempForm declares none to bind them to.
    if (IsEventLine(body)) continue;
    kept.push_back(lines[i]);
  }
  std::string text = "object TempForm: TdxBarTempForm\n";
  for (const std::string& l : kept) text += l + "\n";
  text += "end\n";
  return text;
}

namespace {
// The plain form the design-time copy is read into.
class TdxBarTempForm : public TForm {
  DECLARE_CLASS(TdxBarTempForm, TForm)
public:
  TdxBarTempForm() : TForm(nullptr, TCreateNew{}) {}
};
IMPLEMENT_CLASS(TdxBarTempForm)
} // namespace

namespace {
// True just while ReadDesignTimeForm streams its copy in, so that other code can tell, through
// dxBarIsReadingDesignTimeForm, that the components being read belong to that copy.
bool ReadingDesignTimeForm = false;
} // namespace

bool dxBarIsReadingDesignTimeForm() { return ReadingDesignTimeForm; }

// Reads the manager as designed from the form resource in the program's module. The caller owns
// the returned form. Null means there is no owner form, no resource of that class name, or no
// block for this manager in it; an error while reading is thrown on.
TCustomForm* TdxBarManager::ReadDesignTimeForm() {
  if (!FOwnerForm) return nullptr;
  // The form's resource is looked up under its class name in upper case.
  std::wstring name = Utf8ToWide(UpperCase(FOwnerForm->ClassName()));
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(module, name.c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA));
  if (!resource) return nullptr;
  HGLOBAL data = LoadResource(module, resource);
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  if (!bytes) return nullptr;
  // Resource data has no terminating zero, so its length must come from SizeofResource.
  std::string text(bytes, SizeofResource(module, resource));
  TCursor savedCursor = Screen->Cursor();
  TScopeExit restoreCursor([&] { Screen->SetCursor(savedCursor); });
  Screen->SetCursor(crHourGlass);
  // TPF0 is the signature of the binary form format; text resources are used as they are.
  if (text.size() >= 4 && text.compare(0, 4, "TPF0") == 0) text = ObjectBinaryToText(text);
  std::string copy = dxBarDesignTimeFormText(text, Name(), ClassName());
  if (copy.empty()) return nullptr;
  auto* form = new TdxBarTempForm();
  // The reader has to find the manager's class by name. It is registered for the read if it wasn't
  // already, and taken out again just in that case, so that the registry ends as it was.
  bool registered = GetClass(ClassName()) != nullptr;
  if (!registered) RegisterClass(ClassType());
  TScopeExit unregister([&] {
    if (!registered) UnRegisterClass(ClassType());
  });
  ReadingDesignTimeForm = true;
  TScopeExit reading([] { ReadingDesignTimeForm = false; });
  try {
    ReadComponentText(copy, form);
  } catch (...) {
    // Nobody owns the form yet, so a failed read has to free it here. The scope guards then
    // restore the flag, the class registry and the cursor.
    delete form;
    throw;
  }
  if (TdxBarManager* manager = ManagerOfForm(form)) {
    // The copy is thrown away after use; with both stores off it does not deal with the stored
    // layout as the real manager does.
    manager->SetStoreInIniFile(false);
    manager->SetStoreInRegistry(false);
  }
  return form;
}

// Puts the recent state of menus and bars back to the design by copying it from a second manager
// read from the form's resource. Does nothing when that copy can't be had.
void TdxBarManager::ResetUsageData() {
  bool locked = LockUpdate();
  SetLockUpdate(true);
  // Restores the earlier lock state rather than clearing it, so a caller's own lock survives. The
  // guard is declared before the form, so the copy is destroyed while updates are still locked.
  TScopeExit unlock([&] { SetLockUpdate(locked); });
  std::unique_ptr<TCustomForm> form(ReadDesignTimeForm());
  TdxBarManager* copy = form ? ManagerOfForm(form.get()) : nullptr;
  if (!copy || copy->Name() != Name()) return;
  // Sub-items by name: their menus as designed.
  for (int i = 0; i < GetItemCount(); ++i) {
    // Sub-items are matched by name, so one without a name, or without a counterpart in the
    // design, keeps its state.
    auto* sub = dynamic_cast<TCustomdxBarSubItem*>(GetItem(i));
    if (!sub || sub->Name().empty()) continue;
    if (auto* source = dynamic_cast<TCustomdxBarSubItem*>(copy->FindItemByName(sub->Name())))
      sub->ItemLinks()->AssignRecentState(source->ItemLinks());
  }
  // Bars are matched by position, up to the shorter list: with five bars and four designed ones,
  // the fifth keeps its usage data.
  for (int i = 0; i < FBars->Count() && i < copy->Bars()->Count(); ++i) {
    // The designed flags, and every use count back to its start value.
    FBars->Items(i)->ItemLinks()->AssignRecentState(copy->Bars()->Items(i)->ItemLinks());
  }
}

namespace {
// Stands in for the message box when set; an empty function brings the box back.
std::function<bool(const std::string&)>& QuestionProc() {
  static std::function<bool(const std::string&)> proc;
  return proc;
}
} // namespace

void dxBarSetCustomizingQuestionProc(std::function<bool(const std::string& text)> proc) {
  QuestionProc() = std::move(proc);
}

void TdxBarManager::ResetUsageDataWithConfirmation() {
  const std::string text =
      "This will delete the record of the commands you've used in this application and restore the default set of "
      "visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you "
      "want to proceed?";
  bool yes;
  // A set question function decides alone, and no window is shown.
  if (QuestionProc()) {
    yes = QuestionProc()(text);
  } else {
    std::wstring wide = Utf8ToWide(text), title = Utf8ToWide(Application->Title());
    // The customizing form, if open, becomes the owner, so that the box stays in front of it.
    HWND owner = dxBarGetCustomizingForm() && dxBarGetCustomizingForm()->HandleAllocated()
                     ? dxBarGetCustomizingForm()->Handle()
                     : nullptr;
    // The second button, No, is the default, so pressing Enter without reading resets nothing.
    yes = MessageBoxW(owner, wide.c_str(), title.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) == IDYES;
  }
  if (yes) ResetUsageData();
}

bool TdxBarManager::CanReset() const { return FAllowReset && FReadCount == 1; }

// --- Customizing mode --------------------------------------------------------------------

void TdxBarManager::SetCustomizingMode(bool on) {
  // Switching the mode tears the bars' controls down, flips the flag, and builds them again. The
  // order matters: controls made before the flag changes would belong to the old mode.
  if (FIsCustomizing == on) return;
  // The customizing form is shared by all managers, so while it is open no further manager can
  // enter the mode.
  if (on && dxBarGetCustomizingForm()) return;
  // Customizing shows every link on its bar: no quick window stays open.
  if (TdxBarQuickControl* quick = TdxBarQuickControl::Current(); quick && quick->BarManager() == this)
    quick->CloseAll();
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) {
      // An active bar closes its open menus before the controls they hang from are destroyed.
      if (control->Active()) control->CloseAll();
      control->DestroyControls();
    }
  FIsCustomizing = on;
  SetSelectedItemControl(nullptr);
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->RebuildItemControls();
  // Opens or closes the form between making the controls and laying out the bars. When the mode is
  // switched off, this also frees the sub-menu editor.
  dxBarShowCustomizingForm(this, on);
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->RebuildLayout();
}

// Records the selected control and, in customizing mode, tidies up after the old one: menus that
// no longer lead to the selection are closed and the old control is repainted.
void TdxBarManager::SetSelectedItemControl(TdxBarItemControl* value) {
  if (FSelectedItemControl == value) return;
  TdxBarItemControl* old = FSelectedItemControl;
  // Stored before anything is closed, so a nested call with the same value returns at once.
  FSelectedItemControl = value;
  if (!FIsCustomizing || !old) return;
  // Taken now because closing menus below may destroy the old control. Before old is used again,
  // the window is checked with IsAlive and the control with HasControl.
  TCustomdxBarControl* oldWindow = old->Parent();
  // Still inside the same bar and the menus it opened: nothing closes.
  TdxBarControl* oldBar = dxBarGetItemControlToolbar(old);
  if (!value || dxBarGetItemControlToolbar(value) != oldBar) {
    if (oldBar) {
      // The bar left behind shows nothing selected any more (a sub-item
      // there closes the menu it opened).
      oldBar->SetHotControl(nullptr);
    } else if (!value || dxBarGetItemControlRoot(value) != dxBarGetItemControlRoot(old)) {
      // The old control belongs to no tool bar, so it may sit in the menu opened by the sub-menu
      // editor. That menu closes when the selection leaves it, unless it is already closing.
      TdxBarSubMenuEditor* editor = dxBarGetSubMenuEditor();
      TdxBarSubMenuControl* menu = editor ? editor->Menu() : nullptr;
      if (menu && oldWindow == menu && !menu->Closing()) menu->Close();
    }
  }
  // The old control loses its selection look (a drag repaints its own way).
  if (!FDragging && FSelectedItemControl != old && TCustomdxBarControl::IsAlive(oldWindow) &&
      oldWindow->HasControl(old))
    old->Repaint();
}

TCustomForm* dxBarGetCustomizingForm() { return OpenForm(); }

void dxBarSetCustomizingFormFactory(TdxBarCustomizingFormFactory factory) { FormFactory() = factory; }

namespace {
TdxBarCustomizingFormRemovalHandler& RemovalHandler() {
  static TdxBarCustomizingFormRemovalHandler handler = nullptr;
  return handler;
}
} // namespace

void dxBarSetCustomizingFormRemovalHandler(TdxBarCustomizingFormRemovalHandler handler) { RemovalHandler() = handler; }

// Passes a removed component on to the open form, so that it can drop what it shows of it. Without
// an open form or a handler nothing happens.
void dxBarCustomizingFormComponentRemoved(TObject* object) {
  if (OpenForm() && RemovalHandler()) RemovalHandler()(OpenForm(), object);
}

void dxBarCustomizingFormDestroyed(TCustomForm* form) {
  // Clears the slot when the form goes by some other way than dxBarShowCustomizingForm; the
  // comparison keeps a different form from clearing it.
  if (OpenForm() == form) OpenForm() = nullptr;
}

// Opens or closes the shared form. OnShowCustomizingForm fires before the form is made,
// OnHideCustomizingForm after it and the sub-menu editor are gone.
void dxBarShowCustomizingForm(TdxBarManager* manager, bool show) {
  if (show) {
    if (OpenForm()) return;
    if (manager->OnShowCustomizingForm) manager->OnShowCustomizingForm(manager);
    if (FormFactory()) {
      // The slot is filled before Show, so code run while the form appears already finds it
      // through dxBarGetCustomizingForm. The factory may return null.
      OpenForm() = FormFactory()(manager);
      if (OpenForm()) OpenForm()->Show();
    }
    return;
  }
  if (TCustomForm* form = OpenForm()) {
    // Emptied before the form is freed, so that calls made during its destruction don't reach the
    // dying form.
    OpenForm() = nullptr;
    form->Free();
  }
  dxBarFreeSubMenuEditor();
  if (manager->OnHideCustomizingForm) manager->OnHideCustomizingForm(manager);
}

// --- The tool bar list popup -------------------------------------------------------------

void TdxBarManager::FillToolbarsPopup(TdxBarItemLinks* links) {
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    // Left out are the main menu, bars that don't allow closing, and hidden bars.
    if (!BarCanClose(bar) || bar->Hidden()) continue;
    auto* button = new TdxBarButton(nullptr);
    // The button has no owner component; it is handed to the temporary items instead.
    dxBarAddTemporaryItem(button);
    button->SetBarManager(this);
    button->SetCaption(bar->Caption());
    // The index in the manager's bar list, not the row in the popup. If bar 1 is the main menu,
    // the buttons for bars 0 and 2 carry the tags 0 and 2.
    button->SetTag(i);
    button->SetButtonStyle(bsChecked);
    button->SetDown(bar->Visible());
    button->OnClick = [this](TObject* sender) { ToolbarsPopupItemClick(sender); };
    links->Add(button);
  }
  AddCustomizeItem(links, true);
  // Fired last, so a handler gets the finished list and can change it.
  if (OnShowToolbarsPopup) OnShowToolbarsPopup(this, links);
}

// Adds the "Customize..." button, or nothing when customizing is not allowed. itemClass may name a
// button class to use.
void TdxBarManager::AddCustomizeItem(TdxBarItemLinks* links, bool beginGroup, TClass itemClass) {
  if (!FCanCustomize) return;
  TdxBarButton* button = nullptr;
  if (itemClass && itemClass->InheritsFrom(&TdxBarButton::StaticClass()))
    button = dynamic_cast<TdxBarButton*>(itemClass->NewInstanceWith(nullptr));
  // A null class, one not derived from TdxBarButton, or a failed creation falls back to the plain
  // button.
  if (!button) button = new TdxBarButton(nullptr);
  dxBarAddTemporaryItem(button);
  button->SetBarManager(this);
  button->SetCaption("&Customize...");
  // Greyed while a customizing form is open, since SetCustomizingMode would refuse to start then.
  button->SetEnabled(dxBarGetCustomizingForm() == nullptr);
  button->SetTag(CustomizeItemTag);
  button->OnClick = [this](TObject* sender) { ToolbarsPopupItemClick(sender); };
  links->Add(button)->SetBeginGroup(beginGroup);
}

void TdxBarManager::ToolbarsPopupItemClick(TObject* sender) {
  auto* item = dynamic_cast<TComponent*>(sender);
  if (!item) return;
  if (item->Tag() == CustomizeItemTag) {
    SetCustomizingMode(true);
    return;
  }
  // Bars may have been removed since the popup was filled, so the stored index is checked against
  // the present count.
  if (item->Tag() >= 0 && item->Tag() < FBars->Count()) {
    TdxBar* bar = FBars->Items(static_cast<int>(item->Tag()));
    bar->SetVisible(!bar->Visible());
  }
}

// --- Adding items ----------------------------------------------------------------------

IMPLEMENT_CLASS(EdxBarItemAddError)

std::string dxBarGetUniqueItemName(const TdxBarManager* manager, const std::string& className) {
  // Drops the leading letter of the class name: TdxBarButton gives dxBarButton1, then
  // dxBarButton2, up to the first name that no item of this manager has. Case is ignored, and
  // other components of the form are not looked at.
  std::string base = className.empty() ? std::string() : className.substr(1);
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    bool used = false;
    for (int i = 0; i < manager->GetItemCount() && !used; ++i)
      used = SameText(manager->GetItem(i)->Name(), name);
    if (!used) return name;
  }
}

// Makes an item from its class name and sets it up, or throws EdxBarItemAddError with the item's
// name and class in the message. A half-made item is freed by the unique_ptr on the way out.
TdxBarItem* dxBarAddNewItem(TdxBarManager* manager, const std::string& itemClass, const std::string& name,
                            int category, const std::string& caption) {
  TClass cls = GetClass(itemClass);
  const std::string where = " (item '" + name + "' of class '" + itemClass + "')";
  if (!cls || !cls->InheritsFrom(&TdxBarItem::StaticClass()))
    throw EdxBarItemAddError("Cannot add a new item: '" + itemClass + "' is no registered item class" + where);
  TComponent* owner = manager->OwnerForm();
  std::unique_ptr<TdxBarItem> item(dynamic_cast<TdxBarItem*>(cls->NewInstanceWith(owner)));
  if (!item) throw EdxBarItemAddError("Cannot add a new item: it could not be made" + where);
  try {
    item->SetName(name);
    item->SetBarManager(manager);
    // The valid range is that of the manager's category list; this error is caught just below and
    // gets the item's details added.
    if (category < 0 || category >= manager->Categories()->Count())
      throw EdxBarItemAddError("Category index " + std::to_string(category) + " out of range 0.." +
                               std::to_string(manager->Categories()->Count() - 1));
    item->SetCategory(category);
    item->SetCaption(caption);
  } catch (const EdxBarItemAddError& e) {
    throw EdxBarItemAddError("Cannot add a new item: " + std::string(e.what()) + where);
  } catch (const std::exception& e) {
    throw EdxBarItemAddError("Cannot add a new item: " + std::string(e.what()) + where);
  }
  // From here the unique_ptr no longer holds the item. It was created with the manager's owner
  // form as its owner.
  return item.release();
}

// --- The drag ----------------------------------------------------------------------------

namespace {
// The bar or menu window the system reports at a screen point. Windows of another manager don't
// count, so an item can't be dropped on them.
TCustomdxBarControl* BarWindowAt(TdxBarManager* manager, TPoint screen) {
  HWND window = WindowFromPoint(POINT{screen.X, screen.Y});
  auto* control = dynamic_cast<TCustomdxBarControl*>(FindControl(window));
  return control && control->BarManager() == manager ? control : nullptr;
}

// Tests the window's rectangle alone, whether or not another window covers it there.
bool InsideWindowOf(TWinControl* control, TPoint screen) {
  if (!control || !control->HandleAllocated() || !IsWindowVisible(control->Handle())) return false;
  RECT r{};
  GetWindowRect(control->Handle(), &r);
  return PtInRect(&r, POINT{screen.X, screen.Y});
}

// Bars whose window is under the point although the system names another
// window there (one of their own child windows, or a window disabled by a
// modal customizing form): the first such bar.
TCustomdxBarControl* FirstBarWithMouse(TdxBarManager* manager, TPoint screen) {
  for (int i = 0; i < manager->Bars()->Count(); ++i)
    if (TdxBarControl* control = manager->Bars()->Items(i)->Control(); InsideWindowOf(control, screen))
      return control;
  return nullptr;
}

// Only bars and menus that may be customized take drops.
bool AcceptsDrops(const TCustomdxBarControl* window) {
  // A bar decides by its own AllowCustomizing, a menu by that of the sub-item owning its links. A
  // menu whose links belong to no TdxBarSubItem is accepted.
  if (!window->IsCustomizing()) return false;
  if (auto* bar = dynamic_cast<const TdxBarControl*>(window)) return bar->Bar()->AllowCustomizing();
  auto* sub = window->ItemLinks() ? dynamic_cast<TdxBarSubItem*>(window->ItemLinks()->OwnerComponent()) : nullptr;
  return !sub || sub->AllowCustomizing();
}

// While a menu is expanding, the drag draws no mark in it and keeps no control as drop place.
bool IsExpandingMenu(const TCustomdxBarControl* window) {
  auto* menu = dynamic_cast<const TdxBarSubMenuControl*>(window);
  return menu && menu->Expanding();
}

// The control under the dragged item: a sub-item becomes hot and opens its
// menu when it may take the item (a sub-item that was hot lets its menu
// go); any other control is selected.
void HoverControl(TdxBarManager* manager, TCustomdxBarControl* window, TdxBarItemControl* control) {
  auto* sub = dynamic_cast<TdxBarSubItemControl*>(control);
  auto* oldSub = dynamic_cast<TdxBarSubItemControl*>(window->SelectedControl());
  // With no sub-item involved no menu has to open or close, so a plain selection is enough.
  if (!sub && !oldSub) {
    SelectControl(manager, control->ItemLink());
    return;
  }
  // Making a control hot can close menus, this window among them, hence the checks that follow.
  window->SetHotControl(control);
  if (!TCustomdxBarControl::IsAlive(window)) return;
  if (oldSub && oldSub != control && window->HasControl(oldSub) && oldSub->GetSubMenuControl())
    oldSub->ControlInactivate(true);
  if (!sub || !TCustomdxBarControl::IsAlive(window) || !window->HasControl(sub)) return;
  if (window->SelectedControl() != sub) window->SetSelectedControl(sub);
  TCustomdxBarSubItem* item = sub->SubItem();
  // A menu that can't take the dragged item stays shut, though its sub-item is hot and selected by
  // now.
  if (!item || !item->CanContainItem(manager->DraggedItem())) return;
  sub->OpenedByMouse = true;
  sub->ControlActivate(true);
}

TPoint ScreenPointOf(const MSG& msg) {
  // The position is relative to the message's window. The casts to short keep it signed: with the
  // mouse captured, a point 5 pixels left of the window arrives as 0xFFFB and must read as -5.
  POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
  ClientToScreen(msg.hwnd, &p);
  return {p.x, p.y};
}
} // namespace

// Puts the item behind the last item of its new category, so that it is listed at the end there.
// With no other item in that category its place in the list stays.
void dxBarMoveItemToCategory(TdxBarManager* manager, TdxBarItem* item, int category) {
  int current = -1, last = -1;
  for (int i = 0; i < manager->GetItemCount(); ++i) {
    TdxBarItem* other = manager->GetItem(i);
    if (other == item) current = i;
    else if (other->Category() == category) last = i;
  }
  // Taking the item out shifts later ones down by one. From 1 with the last at 4 the target is 4;
  // from 5 with the last at 2 it is 3.
  if (current >= 0 && last >= 0) manager->MoveItem(current, current < last ? last : last + 1);
  item->SetCategory(category);
}

void TdxBarManager::ParkMenuWindow(HWND window) {
  // Kept until the drag ends; DragItem's cleanup then destroys these windows.
  if (window) FParkedMenuWindows.push_back(window);
}

// Runs a whole drag in its own message loop and returns when it is over. link is the link being
// moved, or null for a command dragged from the customizing form. track follows the mouse and
// keeps place up to date; after the loop dxBarApplyDrop does the change.
void TdxBarManager::DragItem(TdxBarItem* item, TdxBarItemLink* link) {
  // FDragging also keeps a second drag from starting, as messages are still dispatched inside the
  // loop.
  if (!item || FDragging || !FOwnerForm) return;
  HWND capture = FOwnerForm->Handle();
  TCustomdxBarControl* source = link ? link->BarControl() : nullptr;
  TPoint grab{};
  POINT pos{};
  GetCursorPos(&pos);
  TPoint cursor{pos.x, pos.y};
  if (source && link->Control() && source->HandleAllocated()) {
    TRect r = source->GetItemScreenRect(link->Control());
    // Where inside the button it was grabbed. It is subtracted later, so that delta measures the
    // button's movement and not the cursor's offset in it.
    grab = {cursor.X - r.Left, cursor.Y - r.Top};
  }
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  TCursor savedCursor = Screen->Cursor();
  FDragging = true;
  FDraggedItem = item;
  dxBarSetDraggingItemLink(link);
  TScopeExit forgetLink([] { dxBarSetDraggingItemLink(nullptr); });
  SetCapture(capture);
  // place is the current target, drawn the one whose mark is on the screen. They can differ, and
  // erasing must use drawn, because the mark is removed by drawing it again at the same spot.
  TdxBarDropPlace place, drawn;
  bool markDrawn = false, moved = false, released = false, ctrlChanged = false;
  // At design time a command from the customizing form may go to another
  // category: dropped on its entry in the form's category list.
  const bool toCategories = !link && ComponentState().Contains(csDesigning) && dxBarGetCustomizingForm();
  int category = -1;
  TPoint last = cursor;
  auto eraseMark = [&] {
    // If the window is gone, its mark went with it.
    if (markDrawn && TCustomdxBarControl::IsAlive(drawn.Window)) DrawInsertionMark(drawn);
    markDrawn = false;
  };
  // Handles a new mouse position, or the last one again when Ctrl changes: finds the target, sets
  // the cursor, and moves the mark.
  auto track = [&](TPoint screen) {
    moved = true;
    last = screen;
    if (toCategories) {
      bool onList = false;
      category = dxBarCustomizingFormCategoryAtPoint(this, screen, onList);
      dxBarCustomizingFormShowCategory(this, category >= 0 ? category : item->Category());
      if (onList) {
        Screen->SetCursor(category >= 0 ? crdxBarDrag : crdxBarDragNoDrop);
        eraseMark();
        // Over the category list no bar is a target, and an earlier one must not take the drop.
        place = {};
        return;
      }
    }
    // The sub-menu editor opens its menu for the drop.
    if (TdxBarSubMenuEditor* editor = dxBarGetSubMenuEditor();
        editor && editor->HandleAllocated() && WindowFromPoint(POINT{screen.X, screen.Y}) == editor->Handle())
      SendMessageW(editor->Handle(), WM_DXBARSUBMENUEDITOROPEN, 0, 0);
    TCustomdxBarControl* window = BarWindowAt(this, screen);
    // Under a child window of a bar (or a disabled one) the bar still counts.
    if (!window && !InsideWindowOf(dxBarGetCustomizingForm(), screen)) window = FirstBarWithMouse(this, screen);
    if (window && !AcceptsDrops(window)) window = nullptr;
    // A menu follows the mouse itself: it scrolls and opens nested menus
    // (first, so that its own selection is in place before the mark shows).
    if (window && window->IsMenuWindow() && window->HandleAllocated()) {
      TPoint c = window->ScreenToClient(screen);
      SendMessageW(window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(c.X, c.Y));
      // The menu may have closed while handling the message, so it is checked before it is used
      // further.
      if (!TCustomdxBarControl::IsAlive(window) || !window->HandleAllocated()) window = nullptr;
    }
    TdxBarDropPlace now = window ? dxBarItemAtPosForDrop(window, window->ScreenToClient(screen)) : TdxBarDropPlace{};
    bool hasLinks = window && window->ItemLinks() && window->ItemLinks()->GetShownCount() > 0;
    // No drop is shown outside the bars and in the empty space of a bar that has links, matching
    // what dxBarApplyDrop does there. Otherwise a moved link gets the move cursor, and a new item
    // or Ctrl the copy cursor.
    TCursor shape = !window || (!now.Control && hasLinks) ? crdxBarDragNoDrop
                    : link && !ctrl                      ? crdxBarDrag
                                                          : crdxBarDragCopy;
    Screen->SetCursor(shape);
    // Read and cleared in one step, so that the change of Ctrl counts for one pass.
    const bool ctrlOnly = std::exchange(ctrlChanged, false);
    if (window && !IsExpandingMenu(window)) {
      bool wanted = dxBarCanDrop(now, link, ctrl);
      if (ctrlOnly && now == place) {
        // Ctrl alone: down shows the mark where a copy goes, up hides it
        // where only a copy could go.
        if (ctrl && !markDrawn && wanted) {
          DrawInsertionMark(now);
          drawn = now;
          markDrawn = true;
        } else if (!ctrl && markDrawn && !wanted) {
          eraseMark();
        }
      } else if (!(now == place) || ctrlOnly) {
        // Moving from the first to the second half of a button changes the place but not the
        // control: the old mark goes here, nothing is selected anew, and the new mark is drawn
        // below.
        if (markDrawn && (!wanted || !(now == drawn))) eraseMark();
        if (now.Control && now.Control != place.Control) {
          // Selecting repaints the window: let that happen before the mark
          // is drawn, or the paint would wipe it and erasing would draw it.
          HoverControl(this, window, now.Control);
          if (TCustomdxBarControl::IsAlive(window) && window->HandleAllocated()) UpdateWindow(window->Handle());
        }
        if (TCustomdxBarControl::IsAlive(window) && wanted && !markDrawn) {
          DrawInsertionMark(now);
          drawn = now;
          markDrawn = true;
        }
      }
      place = now;
    } else {
      eraseMark();
      // The window alone is kept, so letting go here on a menu with links inserts nothing.
      place = window ? TdxBarDropPlace{window} : TdxBarDropPlace{};
    }
  };
  {
    // This inner block ends before the drop is applied, so the mark is erased, the capture
    // released and FDragging cleared before any bar is rebuilt.
    TScopeExit cleanup([&] {
      eraseMark();
      if (GetCapture() == capture) ReleaseCapture();
      Screen->SetCursor(savedCursor);
      // The list is emptied before the first window is destroyed.
      for (HWND parked : std::exchange(FParkedMenuWindows, {})) DestroyWindow(parked);
      FDragging = false;
      FDraggedItem = nullptr;
    });
    MSG msg;
    bool done = false;
    // Losing the capture to another window also ends the drag; released is then still false and
    // nothing is changed.
    while (!done && GetCapture() == capture) {
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got <= 0) {
        // WM_QUIT was taken from the queue here, so it is posted again for the application's own
        // loop.
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) {
          done = true;
          place = {};
          // Together with released staying false this makes Escape cancel the drag without any
          // change.
          moved = false;
        } else if (msg.wParam == VK_CONTROL) {
          bool down = msg.message == WM_KEYDOWN;
          // A held key repeats WM_KEYDOWN, so just a real change of state is noted.
          if (down != ctrl) ctrlChanged = true;
          ctrl = down;
          if (moved) track(last);
        }
        break;
      case WM_LBUTTONUP:
        released = true;
        done = true;
        break;
      case WM_MOUSEMOVE:
        track(ScreenPointOf(msg));
        break;
      // Other messages are dispatched as usual, so painting and timers go on during the drag.
      default:
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // The list shows the command's own category again unless it moves.
  if (toCategories && !(released && moved && category >= 0)) dxBarCustomizingFormShowCategory(this, item->Category());
  // A drop on a category ends here and never reaches the bars.
  if (released && moved && category >= 0) {
    if (category != item->Category()) dxBarMoveItemToCategory(this, item, category);
    return;
  }
  TdxBarDropResult result;
  // A button released without any mouse movement is a click and drops nothing.
  if (released && moved) {
    int delta = 0;
    if (link && place.Window && source == place.Window && TCustomdxBarControl::IsAlive(source)) {
      TPoint c = source->ScreenToClient(last);
      TRect r = link->Control() ? source->GetItemRect(link->Control()) : TRect{};
      // With the button's left edge at 100, grabbed 5 pixels in and let go at 125, delta is 20,
      // and dxBarApplyDrop starts a group if the link was let go at its own place. For other
      // windows delta stays 0.
      delta = place.Vertical ? c.Y - r.Top - grab.Y : c.X - r.Left - grab.X;
    }
    result = dxBarApplyDrop(this, item, link, place, ctrl, delta);
    // Dropped on another tool bar: the open menus close and that bar takes
    // the keyboard with the new button.
    TCustomdxBarControl* active = TCustomdxBarControl::ActiveBarControl();
    auto* target = dynamic_cast<TdxBarControl*>(place.Window);
    if (result.NewLink && active && target && active != target && TCustomdxBarControl::IsAlive(target)) {
      active->CloseAll();
      // Closing the active bar's menus can affect other windows, so the target is checked again
      // before it is made active.
      if (TCustomdxBarControl::IsAlive(target) && !target->Active()) {
        target->SetActive(true);
        if (TdxBarItemControl* control = result.NewLink->Control(); control && target->HasControl(control))
          SelectControl(this, result.NewLink);
      }
    }
  }
  // The dragged link shows itself unselected again (unless it went).
  if (link && !result.Deleted)
    if (TdxBarItemControl* control = link->Control(); control && TCustomdxBarControl::IsAlive(control->Parent()) &&
                                                       control->Parent()->HasControl(control))
      control->Repaint();
}

}  // namespace tarnel::bars
