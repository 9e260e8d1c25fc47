// Benchmark, run by hand: painting a track bar over small and huge ranges,
// beside the same bar painted without ticks (the ticks' share is the
// difference) and a floor that fills the same tick pixels with plain GDI
// (worked out beforehand, outside the timing), in the same run.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "editors/core/editorsmodule.h"
#include "editors_ext/module/editorsextmodule.h"
#include "editors_ext/trackbar/trackbar.h"
#include "editors_ext/trackbar/trackbarview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

constexpr int kRounds = 21;
constexpr TColor kTick = 0x0000C0;

struct TRange {
  const char* Name;
  int32_t Min, Max, Frequency;
};

// The tick-coloured pixels of a painted bar, as one-pixel rectangles: what
// the floor fills again.
std::vector<RECT> TickPixels(TBitmap& bitmap) {
  std::vector<RECT> pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Canvas()->Pixels(x, y) == kTick) pixels.push_back(RECT{x, y, x + 1, y + 1});
  return pixels;
}

void Measure(TcxTrackBar* bar, const TRange& range) {
  bar->Properties()->SetMax(range.Max);
  bar->Properties()->SetMin(range.Min);
  bar->Properties()->SetMax(range.Max);
  bar->Properties()->SetFrequency(range.Frequency);
  TBitmap bitmap;
  bitmap.SetSize(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  auto paintWith = [&](bool ticks) {
    bar->Properties()->SetShowTicks(ticks);
    std::unique_ptr<TcxCustomEditViewData> viewData(bar->CreateViewData());
    TcxCustomTrackBarViewInfo view;
    viewData->Calculate(&canvas, {0, 0, bar->Width(), bar->Height()}, false, &view, {}, 0, {-1, -1});
    view.Paint(&canvas);
  };
  auto paint = [&] { paintWith(true); };
  auto paintBare = [&] { paintWith(false); };
  paint();
  const std::vector<RECT> pixels = TickPixels(bitmap);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(kTick));
  TRoundTimes ours, bare, floor;
  // Interleaved, so that every side meets the same load.
  for (int round = 0; round < kRounds; ++round) {
    ours.Run(paint);
    bare.Run(paintBare);
    floor.Run([&] {
      HDC dc = bitmap.Canvas()->Handle();
      for (const RECT& r : pixels) FillRect(dc, &r, brush);
    });
  }
  DeleteObject(brush);
  const double a = ours.WallMedian() * 1000, c = bare.WallMedian() * 1000, f = floor.WallMedian() * 1000;
  std::printf("%-32s %10.3f %10.3f %10.3f %10.3f %8zu\n", range.Name, a, c, a - c, f, pixels.size());
}

} // namespace

int main() {
  std::vector<TModuleStep> modules = LookAndFeelModules();
  for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
  for (const TModuleStep& step : EditorsExtModules()) modules.push_back(step);
  Startup(modules);
  {
    TFormPtr<TForm> form = MakeForm<TForm>();
    auto* bar = new TcxTrackBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(0, 0, 400, 50);
    bar->Properties()->SetTickColor(kTick);
    const TRange ranges[] = {
        {"0..100, every 10th", 0, 100, 10},
        {"0..100000, every value", 0, 100000, 1},
        {"0..1e9, every 2.5e8", 0, 1000000000, 250000000},
        {"the 32-bit range, every value", INT32_MIN, INT32_MAX, 1},
    };
    std::printf("track bar painting, a 400-pixel bar: median of %d rounds, machine load %s\n", kRounds,
                LoadAverage().c_str());
    std::printf("%-32s %10s %10s %10s %10s %8s\n", "range", "bar ms", "no ticks", "ticks ms", "floor ms",
                "pixels");
    for (const TRange& range : ranges) Measure(bar, range);
  }
  Shutdown();
  return 0;
}
