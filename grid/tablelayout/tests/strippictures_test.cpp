// The header and the group-by box kept as pixels: a paint that copies them
// gives what painting them gives, whatever changed since they were kept.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "grid/tablelayout/tablepainter.h"
#include "grid/tableparts/columnheaders.h"
#include "lookandfeel/styles/styles.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"

namespace {

class TableStripPictures : public TableLayoutTest {
public:
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetGroupByBox(true);
    // A look whose filter buttons show their hot state.
    Grid->LookAndFeel()->SetKind(lfUltraFlat);
    Grid->LookAndFeel()->SetNativeStyle(false);
    Relayout();
  }
  TcxGridStripPictures& Pictures() { return static_cast<TcxGridTablePainter*>(View->Painter())->StripPictures(); }
  std::vector<uint32_t> Render(TPixelFormat format = pf32bit) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(View->GetSite()->Width(), View->GetSite()->Height());
    View->GetSite()->PaintTo(bitmap.Canvas(), 0, 0);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(static_cast<uint32_t>(bitmap.Canvas()->Pixels(x, y)));
    return pixels;
  }
  TcxGridColumnHeaderAreaViewInfo* FilterButton(int column) {
    TcxGridColumnHeaderAreaViewInfo* button = Info()->HeaderViewInfo()->Items(column)->FindArea(
        &TcxGridColumnHeaderFilterButtonViewInfo::StaticClass());
    EXPECT_NE(button, nullptr);
    return button;
  }
  // What the site shows when every strip is painted.
  std::vector<uint32_t> RenderPainted() {
    Pictures().Clear();
    return Render();
  }
};

}  // namespace

TEST_F(TableStripPictures, AKeptStripIsCopiedOnlyWhileItWouldPaintTheSame) {
  const std::vector<uint32_t> first = RenderPainted();
  // The header and the box were kept: painting again copies both.
  const int copied = Pictures().CopiedCount();
  EXPECT_EQ(Render(), first);
  EXPECT_EQ(Pictures().CopiedCount(), copied + 2);

  TcxStyle* style = new TcxStyle(Form.get());
  style->SetColor(clAqua);
  struct TCase {
    const char* name;
    std::function<void()> change;
    bool relayout = true;  // a state shows without a new layout, which would reset it
  };
  const TCase cases[] = {
      {"a filter button turns hot", [&] { FilterButton(1)->SetState(gcsHot); }, false},
      {"the hot filter button turns normal", [&] { FilterButton(1)->SetState(gcsNormal); }, false},
      {"a caption changes", [&] { View->Columns(0)->SetCaption("Person"); }},
      {"a column is sorted", [&] { View->Columns(2)->SetSortOrder(soAscending); }},
      {"a header takes a style", [&] { View->Columns(1)->Styles()->SetHeader(style); }},
      {"the header's style changes its text colour", [&] { style->SetTextColor(clRed); }},
      {"a column is grouped", [&] { View->Columns(1)->SetGroupIndex(0); }},
      {"a column is widened", [&] { View->Columns(0)->SetWidth(120); }},
  };
  std::vector<uint32_t> before = Render();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    if (c.relayout) Relayout();
    const std::vector<uint32_t> shown = Render();
    // The change shows, and exactly as painting shows it.
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, RenderPainted());
    before = shown;
  }
}

TEST_F(TableStripPictures, StripsOnADeviceACopyWouldChangeArePaintedEachTime) {
  Render(pf16bit);
  const int copied = Pictures().CopiedCount();
  Render(pf16bit);
  EXPECT_EQ(Pictures().CopiedCount(), copied);
  // Pictures kept from a 32-bit bitmap are not copied onto a 24-bit one.
  Render();
  const std::vector<uint32_t> painted = Render(pf24bit);
  EXPECT_EQ(Pictures().CopiedCount(), copied);
  Pictures().Clear();
  EXPECT_EQ(Render(pf24bit), painted);
}

TEST_F(TableStripPictures, CustomDrawnHeadersAreNeverCopied) {
  int drawn = 0;
  View->OnCustomDrawColumnHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&) { ++drawn; };
  Render();
  Render();
  EXPECT_EQ(drawn, 2 * View->VisibleColumnCount());
}

TEST_F(TableStripPictures, StripsBesideTheIndicatorAreKeptToo) {
  // The indicator keeps its column out of the clip before the header
  // paints: the header is kept though the clip is no rectangle any more.
  View->OptionsView()->SetIndicator(true);
  Relayout();
  const std::vector<uint32_t> painted = RenderPainted();
  const int copied = Pictures().CopiedCount();
  EXPECT_EQ(Render(), painted);
  EXPECT_EQ(Pictures().CopiedCount(), copied + 2);
}

TEST_F(TableStripPictures, TheFooterIsPaintedEachTime) {
  View->OptionsView()->SetFooter(true);
  Relayout();
  RenderPainted();
  const int copied = Pictures().CopiedCount();
  Render();
  EXPECT_EQ(Pictures().CopiedCount(), copied + 2) << "the header and the group-by box only";
}
