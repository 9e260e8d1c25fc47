// The layout and painting routines of text and memo editors: content
// offsets and sizes, the text flags that let a cell show several rows, and
// the drawing of the frame, the selection and the cached text rows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

class TcxCustomEditViewData;
class TcxCustomTextEditViewData;
class TcxCustomTextEditViewInfo;
struct TcxEditSizeProperties;

// Horizontal (cx) and vertical (cy) offsets of the text from the client
// rectangle.
TSize cxGetTextEditContentOffsets(TcxCustomEditViewData* viewData);
// The size `text` needs with these text-out flags, within the width limit
// of sizeProperties (negative: none).
TSize cxGetTextEditContentSize(TcxCanvas* canvas, TcxCustomTextEditViewData* viewData, const std::string& text,
                               bool withOffsets, const TcxEditSizeProperties& sizeProperties, uint32_t textFlags);
// Sets the view info's text flags, turning to several rows when the text
// needs them and the paint options allow them.
void cxCalculateTextEditTextFlags(TcxCanvas* canvas, TcxCustomTextEditViewData* viewData,
                                  TcxCustomTextEditViewInfo* viewInfo);
void cxDrawTextEditText(TcxCanvas* canvas, TcxCustomTextEditViewInfo* viewInfo);
void cxDrawMemoText(TcxCanvas* canvas, TcxCustomTextEditViewInfo* viewInfo);
void cxDrawTextEdit(TcxCanvas* canvas, TcxCustomTextEditViewInfo* viewInfo);

}  // namespace tarnel::editors
