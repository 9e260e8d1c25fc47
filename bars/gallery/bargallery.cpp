// Shows the bars in the standard, enhanced, flat and Office11 painters, one form
// each: a main menu with its close button, a docked tool bar with glyph,
// caption, checked, drop-down and disabled buttons (one hot, one held
// down), a vertical bar, a bar used as a status bar, a floating bar, and a
// strip of the painters' item drawing (menu rows, separators,
// edit and combo items, marks, merged-child buttons, a floating frame).
// Runs until the first window is closed or, with "--seconds N", for N
// seconds: the bar gallery to look at with tools/screenshot.sh.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/barsmodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

constexpr int FormHeight = 250;

struct TLook {
  const char* Name;
  TdxBarManagerStyle Style;
};
const TLook Looks[] = {{"Standard", bmsStandard}, {"Enhanced", bmsEnhanced}, {"Flat", bmsFlat}, {"Office11", bmsOffice11}};

// Sixteen-pixel glyphs of our own: a framed square, a disc, a bar chart,
// a page, in four colours.
void DrawGlyph(TCanvas* c, int kind, TColor color) {
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Pen()->SetColor(RGBToColor(40, 40, 40));
  c->Brush()->SetColor(color);
  switch (kind % 4) {
    case 0: c->Rectangle(2, 2, 14, 14); break;
    case 1: c->Ellipse(1, 1, 15, 15); break;
    case 2:
      for (int i = 0; i < 3; ++i) c->Rectangle(2 + 4 * i, 12 - 3 * i, 6 + 4 * i, 15);
      break;
    default:
      c->Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
      break;
  }
}

TImageList* MakeImages(TComponent* owner) {
  auto* images = new TImageList(owner);
  const TColor colors[] = {RGBToColor(70, 130, 200), RGBToColor(220, 170, 40), RGBToColor(80, 170, 90),
                           RGBToColor(200, 80, 70)};
  for (int i = 0; i < 8; ++i) {
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    DrawGlyph(glyph.Canvas(), i, colors[i % 4]);
    images->AddMasked(&glyph, clFuchsia);
  }
  return images;
}

// The painter's item drawing, outside any bar.
class TPainterStrip : public TCustomControl {
  DECLARE_CLASS(TPainterStrip, TCustomControl)
public:
  TPainterStrip(TComponent* owner, TdxBarManager* manager) : TCustomControl(owner), FManager(manager) {}

protected:
  void Paint() override {
    TdxBarItemControlPainterClass p = FManager->GetPainterClass();
    TCanvas* c = Canvas();
    c->Font()->Assign(FManager->Font());
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    TImageList* images = FManager->Images() ? static_cast<TImageList*>(FManager->Images()) : nullptr;
    // A menu: rows normal, selected, disabled and checked, a separator.
    int x = 0, y = 0, w = 170, h = 20;
    TRect menu{x, y, x + w + 4, y + 4 * h + p->GetMenuSeparatorHeight() + 4};
    TRect rows = menu;
    InflateRect(rows, -2, -2);
    p->FillMenuBackground(c, rows, TRect{rows.Left, rows.Top, rows.Left + h, rows.Bottom}, false);
    p->DrawMenuWindow(c, menu);
    TdxBarItemDrawInfo row;
    row.Kind = 1;
    int top = y + 2;
    p->DrawMenuButton(c, TRect{x + 2, top, x + 2 + w, top + h}, row, true, images, 0, nullptr, "&New");
    top += h;
    TdxBarItemDrawInfo selected = row;
    selected.Selected = true;
    p->DrawMenuButton(c, TRect{x + 2, top, x + 2 + w, top + h}, selected, true, images, 1, nullptr, "&Open...");
    top += h;
    p->DrawMenuSeparator(c, TRect{x + 2, top, x + 2 + w, top + p->GetMenuSeparatorHeight()}, h);
    top += p->GetMenuSeparatorHeight();
    TdxBarItemDrawInfo disabled = row;
    disabled.Enabled = false;
    p->DrawMenuButton(c, TRect{x + 2, top, x + 2 + w, top + h}, disabled, true, images, 2, nullptr, "&Save");
    top += h;
    TdxBarItemDrawInfo checked = row;
    checked.Down = true;
    p->DrawMenuButton(c, TRect{x + 2, top, x + 2 + w, top + h}, checked, true, nullptr, -1, nullptr, "&Word wrap");
    // Edit and combo items, idle and selected.
    x = 190;
    for (int i = 0; i < 2; ++i) {
      TdxBarItemDrawInfo info;
      info.Selected = i == 1;
      TRect box{x, 4 + i * 28, x + 150, 4 + i * 28 + 22};
      p->DrawEditFrame(c, box, info);
      p->DrawEditBox(c, box, info);
      p->DrawEditText(c, TRect{box.Left, box.Top, box.Right - 15, box.Bottom}, i ? "Selected" : "Editing text", info);
      p->DrawComboButton(c, box, info, false, 15);
    }
    p->DrawEllipsisButton(c, TRect{x, 60, x + 20, 80}, false, false, true);
    // Marks in their three states, with hidden items.
    x = 360;
    for (int state = 0; state < 3; ++state)
      p->DrawMarkInState(c, TRect{x + state * 16, 4, x + state * 16 + 11, 26}, state == 2, false, state);
    // Merged child buttons: idle, hot, pressed.
    for (int i = 0; i < 3; ++i) {
      TRect r{x + i * 18, 36, x + i * 18 + 16, 50};
      p->DrawMDIButton(c, r, static_cast<TdxBarMDIButton>(i), true, i > 0, i == 2);
    }
    // Glyph boxes: idle, hot, pressed, down.
    for (int i = 0; i < 4; ++i) {
      TdxBarItemDrawInfo info;
      info.Selected = i == 1 || i == 2;
      info.Pressed = i == 2;
      info.Down = i == 3;
      p->DrawGlyphBox(c, TRect{x + i * 25, 56, x + i * 25 + 23, 78}, info, images, 4 + i, nullptr);
    }
    // A floating frame with its caption and a hot close button.
    x = 480;
    TRect frame{x, 2, x + 150, 80};
    p->DrawFloatingFrame(c, frame);
    int fx = p->GetFloatingFrameWidth(), fy = p->GetFloatingFrameHeight(), ch = p->GetSmallCaptionHeight();
    TRect caption{frame.Left + fx, frame.Top + fy, frame.Right - fx, frame.Top + fy + ch};
    p->DrawFloatingCaption(c, caption, "Floating", true, p->GetToolbarColor(false), ch);
    TSize close = p->GetCloseButtonSize();
    p->DrawCloseButton(c, TRect{caption.Right - close.cx - 1, caption.Top + 1, caption.Right - 1, caption.Top + 1 + close.cy},
                       true, false);
    // Drop-down arrow parts on a bar: idle, hot, open.
    x = 650;
    for (int i = 0; i < 3; ++i) {
      TdxBarItemDrawInfo info;
      info.Selected = i > 0;
      p->DrawButtonArrowPart(c, TRect{x + i * 16, 4, x + i * 16 + 11, 26}, info, i == 2, true);
    }
  }

private:
  TdxBarManager* FManager;
};

class TGalleryForm : public TForm {
  DECLARE_CLASS(TGalleryForm, TForm)
public:
  explicit TGalleryForm(TComponent* owner) : TForm(owner, TCreateNew{}) {}

  void Build(const TLook& look, int index) {
    SetCaption(std::string("Bars: ") + look.Name + " painter");
    SetBounds(0, index * FormHeight, 805, FormHeight - 2);
    Font()->SetName("Tahoma");
    auto* manager = new TdxBarManager(this);
    // Three forms side by side, one active at a time: every look shows its
    // floating bar all the same.
    manager->SetHideFloatingBarsWhenInactive(false);
    manager->SetStyle(look.Style);
    manager->SetImages(MakeImages(this));
    // A main menu with its close button, above the tool bar.
    TdxBar* menu = AddBar(manager, "Menu", dsTop);
    menu->SetIsMainMenu(true);
    menu->SetWholeRow(true);
    manager->SetShowCloseButton(true);
    for (const char* caption : {"&File", "&Edit", "&View"}) AddButton(manager, menu, caption, -1);
    TdxBar* top = AddBar(manager, "Main", dsTop);
    top->SetRow(1);
    TdxBarButton* newButton = AddButton(manager, top, "&New", 0);
    AddButton(manager, top, "&Open", 1);
    AddButton(manager, top, "&Save", 2);
    TdxBarButton* bold = AddButton(manager, top, "&Bold", 3, true);
    bold->SetButtonStyle(bsChecked);
    bold->SetDown(true);
    AddButton(manager, top, "&Italic", 4)->SetButtonStyle(bsChecked);
    TdxBarButton* recent = AddButton(manager, top, "&Recent", 5, true);
    recent->SetButtonStyle(bsDropDown);
    AddButton(manager, top, "&Print", -1)->SetPaintStyle(psCaption);
    AddButton(manager, top, "E&xport", 6)->SetPaintStyle(psCaptionGlyph);
    AddButton(manager, top, "&Delete", 7, true)->SetEnabled(false);
    TdxBar* side = AddBar(manager, "Side", dsLeft);
    for (int i = 0; i < 3; ++i) AddButton(manager, side, "Side", i, i == 2);
    // A bar used as a status bar, with the size grip.
    TdxBar* status = AddBar(manager, "Status", dsBottom);
    status->SetBorderStyle(bbsNone);
    status->SetWholeRow(true);
    AddButton(manager, status, std::string(look.Name) + " look", -1);
    // Placed before it shows: a shown floating bar takes its place from
    // its window.
    TdxBar* floating = manager->Bars()->Add();
    floating->SetCaption(look.Name);
    floating->SetFloatLeft(812);
    floating->SetFloatTop(index * FormHeight + 40);
    floating->SetMultiLine(true);
    floating->SetVisible(true);
    for (int i = 4; i < 7; ++i) AddButton(manager, floating, "F", i);
    auto* strip = new TPainterStrip(this, manager);
    strip->SetParent(this);
    strip->SetBounds(40, 62, 760, 100);
    FHot = newButton;
    FManager = manager;
  }

  // Lights one button as the mouse would.
  void ShowHot() {
    TdxBarControl* bar = FManager->Bars()->Items(1)->Control();
    if (bar && FHot->Links().size() && FHot->Links()[0]->Control()) bar->SetHotControl(FHot->Links()[0]->Control());
  }

private:
  static TdxBar* AddBar(TdxBarManager* manager, const std::string& caption, TdxBarDockingStyle side) {
    TdxBar* bar = manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetDockingStyle(side);
    bar->SetVisible(true);
    return bar;
  }
  TdxBarButton* AddButton(TdxBarManager* manager, TdxBar* bar, const std::string& caption, int image,
                          bool beginGroup = false) {
    auto* button = new TdxBarButton(this);
    button->SetBarManager(manager);
    button->SetCaption(caption);
    button->SetImageIndex(image);
    button->SetHint(caption);
    TdxBarItemLink* link = bar->ItemLinks()->Add(button);
    link->SetBeginGroup(beginGroup);
    return button;
  }
  TdxBarButton* FHot = nullptr;
  TdxBarManager* FManager = nullptr;
};

std::vector<TModuleStep> GalleryModules() {
  std::vector<TModuleStep> modules = LookAndFeelModules();
  // The bar library's steps come before the styles step, the last one.
  modules.insert(modules.end() - 1, {StatusBarModule(), BarsModule()});
  return modules;
}

} // namespace

IMPLEMENT_CLASS(TPainterStrip)
IMPLEMENT_CLASS(TGalleryForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    Startup(GalleryModules());
    TGalleryForm* first = nullptr;
    Application->CreateForm(first);
    first->Build(Looks[0], 0);
    std::vector<TGalleryForm*> forms{first};
    for (int i = 1; i < static_cast<int>(std::size(Looks)); ++i) {
      auto* form = new TGalleryForm(Application);
      form->Build(Looks[i], i);
      form->Show();
      forms.push_back(form);
    }
    first->Show();
    for (TGalleryForm* form : forms) form->ShowHot();
    if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
      auto* timer = new TTimer(first);
      timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[2])) * 1000);
      timer->SetOnTimer([first](TObject*) { first->Close(); });
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bargallery: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
