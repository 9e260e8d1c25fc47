// A column's part of painting its cells in the look of their editor: the
// cell's place, colours, font and text over the editor's own settings.
#include "platform/graphics/colors.h"
#include "inplace/editors/textedit.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

void TdxTreeListColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  viewData->Enabled = true;
  viewData->Focused = false;
  viewData->Hot = cell.Hot;
  viewData->BorderColor = clNone;
  viewData->BorderStyle = xbsNone;
  TdxTreeListLook look = FOwnerControl ? FOwnerControl->LookAndFeel() : TdxTreeListLook::Standard;
  viewData->ButtonStyle = look == TdxTreeListLook::Flat        ? btsFlat
                          : look == TdxTreeListLook::UltraFlat ? btsHotFlat
                                                               : bts3D;
  viewData->ButtonsTransparent = false;
  viewData->Edges = dxAllEditEdges;
  viewData->Shadow = false;
  // The highlighted start of a search match is drawn over the painted cell
  // on the background the tree list sets into the device context.
  viewData->Transparent = cell.HighlightPass;
  viewData->KeepBkMode = cell.HighlightPass;
  viewData->TextOffsets = TRect{1, 0, 0, 0};
  viewData->ViewBounds = cell.ViewBounds;
  viewData->VertPlacement = cell.MultiLine ? 3 : static_cast<uint8_t>(FVertAlignment);
  viewData->Font = cell.Font;
  viewData->Brush = cell.Brush;
  viewData->BkColor = ColorToRGB(cell.BkColor);
  viewData->TextColor = ColorToRGB(cell.TextColor);
  viewData->Alignment = cell.Alignment;
  viewData->HasEditWindow = false;
  viewData->Value = Variant(cell.Text);
  viewData->ValueLength = cell.TextLength;
  viewData->MeasureOnly = false;
  if (auto* text = dynamic_cast<TdxTextEditViewData*>(viewData)) {
    text->CharCase = FCharCase;
    text->EndEllipsis = cell.EndEllipsis;
    text->PasswordChar = FPasswordChar;
  }
}

}  // namespace tarnel::treelist
