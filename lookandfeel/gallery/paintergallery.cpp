// Shows every painter operation in the standard, flat, ultra-flat and
// themed looks side by side, with a live scroll bar and container of each
// look, until the window is closed or, with "--seconds N", for N seconds:
// the painter gallery to look at with tools/screenshot.sh.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lookandfeel/containers/container.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "lookandfeel/painters/themedpainter.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/controls/platformstartup.h"

using namespace tarnel::lookandfeel;

namespace {

// Builds a window that compares four looks, one row each. The gallery control on the left paints
// by calling each look's painter directly with fixed states, so hot, pressed and disabled parts
// show without any input. The form adds live controls on the right, which reach the same looks
// through their own look-and-feel settings. Both sides place their rows by this height and must
// keep to it to stay aligned. The main function starts the library modules, runs the form and
// shuts the modules down again.
constexpr int RowHeight = 118;
constexpr int LabelWidth = 90;

// One look, described twice over: the painter class serves the gallery's direct drawing, while the
// kind and the native flag set up the live controls. The two descriptions must name the same look.
struct TLook {
  const char* Name;
  TcxCustomLookAndFeelPainterClass Painter;
  TcxLookAndFeelKind Kind;
  bool Native;
};

// The painting loop, the form's loop and the heights all use a literal 4 for the number of
// entries, so a new look needs those changed too.
const TLook Looks[] = {
    {"Standard", &TcxStandardLookAndFeelPainter::StaticClass(), lfStandard, false},
    {"Flat", &TcxFlatLookAndFeelPainter::StaticClass(), lfFlat, false},
    {"Ultra-flat", &TcxUltraFlatLookAndFeelPainter::StaticClass(), lfUltraFlat, false},
    {"Themed", &TcxWinXPLookAndFeelPainter::StaticClass(), lfStandard, true},
};

// Paints one row of painter operations per look.
class TGallery : public TCustomControl {
  DECLARE_CLASS(TGallery, TCustomControl)
public:
  explicit TGallery(TComponent* owner) : TCustomControl(owner), FCanvas(Canvas()) {}

protected:
  void Paint() override {
    TcxCanvas* c = &FCanvas;
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    // The rows start at 0, 118, 236 and 354.
    for (int row = 0; row < 4; ++row) PaintRow(c, Looks[row], row * RowHeight);
  }

private:
  // Draws three bands, at 4, 34 and 62 pixels below the row's top. Within a band x moves right
  // past each group by the group's width plus a gap, so widening one group shifts all that follow
  // it in the band.
  void PaintRow(TcxCanvas* c, const TLook& look, int top) {
    auto p = look.Painter;
    c->GetFont()->SetColor(clBtnText);
    // The clear brush keeps the text from filling its background. It must be solid again before
    // the painters run, since they share this canvas.
    c->GetBrush()->SetStyle(bsClear);
    c->DrawText(look.Name, Rect(6, top + 4, LabelWidth, top + 20), cxtfSingleLine);
    c->GetBrush()->SetStyle(bsSolid);
    int x = LabelWidth;
    static const TcxButtonState states[] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    static const char* const captions[] = {"Default", "Normal", "Hot", "Pressed", "Disabled"};
    for (int i = 0; i < 5; ++i)
      p->DrawCaptionButton(c, Bounds(x + i * 66, top + 4, 62, 24), clDefault, clDefault, true, states[i], captions[i]);
    x += 5 * 66 + 6;
    for (int i = 0; i < 5; ++i) p->DrawCheckBox(c, Bounds(x + i * 18, top + 8, 13, 13), i % 2 == 0, states[i]);
    x += 5 * 18 + 6;
    // The index is shifted by one to leave out the default state, so the four buttons run from
    // normal to disabled.
    for (int i = 0; i < 4; ++i)
      p->DrawRadioButton(c, x + i * 18, top + 8, states[i + 1], i % 2 == 0, false, clBtnFace);
    x += 4 * 18 + 6;
    // The groups before it bring x from 90 to 426, 522 and then 600. Two headers of 80 end at 760,
    // exactly the gallery's width, so this band has no room left.
    TRect header = Bounds(x, top + 4, 80, 20);
    // The text stops 18 pixels before the right edge to leave room for the sort arrow, which
    // starts 14 pixels before it.
    p->DrawHeader(c, header, Rect(header.Left + 4, header.Top + 2, header.Right - 18, header.Bottom - 2), {bRight},
                  p->HeaderBorderSides({bRight}), cxbsNormal, taLeftJustify, vaCenter, false, true, "Name", nullptr,
                  clBtnText, p->DefaultHeaderColor());
    TSize arrow = p->GetSortArrowSize();
    p->DrawSortArrow(c, Bounds(header.Right - 14, header.Top + (20 - arrow.cy) / 2, arrow.cx, arrow.cy), true);
    TRect next = Bounds(x + 80, top + 4, 80, 20);
    p->DrawHeader(c, next, Rect(next.Left + 4, next.Top + 2, next.Right - 4, next.Bottom - 2), {bLeft},
                  p->HeaderBorderSides({bLeft}), cxbsPressed, taCenter, vaCenter, false, true, "Value", nullptr,
                  clBtnText, p->DefaultHeaderColor());

    int y = top + 34;
    x = LabelWidth;
    for (int kind = 0; kind <= ikMultiArrow; ++kind)
      p->DrawIndicatorCell(c, Bounds(x + kind * 14, y, 14, 18), p->DefaultHeaderColor(), {},
                           static_cast<TcxIndicatorKind>(kind));
    // This allows for six cells of 14 pixels, so it has to be kept in step with the loop, which
    // runs up to the last indicator kind.
    x += 6 * 14 + 6;
    // A painter may report a glyph size of 0; 11 then stands in so that the glyphs still get a
    // rectangle.
    int g = p->GetExpandGlyphSize() ? p->GetExpandGlyphSize() : 11;
    p->DrawExpandGlyph(c, Bounds(x, y + 3, g, g), clDefault, false);
    p->DrawExpandGlyph(c, Bounds(x + g + 4, y + 3, g, g), clDefault, true);
    x += 2 * g + 10;
    p->DrawFooterCell(c, Bounds(x, y, 70, 18), taRightJustify, vaCenter, false, "Sum 42", nullptr,
                      p->DefaultFooterTextColor(), p->DefaultFooterColor());
    x += 76;
    for (int i = 0; i < 4; ++i) p->DrawDropDownButton(c, Bounds(x + i * 18, y, 15, 18), states[i + 1], i == 3);
    x += 4 * 18 + 6;
    TSize close = p->GetFilterCloseGlyphSize();
    p->DrawCloseButton(c, Bounds(x, y, close.cx, close.cy), cxbsNormal);
    p->DrawCloseButton(c, Bounds(x + close.cx + 4, y, close.cx, close.cy), cxbsPressed);
    x += 2 * close.cx + 10;
    for (int i = 0; i < 3; ++i)
      p->DrawPlainButton(c, Bounds(x + i * 22, y, 22, 20), i == 1 ? cxbsHot : cxbsNormal, clBtnShadow, i, 3);
    x += 3 * 22 + 8;
    // The strip starts at y + 18 and the tabs are 19 high, so tabs drawn after it cover its first
    // row and join up with it.
    p->PaintTabsBackground(c, Bounds(x, y + 18, 150, 4), {bTop}, false);
    for (int i = 0; i < 2; ++i) {
      TRect tab = Bounds(x + 2 + i * 70, y, 68, 19);
      // A painter that paints whole tabs gets one call. For the others the tab is put together
      // from three one-pixel edges, left, top and right, with the caption drawn over them.
      if (p->PaintsTabs(false)) {
        p->PaintTab(c, tab, {bTop, bLeft, bRight}, i == 0 ? "Page 1" : "Page 2", i == 0 ? cxbsPressed : cxbsNormal,
                    false, nullptr, clBtnText, p->DefaultTabColor());
      } else {
        p->PaintTabFrame(c, Rect(tab.Left, tab.Top, tab.Left + 1, tab.Bottom), bLeft, {bTop, bLeft, bRight}, false);
        p->PaintTabFrame(c, Rect(tab.Left, tab.Top, tab.Right, tab.Top + 1), bTop, {bTop, bLeft, bRight}, false);
        p->PaintTabFrame(c, Rect(tab.Right - 1, tab.Top, tab.Right, tab.Bottom), bRight, {bTop, bLeft, bRight}, false);
        c->GetFont()->SetColor(clBtnText);
        c->GetBrush()->SetStyle(bsClear);
        c->DrawText(i == 0 ? "Page 1" : "Page 2", tab, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
        c->GetBrush()->SetStyle(bsSolid);
      }
    }

    y = top + 62;
    x = LabelWidth;
    int w = GetSystemMetricsForGallery();
    p->DrawScrollBarPart(c, true, Bounds(x, y, w, w), sbpLineUp, cxbsNormal);
    p->DrawScrollBarPart(c, true, Bounds(x + w, y, 40, w), sbpPageUp, cxbsNormal);
    p->DrawScrollBarPart(c, true, Bounds(x + w + 40, y, 30, w), sbpThumbnail, cxbsHot);
    p->DrawScrollBarPart(c, true, Bounds(x + w + 70, y, 40, w), sbpPageDown, cxbsPressed);
    p->DrawScrollBarPart(c, true, Bounds(x + w + 110, y, w, w), sbpLineDown, cxbsPressed);
    // The horizontal bar is 17 + 40 + 30 + 40 + 17 = 144 pixels long, so this step of 150 leaves a
    // gap of 6.
    x += 2 * w + 116;
    p->DrawScrollBarPart(c, false, Bounds(x, y - 8, w, w), sbpLineUp, cxbsHot);
    p->DrawScrollBarPart(c, false, Bounds(x, y - 8 + w, w, 14), sbpThumbnail, cxbsNormal);
    p->DrawScrollBarPart(c, false, Bounds(x, y - 8 + w + 14, w, w), sbpLineDown, cxbsDisabled);
    x += w + 8;
    p->DrawPushButton(c, Bounds(x, y - 4, 50, 24), cxbsNormal);
    p->DrawButtonArrowGlyph(c, Bounds(x + 50 + 4, y, 14, 14), adDown, cxbsNormal);
    p->DrawButtonArrowGlyph(c, Bounds(x + 50 + 22, y, 14, 14), adRight, cxbsDisabled);
    p->DrawExpandPlusMinus(c, Bounds(x + 50 + 44, y + 2, 9, 9), clWindow, false);
    x += 50 + 60;
    p->PaintBorder(c, Bounds(x, y - 6, 60, 30));
  }
  // A constant and not a system query, so the painted parts keep their places whatever the
  // system's scroll bar size is.
  static int GetSystemMetricsForGallery() { return 17; }
  TcxCanvas FCanvas;
};

class TGalleryForm : public TForm {
  DECLARE_CLASS(TGalleryForm, TForm)
public:
  explicit TGalleryForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    SetCaption("Look and feel: painter gallery");
    SetPosition(poScreenCenter);
    SetClientWidth(1000);
    SetClientHeight(4 * RowHeight + 4);
    Font()->SetName("Tahoma");
    auto* gallery = new TGallery(this);
    gallery->SetParent(this);
    // The gallery ends at 760 and the live controls run from 770 to 980, inside the client width
    // of 1000.
    gallery->SetBounds(0, 0, 760, 4 * RowHeight);
    for (int row = 0; row < 4; ++row) {
      const TLook& look = Looks[row];
      int top = row * RowHeight;
      auto* bar = new TcxScrollBar(this);
      bar->SetParent(this);
      bar->SetBounds(770, top + 8, 210, 17);
      bar->LookAndFeel()->SetKind(look.Kind);
      bar->LookAndFeel()->SetNativeStyle(look.Native);
      bar->SetScrollParams(0, 100, 35, 20);
      auto* container = new TcxContainer(this);
      container->SetParent(this);
      container->SetBounds(770, top + 36, 210, 26);
      container->Style()->LookAndFeel()->SetKind(look.Kind);
      container->Style()->LookAndFeel()->SetNativeStyle(look.Native);
      auto* shadowed = new TcxContainer(this);
      shadowed->SetParent(this);
      shadowed->SetBounds(770, top + 70, 210, 30);
      shadowed->Style()->LookAndFeel()->SetKind(look.Kind);
      shadowed->Style()->SetShadow(!look.Native);
      shadowed->Style()->SetColor(clInfoBk);
    }
  }
};

} // namespace

IMPLEMENT_CLASS(TGallery)
IMPLEMENT_CLASS(TGalleryForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    Startup(LookAndFeelModules());
    TGalleryForm* form = nullptr;
    Application->CreateForm(form);
    // Requiring more than two arguments makes sure argv[2] exists. With "--seconds 5" the timer
    // fires after 5000 ms and closes the form, the same way out as closing it by hand.
    if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
      auto* timer = new TTimer(form);
      timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[2])) * 1000);
      timer->SetOnTimer([form](TObject*) { form->Close(); });
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "paintergallery: %s\n", e.what());
    status = 1;
  }
  // Placed after the handler so that it runs on the error path as well as after a normal close.
  Shutdown();
  return status;
}
