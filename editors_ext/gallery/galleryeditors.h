// What the gallery's editor makers share: the look a column shows and the
// cell an editor is made in.
#pragma once

#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/forms.h"
#include "platform/graphics/geometry.h"

namespace tarnel::editors { class TcxCustomEdit; }

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

struct TGalleryLook {
  const char* Name;
  TcxLookAndFeelKind Kind;
  bool Native;
};

// Where one editor goes: on the form, in a look, at the cell's top left
// and at most the cell's width wide.
struct TGalleryCell {
  TForm* Form;
  const TGalleryLook& Look;
  TRect Bounds;
};

// Gives a look-and-feel the cell's look.
void SetGalleryLook(TcxLookAndFeel* lookAndFeel, const TGalleryLook& look);
// Puts an editor on the form at the cell's top left, w wide and h high, in
// the cell's look.
void PlaceGalleryEdit(TcxCustomEdit* edit, const TGalleryCell& cell, int width, int height);

// Each maker makes its editor in the cell and answers the height it took.
#define GALLERY_EDITOR(name, title) int Make##name(const TGalleryCell& cell);
#include "editors_ext/gallery/galleryeditors.def"
#undef GALLERY_EDITOR
