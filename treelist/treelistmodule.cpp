// The tree list's step of the start-up table: the column classes forms may
// stream, the panning cursors, and the indicator images, drawn here rather than loaded, in the
// order the indicator hook numbers them (arrow, edit, insert, multi-dot,
// multi-arrow), white as their mask.
#include "treelist/treelistmodule.h"

#include <memory>

#include "bars/barsmodule.h"
#include "inplace/inplacemodule.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "treelist/columnclasses/columnregistry.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/dragging/dragcursors.h"
#include "treelist/focus/panning.h"
#include "treelist/painting/indicatorimages.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Empty until InitializeTreeList fills it and again after FinalizeTreeList resets it.
std::unique_ptr<TImageList> gIndicatorImages;

// Side of the square images in pixels. Every row string in kGlyphs needs at least this many
// characters, because the drawing loop reads indexes 0 to 10 without looking for the terminator.
constexpr int kSize = 11;

// Each glyph is rows of a small picture: '#' black, anything else white.
constexpr const char* kGlyphs[5][kSize] = {
    {"           ", "   #       ", "   ##      ", "   ###     ", "   ####    ", "   #####   ", "   ####    ",
     "   ###     ", "   ##      ", "   #       ", "           "},
    {"           ", "      ##   ", "     #  #  ", "    # ##   ", "   # ##    ", "  # ##     ", " # ##      ",
     " ###       ", " ##        ", "           ", "           "},
    {"           ", "     #     ", "  #  #  #  ", "   # # #   ", "    ###    ", " ######### ", "    ###    ",
     "   # # #   ", "  #  #  #  ", "     #     ", "           "},
    {"           ", "           ", "           ", "           ", "    ##     ", "    ##     ", "           ",
     "           ", "           ", "           ", "           "},
    {"           ", "#  #       ", "#  ##      ", "#  ###     ", "#  ####    ", "#  #####   ", "#  ####    ",
     "#  ###     ", "#  ##      ", "#  #       ", "           "},
};

void InitializeTreeList() {
  RegisterClasses({&TdxTreeListColumn::StaticClass(), &TdxTreeListMaskColumn::StaticClass()});
  dxRegisterTreeListColumnClasses();
  dxRegisterPanningCursors();
  dxRegisterDragCursors();
  gIndicatorImages = std::make_unique<TImageList>(nullptr, kSize, kSize);
  // Images are added in array order, so a glyph's place in kGlyphs becomes its image index: arrow
  // 0, multi-arrow 4. Reordering the rows would change which picture each indicator shows.
  for (const auto& glyph : kGlyphs) {
    TBitmap bitmap;
    bitmap.SetSize(kSize, kSize);
    // The row comes first in the lookup: glyph[1][3] of the arrow is '#', so the pixel at x 3, y 1
    // turns black.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) bitmap.Canvas()->SetPixels(x, y, glyph[y][x] == '#' ? clBlack : clWhite);
    // White serves as both background and mask colour, leaving just the black pixels visible.
    gIndicatorImages->AddMasked(&bitmap, clWhite);
  }
}

// Cursors go in reverse order of registration, then the images, then the column classes, with the
// two base registrations last.
void FinalizeTreeList() {
  dxUnregisterDragCursors();
  dxUnregisterPanningCursors();
  gIndicatorImages.reset();
  dxUnregisterTreeListColumnClasses();
  UnRegisterClass(&TdxTreeListMaskColumn::StaticClass());
  UnRegisterClass(&TdxTreeListColumn::StaticClass());
}
} // namespace

// The module keeps ownership. The result is null outside the span between start and finish, and a
// pointer kept past FinalizeTreeList dangles.
TCustomImageList* dxTreeListIndicatorImages() { return gIndicatorImages.get(); }

// Calling this runs no start-up work; it hands out the same step object each time, built on the
// first call.
const TModuleStep& TreeListModule() {
  static const TModuleStep step{"tree list", InitializeTreeList, FinalizeTreeList};
  return step;
}

// List order is start order, so a new step belongs after those it depends on.
std::vector<TModuleStep> TreeListProgramModules() {
  return {LookAndFeelThemesModule(), LookAndFeelClassesModule(), LookAndFeelPaintersModule(),
          LookAndFeelControlsModule(), LookAndFeelContainerModule(), StatusBarModule(), BarsModule(),
          LookAndFeelStylesModule(), InplaceModule(), TreeListModule()};
}

}  // namespace tarnel::treelist
