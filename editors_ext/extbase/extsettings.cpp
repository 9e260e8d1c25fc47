// What the label's and the bars' settings and controls share.
#include "editors_ext/extbase/extsettings.h"

#include <memory>

#include "editors/core/customedit.h"
#include "editors/dropdown/dropdownproperties.h"
#include "editors/styles/editbuttons.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Creates and replaces picture settings, chooses button kinds and capability bits, and prepares
// and measures display controls. cxSetSettingBitmap copies through cxSettingBitmap, so a picture
// made on either path reports its changes to the properties. The field owns the bitmap, but the
// handler holds a bare pointer, so the properties must outlive it.
TBitmap* cxSettingBitmap(TcxCustomEditProperties* properties, std::unique_ptr<TBitmap>& field) {
  if (!field) {
    field = std::make_unique<TBitmap>();
    field->OnChange = [properties](TObject*) { properties->Changed(); };
  }
  return field.get();
}

void cxUpdateGlyphButtonKind(TcxCustomDropDownEditProperties* properties, int glyphIndex) {
  TcxEditButtons* buttons = properties->Buttons();
  // Only the upper end is checked; the index must not be negative.
  if (glyphIndex >= buttons->Count()) return;
  TBitmap* glyph = properties->IsButtonGlyphStored() ? properties->ButtonGlyph() : nullptr;
  TcxEditButtonKind kind = glyphIndex == 1 ? bkEllipsis : bkDown;
  if (glyph && !glyph->Empty()) kind = bkGlyph;
  buttons->Items(glyphIndex)->SetKind(kind);
}

TcxEditCapabilities cxPictureComboCapabilities(const TcxCustomEditProperties* properties, bool showDescriptions) {
  // The fixed bits add up to 204, and showing descriptions makes it 236 before the button bit.
  TcxEditCapabilities capabilities = 4 | 8 | 64 | 128;
  if (properties->Buttons()->Count() > 0) capabilities |= cxEditCapabilityButtons;
  if (showDescriptions) capabilities |= 32;
  return capabilities;
}

void cxSetSettingBitmap(TcxCustomEditProperties* properties, std::unique_ptr<TBitmap>& field, TBitmap* value) {
  // Assigning the field's own bitmap skips the copy but still reports a change. After a null, the
  // next read makes a new empty picture.
  if (!value)
    field.reset();
  else if (value != field.get())
    cxSettingBitmap(properties, field)->Assign(value);
  properties->Changed();
}

void cxSetDisplayControlStyle(TcxCustomEdit* edit) {
  TControlStyle style = edit->ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csCaptureMouse);
  style.Exclude(csClickEvents);
  style.Exclude(csDoubleClicks);
  edit->SetControlStyle(style);
  // An in-place editor keeps its own colour.
  edit->SetParentColor(!edit->IsInplace());
}

int cxAutoSizeHeight(TcxCustomEdit* edit) {
  std::unique_ptr<TcxCustomEditViewData> viewData(edit->CreateViewData());
  TcxEditSizeProperties sizeProperties;
  edit->GetSizeProperties(sizeProperties);
  TcxScreenCanvas canvas;
  int height = viewData->GetEditSize(&canvas, Null(), sizeProperties).cy;
  // Zero counts as a valid height; a text height of 13 would give 21 here.
  if (height < 0) {
    canvas.SetFont(edit->Style()->Font());
    height = canvas.TextHeight("Wg") + 8;
  }
  return height;
}

}  // namespace tarnel::editors_ext
