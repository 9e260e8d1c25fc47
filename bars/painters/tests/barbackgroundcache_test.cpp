// Kept background pictures: drawn once at their area's size and copied
// within the clipping afterwards, the same pixels as drawing straight; the
// Office11 and themed looks keep a dock's background, the themed look a
// status bar's; what empties a dock's and a bar window's picture and what
// keeps it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bars/toolbars/bar.h"
#include "bars/painters/barbackgroundcache.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

constexpr TColor Poke = RGBToColor(255, 0, 255);

// A picture that shows where in its area each pixel lies: columns by their
// distance from the area's left edge, the first row by the area's height.
// Drawn for another area, or at another place, it comes out different.
void DrawPattern(HDC dc, const TRect& r, int tint) {
  for (int x = r.Left; x < r.Right; ++x) {
    int i = x - r.Left;
    HBRUSH brush = CreateSolidBrush(RGB(i * 7 & 255, i / 36 * 50 & 255, tint & 255));
    RECT column{x, r.Top + 1, x + 1, r.Bottom};
    FillRect(dc, &column, brush);
    DeleteObject(brush);
  }
  HBRUSH brush = CreateSolidBrush(RGB(255, r.Height() * 9 & 255, 0));
  RECT top{r.Left, r.Top, r.Right, r.Top + 1};
  FillRect(dc, &top, brush);
  DeleteObject(brush);
}

// Pixels inside `r` whose colours differ between the two pictures.
int Differences(TBitmap& a, TBitmap& b, const TRect& r) {
  int count = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    auto* rowA = static_cast<const uint32_t*>(a.ScanLine(y));
    auto* rowB = static_cast<const uint32_t*>(b.ScanLine(y));
    for (int x = r.Left; x < r.Right; ++x)
      if ((rowA[x] & 0xFFFFFF) != (rowB[x] & 0xFFFFFF)) ++count;
  }
  return count;
}

// The recording visual-styles library whose backgrounds also paint the
// pattern (tinted by the part), so that kept theme pictures can be
// compared with drawn ones.
decltype(TThemeLibrary::DrawThemeBackground) RecordBackground = nullptr;
long __stdcall PaintBackground(HTHEME theme, HDC dc, int part, int state, const TRect* rect, const TRect* clip) {
  DrawPattern(dc, *rect, 60 * part + 20);
  return RecordBackground(theme, dc, part, state, rect, clip);
}

class TPaintingThemeLibrary : public TFakeThemeLibrary {
public:
  TPaintingThemeLibrary() : FPainting(TFakeThemeLibrary::Entries()) {
    RecordBackground = FPainting.DrawThemeBackground;
    FPainting.DrawThemeBackground = &PaintBackground;
    RestartThemeManager();
  }
  const TThemeLibrary& Entries() override { return FPainting; }
  // Background calls of a theme class and part over exactly `r`.
  int BackgroundsOver(const wchar_t* cls, int part, const TRect& r) const {
    int n = 0;
    for (const TThemeCall& c : CallsOf("DrawThemeBackground"))
      if (c.ClassName == cls && c.Part == part && c.Rect == r) ++n;
    return n;
  }

private:
  TThemeLibrary FPainting;
};

// A shown form whose manager paints in `style`; a placed dock at the top
// holds one bar of one button.
struct TPlacedDockForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarDockControl* Dock = nullptr;
  TdxBar* Bar = nullptr;
  explicit TPlacedDockForm(TdxBarManagerStyle style) {
    Form->SetBounds(30, 30, 420, 240);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Dock = new TdxBarDockControl(Form.get());
    Dock->SetParent(Form.get());
    Dock->SetBarManager(Manager);
    Form->Show();
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption("Go");
    Bar = Manager->Bars()->Add();
    Bar->ItemLinks()->Add(button);
    Bar->SetDockControl(Dock);
    Bar->SetVisible(true);
    PumpMessages();
  }
  // A client point of the dock beyond its bar, on its first row of pixels
  // below the top.
  TPoint Beyond() const { return TPoint{Dock->ClientWidth() - 3, 2}; }
};

// A shown form whose manager paints in `style`, with a bar of one button
// used as a status bar (no border, at the bottom, its whole row).
struct TStatusBarForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  explicit TStatusBarForm(TdxBarManagerStyle style) {
    Form->SetBounds(30, 30, 420, 240);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Form->Show();
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption("Ready");
    Bar = Manager->Bars()->Add();
    Bar->ItemLinks()->Add(button);
    Bar->SetBorderStyle(bbsNone);
    Bar->SetWholeRow(true);
    Bar->SetDockingStyle(dsBottom);
    Bar->SetVisible(true);
    PumpMessages();
  }
  TdxBarControl* Window() const { return Bar->Control(); }
  TRect Client() const { return Window()->ClientRect(); }
};

} // namespace

TEST(BarBackgroundCache, DrawsOnceAtTheAreasSizeAndCopiesWithinTheClip) {
  int draws = 0;
  auto draw = [&draws](TCanvas* c, const TRect& area) {
    ++draws;
    // The left half only: the right half shows the ground.
    DrawPattern(c->Handle(), TRect{area.Left, area.Top, area.Left + area.Width() / 2, area.Bottom}, 90);
  };
  const TRect r{7, 5, 47, 30};
  auto straight = MakeBitmap(60, 40, Ground);
  straight->Canvas()->Brush()->SetColor(clRed);
  straight->Canvas()->FillRect(r);
  dxBarDrawThroughCache(nullptr, straight->Canvas(), r, clRed, draw);
  EXPECT_EQ(draws, 1) << "without a cache it draws straight";

  TBitmap cache;
  auto kept = MakeBitmap(60, 40, Ground);
  dxBarDrawThroughCache(&cache, kept->Canvas(), r, clRed, draw);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(cache.Width(), r.Width());
  EXPECT_EQ(cache.Height(), r.Height());
  EXPECT_EQ(Differences(*straight, *kept, TRect{0, 0, 60, 40}), 0) << "the same pixels, ground included";
  dxBarDrawThroughCache(&cache, kept->Canvas(), r, clRed, draw);
  EXPECT_EQ(draws, 2) << "copied, not drawn again";
  EXPECT_EQ(Differences(*straight, *kept, TRect{0, 0, 60, 40}), 0);

  // Copied within the canvas's clipping only.
  auto clipped = MakeBitmap(60, 40, Ground);
  IntersectClipRect(clipped->Canvas()->Handle(), 10, 8, 20, 30);
  dxBarDrawThroughCache(&cache, clipped->Canvas(), r, clRed, draw);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(Differences(*straight, *clipped, TRect{10, 8, 20, 30}), 0);
  EXPECT_EQ(InkBounds(*clipped, Ground), (TRect{10, 8, 20, 30}));

  struct TCase {
    const char* name;
    TRect area;
    std::function<void()> before;
    int draws;
  } cases[] = {
      {"same size elsewhere: copied", TRect{0, 0, 40, 25}, [] {}, 0},
      {"another size: drawn anew", TRect{0, 0, 41, 25}, [] {}, 1},
      {"emptied by its owner: drawn anew", TRect{0, 0, 41, 25}, [&cache] { cache.Assign(nullptr); }, 1},
      {"an empty area: nothing kept", TRect{3, 3, 3, 20}, [] {}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    int before = draws;
    auto b = MakeBitmap(60, 40, Ground);
    dxBarDrawThroughCache(&cache, b->Canvas(), c.area, clRed, draw);
    EXPECT_EQ(draws - before, c.draws);
  }
}

TEST(BarBackgroundCache, DocksKeepTheirGradientOrThemeBackgroundWithTheSamePixels) {
  TPaintingThemeLibrary library;
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
  } cases[] = {{"Office11 gradient", bmsOffice11}, {"themed rebar background", bmsXP}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPlacedDockForm f(c.style);
    TdxDockControl* dock = f.Dock;
    TRect client = dock->ClientRect();
    ASSERT_GT(client.Height(), 0);
    int w = client.Width(), h = client.Height();
    auto straight = MakeBitmap(w, h, Ground);
    f.Manager->GetPainterClass()->DrawDockBackground(straight->Canvas(), client, clBtnFace, 0);
    dock->ResetBackgroundCache();
    library.Calls.clear();
    for (int pass = 0; pass < 2; ++pass) {
      auto kept = MakeBitmap(w, h, Ground);
      dock->FillBackground(kept->Canvas(), client, clBtnFace, client);
      EXPECT_EQ(Differences(*straight, *kept, client), 0) << "pass " << pass;
    }
    EXPECT_EQ(dock->BackgroundCache()->Width(), w);
    EXPECT_EQ(dock->BackgroundCache()->Height(), h);
    if (c.style == bmsXP) {
      EXPECT_EQ(library.BackgroundsOver(L"Rebar", 0, client), 1) << "drawn once";
    }
    // A part, as a bar asks for what lies under it: copied from the picture.
    dock->BackgroundCache()->Canvas()->SetPixels(30, 2, Poke);
    auto part = MakeBitmap(w, h, Ground);
    dock->FillBackground(part->Canvas(), TRect{20, 0, 60, h}, clBtnFace, TRect{20, 0, 60, h});
    EXPECT_EQ(part->Canvas()->Pixels(30, 2), Poke) << "copied, not drawn again";
    EXPECT_EQ(InkBounds(*part, Ground), (TRect{20, 0, 60, h}));
    EXPECT_EQ(Differences(*straight, *part, TRect{31, 0, 60, h}), 0);
  }
}

TEST(BarBackgroundCache, TheStandardLooksKeepNothing) {
  TPlacedDockForm f(bmsFlat);
  auto b = RenderControl(f.Dock);
  EXPECT_TRUE(f.Dock->BackgroundCache()->Empty());
}

TEST(BarBackgroundCache, WhatEmptiesADocksPictureAndWhatKeepsIt) {
  struct TCase {
    const char* name;
    std::function<void(TPlacedDockForm&)> change;
    bool drawnAnew;
  } cases[] = {
      {"a plain repaint", [](TPlacedDockForm& f) { f.Dock->Invalidate(); }, false},
      {"its bar repainted", [](TPlacedDockForm& f) { f.Bar->Control()->Invalidate(); }, false},
      {"the form made wider", [](TPlacedDockForm& f) { f.Form->SetWidth(f.Form->Width() + 40); }, true},
      {"its own background bitmap",
       [](TPlacedDockForm& f) {
         auto tile = MakeBitmap(8, 8, clRed);
         f.Dock->SetBackgroundBitmap(tile.get());
         f.Dock->SetBackgroundBitmap(nullptr);
       },
       true},
      {"the manager's bar background",
       [](TPlacedDockForm& f) {
         auto tile = MakeBitmap(8, 8, clRed);
         f.Manager->Backgrounds()->SetBar(tile.get());
         f.Manager->Backgrounds()->SetBar(nullptr);
       },
       true},
      {"the manager's look", [](TPlacedDockForm& f) { f.Manager->SetStyle(bmsFlat); f.Manager->SetStyle(bmsOffice11); },
       true},
      {"the manager's dock colour", [](TPlacedDockForm& f) { f.Manager->SetDockColor(clRed); }, true},
      {"its own colour", [](TPlacedDockForm& f) { f.Dock->SetDockColor(clYellow); }, true},
      {"RepaintAll", [](TPlacedDockForm& f) { f.Manager->RepaintAll(); }, true},
      {"the bar moved along the dock",
       [](TPlacedDockForm& f) {
         f.Dock->MoveBarControl(f.Bar->Control(), f.Dock->ClientToScreen(TPoint{120, 3}), TPoint{0, 0});
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPlacedDockForm f(bmsOffice11);
    auto first = RenderControl(f.Dock);
    ASSERT_FALSE(f.Dock->BackgroundCache()->Empty());
    TPoint p = f.Beyond();
    f.Dock->BackgroundCache()->Canvas()->SetPixels(p.X, p.Y, Poke);
    c.change(f);
    PumpMessages();
    auto after = RenderControl(f.Dock);
    TRect at = ClientOnPicture(f.Dock, TRect{p.X, p.Y, p.X + 1, p.Y + 1});
    if (c.drawnAnew) {
      EXPECT_NE(after->Canvas()->Pixels(at.Left, at.Top), Poke);
    } else {
      EXPECT_EQ(after->Canvas()->Pixels(at.Left, at.Top), Poke) << "the kept picture is shown";
    }
  }
  // Changes after which the dock may show nothing to look at (it may lose
  // its bars, or turn): the picture is gone at once.
  struct TDirectCase {
    const char* name;
    std::function<void(TPlacedDockForm&)> change;
  } direct[] = {
      {"another manager", [](TPlacedDockForm& f) { f.Dock->SetBarManager(nullptr); }},
      {"turned to the left side", [](TPlacedDockForm& f) { f.Dock->SetAlign(dalLeft); }},
  };
  for (const TDirectCase& c : direct) {
    SCOPED_TRACE(c.name);
    TPlacedDockForm f(bmsOffice11);
    auto first = RenderControl(f.Dock);
    ASSERT_FALSE(f.Dock->BackgroundCache()->Empty());
    c.change(f);
    EXPECT_TRUE(f.Dock->BackgroundCache()->Empty());
  }
}

TEST(BarBackgroundCache, ThemedStatusBarsKeepTheirBackgroundUntilMovedOrSized) {
  TPaintingThemeLibrary library;
  {
    TStatusBarForm f(bmsXP);
    TdxBarControl* window = f.Window();
    ASSERT_TRUE(window && window->ActsAsStatusBar());
    TRect client = f.Client();
    window->ResetBackgroundCache();
    library.Calls.clear();
    auto first = RenderControl(window);
    auto second = RenderControl(window);
    EXPECT_EQ(library.BackgroundsOver(L"Status", 0, client), 1) << "drawn once, copied the second time";
    TRect onPicture = ClientOnPicture(window, client);
    EXPECT_EQ(Differences(*first, *second, onPicture), 0);
    // The same pixels as the status background drawn straight, between the
    // item and the mark.
    auto straight = MakeBitmap(client.Width(), client.Height(), Ground);
    f.Manager->GetPainterClass()->DrawToolbarBackground(straight->Canvas(), client);
    int x = client.Width() / 2;
    for (int y = client.Top; y < client.Bottom; ++y)
      EXPECT_EQ(first->Canvas()->Pixels(onPicture.Left + x, onPicture.Top + y), straight->Canvas()->Pixels(x, y))
          << "row " << y;
  }
  struct TCase {
    const char* name;
    std::function<void(TStatusBarForm&)> change;
    bool drawnAnew;
  } cases[] = {
      {"a plain repaint", [](TStatusBarForm& f) { f.Window()->Invalidate(); }, false},
      {"moved",
       [](TStatusBarForm& f) {
         SetWindowPos(f.Window()->Handle(), nullptr, f.Window()->Left() + 2, f.Window()->Top(), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       },
       true},
      {"the form made wider", [](TStatusBarForm& f) { f.Form->SetWidth(f.Form->Width() + 40); }, true},
      {"RepaintAll", [](TStatusBarForm& f) { f.Manager->RepaintAll(); }, true},
      {"the manager's look", [](TStatusBarForm& f) { f.Manager->SetStyle(bmsOffice11); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStatusBarForm f(bmsXP);
    auto first = RenderControl(f.Window());
    ASSERT_FALSE(f.Window()->BackgroundCache()->Empty());
    TPoint p{f.Client().Width() / 2, 2};
    f.Window()->BackgroundCache()->Canvas()->SetPixels(p.X, p.Y, Poke);
    c.change(f);
    PumpMessages();
    auto after = RenderControl(f.Window());
    TRect at = ClientOnPicture(f.Window(), TRect{p.X, p.Y, p.X + 1, p.Y + 1});
    if (c.drawnAnew) {
      EXPECT_NE(after->Canvas()->Pixels(at.Left, at.Top), Poke);
    } else {
      EXPECT_EQ(after->Canvas()->Pixels(at.Left, at.Top), Poke) << "the kept picture is shown";
    }
  }
}
