// The abstract graphic.
#include "platform/graphics/graphic.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/filereplace.h"
#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

// Supplies what graphics have in common on top of the stream methods that descendants implement.
// Files, the "Data" property and comparison all go through LoadFromStream and SaveToStream, so a
// descendant's format defines all three. Changes pass through Changed, which marks the graphic and
// then notifies. Shared image data is counted separately and frees itself.
IMPLEMENT_ENUM_INFO(TProgressStage, "psStarting", "psRunning", "psEnding")

// --- TSharedImage ------------------------------------------------------------------

IMPLEMENT_CLASS(TSharedImage)

TSharedImage::~TSharedImage() = default;

void TSharedImage::Release() {
  if (--FRefCount > 0) return;
  // Called before the delete because a virtual call from the base destructor would no longer reach
  // the descendant's version. The object is gone after Release, so a caller must not touch it
  // again.
  FreeHandle();
  delete this;
}

// --- TGraphic --------------------------------------------------------------------------

IMPLEMENT_CLASS(TGraphic)

TGraphic::TGraphic() = default;
TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TGraphic::SetModified(bool value) {
  // Setting goes through Changed and so fires OnChange even when the flag is already set; clearing
  // is silent.
  if (value) Changed();
  else FModified = false;
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                        const TRect& r, const std::string& msg) {
  if (OnProgress) OnProgress(sender, stage, percentDone, redrawNow, r, msg);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
  // Encoded whole before the file is touched: an encoder that fails half
  // way leaves the old file as it was.
  TStringStream stream;
  SaveToStream(stream);
  WriteFileReplacing(fileName, stream.DataString());
}

void TGraphic::LoadFromClipboardFormat(unsigned format, void*, HPALETTE) {
  throw EInvalidGraphic(ClassName() + " cannot be read from clipboard format " + std::to_string(format));
}

void TGraphic::SaveToClipboardFormat(unsigned&, void*&, HPALETTE&) {
  throw EInvalidGraphic("The clipboard does not take a " + ClassName());
}

bool TGraphic::Equals(TGraphic* other) {
  // The class must be identical, not merely related. Emptiness is settled next, so that an empty
  // graphic is never asked to save itself.
  if (!other || other->ClassType() != ClassType()) return false;
  if (Empty() || other->Empty()) return Empty() && other->Empty();
  TMemoryStream mine, theirs;
  SaveToStream(mine);
  other->SaveToStream(theirs);
  // The size test must come first: std::equal reads as many bytes from the second buffer as the
  // first one holds.
  return mine.Size() == theirs.Size() &&
         std::equal(static_cast<const char*>(mine.Memory()), static_cast<const char*>(mine.Memory()) + mine.Size(),
                    static_cast<const char*>(theirs.Memory()));
}

void TGraphic::DefineProperties(TFiler& filer) {
  bool hasData;
  // With an ancestor graphic, data counts as present only if it differs from the ancestor's; the
  // cast gives null for a missing ancestor or one of another kind, and then any non-empty graphic
  // has data.
  if (auto* ancestor = dynamic_cast<TGraphic*>(filer.Ancestor())) hasData = !Equals(ancestor);
  else hasData = !Empty();
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, hasData);
}

void TGraphic::ReadData(TStream& stream) { LoadFromStream(stream); }

void TGraphic::WriteData(TStream& stream) { SaveToStream(stream); }

void TGraphic::AssignTo(TPersistent* dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    // The graphic over a white ground, at its own size.
    bitmap->SetSize(0, 0);
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->SetSize(Width(), Height());
    bitmap->Canvas()->Draw(0, 0, this);
    return;
  }
  inherited::AssignTo(dest);
}
