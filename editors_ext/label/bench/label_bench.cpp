// Benchmark, run by hand: repainting a window-sized part of a transparent
// label whose extrude trail grows it by Depth, its letters plain or
// outlined by a very wide pen, beside a floor that paints
// the same part with plain GDI and the same work (the parent's background
// behind it, a copy of the caption for each step of the trail that reaches
// the part, the letters, as a stroked path for the outline rows), in the
// same run. Arguments: the depths to measure
// (30, 300, 3000 and 8000 without any).
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editors/core/editorsmodule.h"
#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/label/label.h"
#include "editors_ext/label/labelviewinfo.h"
#include "editors_ext/module/editorsextmodule.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/forms.h"
#include "platform/controls/paintbox.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

constexpr int kRounds = 5;
// What a repaint of a window shows of the label: its top-left corner.
constexpr int kPartWidth = 400, kPartHeight = 200;

void Measure(TcxLabel* label, int depth, bool outline) {
  label->Properties()->SetLabelStyle(outline ? cxlsOutLine : cxlsNormal);
  label->Properties()->SetDepth(depth);
  const int w = label->Width(), h = label->Height();
  TBitmap bitmap;
  bitmap.SetSize(kPartWidth, kPartHeight);
  TcxCanvas canvas(bitmap.Canvas());
  auto paint = [&] {
    std::unique_ptr<TcxCustomEditViewData> viewData(label->CreateViewData());
    TcxCustomLabelViewInfo view;
    viewData->Calculate(&canvas, {0, 0, w, h}, false, &view, {}, 0, {-1, -1});
    view.Paint(&canvas);
  };
  const std::wstring caption = Utf8ToWide(label->Caption());
  // The floor does the label's work with plain GDI: the parent's background,
  // a copy of the caption for each step of the trail that reaches the part
  // (the label skips the others too), and the letters, stroked as a path
  // for the outline rows.
  HDC measureDc = bitmap.Canvas()->Handle();
  HGDIOBJ measureOld = SelectObject(measureDc, label->Style()->Font()->Handle());
  SIZE text{};
  GetTextExtentPoint32W(measureDc, caption.c_str(), static_cast<int>(caption.size()), &text);
  SelectObject(measureDc, measureOld);
  const int copies = std::min({depth, kPartWidth + static_cast<int>(text.cx), kPartHeight + static_cast<int>(text.cy)});
  auto floor = [&] {
    HDC dc = bitmap.Canvas()->Handle();
    cxDrawParentBackground(label, dc, true);
    HGDIOBJ old = SelectObject(dc, label->Style()->Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x808080);
    for (int k = copies; k >= 1; --k) TextOutW(dc, k, k, caption.c_str(), static_cast<int>(caption.size()));
    SetTextColor(dc, 0);
    if (outline) {
      BeginPath(dc);
      TextOutW(dc, 0, 0, caption.c_str(), static_cast<int>(caption.size()));
      EndPath(dc);
      StrokePath(dc);
    } else {
      TextOutW(dc, 0, 0, caption.c_str(), static_cast<int>(caption.size()));
    }
    SelectObject(dc, old);
  };
  TRoundTimes ours, base;
  // Interleaved, so that both sides meet the same load.
  for (int round = 0; round < kRounds; ++round) {
    ours.Run(paint);
    base.Run(floor);
  }
  const double a = ours.WallMedian() * 1000, f = base.WallMedian() * 1000;
  std::printf("%-9s %8d %6dx%-6d %12.3f %12.3f %8.1fx\n", outline ? "outline" : "plain", depth, w, h, a, f,
              f > 0 ? a / f : 0.0);
}

} // namespace

int main(int argc, char** argv) {
  std::vector<TModuleStep> modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  Startup(modules);
  {
    TFormPtr<TForm> form = MakeForm<TForm>();
    form->SetBounds(0, 0, 800, 600);
    form->SetColor(0xF0DCC8);
    // Something of the parent's own to show through.
    auto* box = new TPaintBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 0, 200, 600);
    box->OnPaint = [box](TObject*) {
      box->Canvas()->Brush()->SetColor(clRed);
      box->Canvas()->FillRect({0, 0, box->Width(), box->Height()});
    };
    auto* label = new TcxLabel(form.get());
    label->SetParent(form.get());
    label->SetCaption("Transparent label");
    label->Style()->Font()->SetName("Tahoma");
    label->Style()->Font()->SetSize(14);
    label->Properties()->SetTransparent(true);
    label->Properties()->SetLabelEffect(cxleExtrude);
    label->Properties()->SetShadowedColor(clGray);
    // The outline rows: a pen far wider than anything it could show.
    label->Properties()->SetPenWidth(1000000);
    label->SetAutoSize(true);
    std::printf("transparent label, a %dx%d part repainted: median of %d rounds, machine load %s\n", kPartWidth,
                kPartHeight, kRounds, LoadAverage().c_str());
    std::printf("%-9s %8s %13s %12s %12s %9s\n", "letters", "depth", "label size", "label ms", "floor ms", "ratio");
    std::vector<int> depths;
    for (int i = 1; i < argc; ++i) depths.push_back(std::atoi(argv[i]));
    if (depths.empty()) depths = {30, 300, 3000, 8000};
    for (bool outline : {false, true})
      for (int depth : depths) Measure(label, depth, outline);
  }
  Shutdown();
  return 0;
}
