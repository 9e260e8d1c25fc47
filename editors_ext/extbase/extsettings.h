// What the editors' settings and the label's and bars' controls share:
// storing a setting that notifies only on a real change, a picture
// setting made on first read, and the height an auto-sized bar takes.
#pragma once

#include <memory>

#include "editors/properties/editproperties.h"
#include "editors_ext/namespace.h"

class TBitmap;

namespace tarnel::editors {
class TcxCustomDropDownEditProperties;
class TcxCustomEdit;
}

namespace tarnel::editors_ext {

// Stores `value` and calls Changed, unless the field holds it already.
template <class T>
void cxSetSetting(TcxCustomEditProperties* properties, T& field, const T& value) {
  if (field == value) return;
  field = value;
  properties->Changed();
}

// A picture setting, made empty on first read; a change of the picture is
// a change of the settings.
TBitmap* cxSettingBitmap(TcxCustomEditProperties* properties, std::unique_ptr<TBitmap>& field);
// Copies `value` into the picture setting (nullptr frees it) and calls
// Changed.
void cxSetSettingBitmap(TcxCustomEditProperties* properties, std::unique_ptr<TBitmap>& field, TBitmap* value);

// Assign of a settings class: a source of class P is copied inside one
// update, the base settings first, then `copy(source)`; any other source
// goes to the base Assign.
template <class P, class Copy>
void cxAssignSettings(TcxCustomEditProperties* target, TPersistent* source, Copy copy) {
  auto* from = dynamic_cast<P*>(source);
  if (!from) {
    target->TcxCustomEditProperties::Assign(source);
    return;
  }
  target->BeginUpdate();
  try {
    target->TcxCustomEditProperties::Assign(source);
    copy(*from);
  } catch (...) {
    target->EndUpdate(false);
    throw;
  }
  target->EndUpdate(true);
}

// The kind of the drop-down button at `glyphIndex`: bkGlyph while a glyph
// is set, else the ellipsis at index 1 and the arrow at index 0. Nothing
// for an index past the buttons.
void cxUpdateGlyphButtonKind(TcxCustomDropDownEditProperties* properties, int glyphIndex);

// The capabilities of a combo that draws a picture beside its item's
// description (the colour and the image combo): the text ones only while
// descriptions show, the buttons while there are any.
TcxEditCapabilities cxPictureComboCapabilities(const TcxCustomEditProperties* properties, bool showDescriptions);

// What the label and the bars do not take as a control: child controls,
// mouse capture, click and double-click events; a stand-alone one takes
// its parent's colour.
void cxSetDisplayControlStyle(TcxCustomEdit* edit);

// The height the editor's content needs for a Null value; the height of
// "Wg" in its font plus 8 when that comes out negative.
int cxAutoSizeHeight(TcxCustomEdit* edit);

}  // namespace tarnel::editors_ext
