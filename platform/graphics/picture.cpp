// Pictures and the graphic format tables.
#include "platform/graphics/picture.h"

#include <algorithm>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// The Win32 headers define this as a macro; here it is our method.
#undef RegisterClipboardFormat

namespace {
// Keeps two program-wide tables that map file extensions and clipboard formats to graphic classes,
// and implements the picture that holds one graphic of whichever class fits. Loading looks the
// class up, creates an empty graphic through NewGraphic, fills it and then swaps it in with
// ReplaceGraphic, so a failed load leaves the old graphic in place. ReplaceGraphic also ties the
// graphic's change and progress events to the picture's own. The tables start empty, so
// ResetGraphicFormats or the Register methods have to run before a lookup can succeed.
struct TFileFormat {
  std::string Extension;  // lower case, no dot
  std::string Description;
  TGraphicClass Class;
};

struct TClipboardFormat {
  unsigned Format;
  TGraphicClass Class;
};

// The order of Files matters: it is the order of the dialog filter, and the first entry of a class
// gives its default extension. PictureFormat stays 0 until ResetGraphicFormats registers it.
struct TGraphicFormats {
  std::vector<TFileFormat> Files;
  std::vector<TClipboardFormat> Clipboard;
  unsigned PictureFormat = 0;
};

// Built on the first call, so a registration made while other static objects are being set up
// still finds the tables ready.
TGraphicFormats& Formats() {
  static TGraphicFormats formats;
  return formats;
}

// Brings ".JPG", "JPG" and "jpg" to the same key, "jpg". Registration and lookup both pass through
// here and so agree.
std::string NormalExtension(std::string_view extension) {
  if (!extension.empty() && extension[0] == '.') extension.remove_prefix(1);
  return LowerCase(extension);
}

bool IsGraphicClass(TGraphicClass cls) { return cls && cls->InheritsFrom(&TGraphic::StaticClass()); }

void CheckGraphicClass(TGraphicClass cls) {
  if (!IsGraphicClass(cls))
    throw EInvalidGraphic((cls ? cls->ClassName() : std::string("nil")) + " is not a graphic class");
}

// Creates an empty graphic of a class known at run time, owned by the caller. The object stays in
// its first owner until the cast has succeeded, so a failure frees it.
std::unique_ptr<TGraphic> NewGraphic(TGraphicClass cls) {
  CheckGraphicClass(cls);
  std::unique_ptr<TObject> object(cls->NewInstance());
  auto* graphic = dynamic_cast<TGraphic*>(object.get());
  if (!graphic) throw EInvalidGraphic(cls->ClassName() + " is not a graphic class");
  object.release();
  return std::unique_ptr<TGraphic>(graphic);
}

} // namespace

// A format has at most one entry, because registering it again overwrites the class; nullptr means
// the format is unknown.
TGraphicClass GraphicClassOfClipboardFormat(unsigned format) {
  for (const TClipboardFormat& f : Formats().Clipboard)
    if (f.Format == format) return f.Class;
  return nullptr;
}

// --- Registrations ------------------------------------------------------------------

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicClass graphicClass) {
  CheckGraphicClass(graphicClass);
  std::string ext = NormalExtension(extension);
  if (ext.empty()) throw EInvalidGraphic("A picture file format needs an extension");
  auto& files = Formats().Files;
  // A known extension is overwritten where it stands, so the latest registration wins but keeps
  // its place in the filter.
  for (TFileFormat& f : files) {
    if (f.Extension == ext) {
      f.Description = description;
      f.Class = graphicClass;
      return;
    }
  }
  files.push_back({ext, description, graphicClass});
}

void TPicture::RegisterClipboardFormat(unsigned format, TGraphicClass graphicClass) {
  CheckGraphicClass(graphicClass);
  auto& clips = Formats().Clipboard;
  for (TClipboardFormat& f : clips) {
    if (f.Format == format) {
      f.Class = graphicClass;
      return;
    }
  }
  clips.push_back({format, graphicClass});
}

// Matches the exact class, so formats registered for its descendants stay.
void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass) {
  auto& f = Formats();
  std::erase_if(f.Files, [graphicClass](const TFileFormat& x) { return x.Class == graphicClass; });
  std::erase_if(f.Clipboard, [graphicClass](const TClipboardFormat& x) { return x.Class == graphicClass; });
}

bool TPicture::SupportsClipboardFormat(unsigned format) { return GraphicClassOfClipboardFormat(format) != nullptr; }

unsigned CF_PICTURE() { return Formats().PictureFormat; }

namespace {
// nullptr selects the whole table, and a class selects its descendants' formats too. The results
// point into the table and are valid just until the table next changes.
std::vector<const TFileFormat*> FormatsOf(TGraphicClass graphicClass) {
  std::vector<const TFileFormat*> result;
  for (const TFileFormat& f : Formats().Files)
    if (!graphicClass || f.Class->InheritsFrom(graphicClass)) result.push_back(&f);
  return result;
}
} // namespace

// Builds description and mask pairs separated by bars, as the Windows file dialogs expect. With
// the standard formats TMetafile gives "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles
// (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf". A single format gets no "All" entry, and no format gives
// an empty string.
std::string GraphicFilter(TGraphicClass graphicClass) {
  std::vector<const TFileFormat*> formats = FormatsOf(graphicClass);
  std::string filters, masks;
  for (const TFileFormat* f : formats) {
    std::string mask = "*." + f->Extension;
    if (!filters.empty()) filters += '|';
    filters += f->Description + " (" + mask + ")|" + mask;
    if (!masks.empty()) masks += ';';
    masks += mask;
  }
  if (formats.size() > 1) return "All (" + masks + ")|" + masks + "|" + filters;
  return filters;
}

// Wants the exact class, unlike GraphicFilter, and returns its first entry: "jpg" for TJPEGImage,
// since that is registered before "jpeg". A class without an entry gives an empty string.
std::string GraphicExtension(TGraphicClass graphicClass) {
  for (const TFileFormat& f : Formats().Files)
    if (f.Class == graphicClass) return f.Extension;
  return {};
}

std::string GraphicFileMask(TGraphicClass graphicClass) {
  std::string masks;
  for (const TFileFormat* f : FormatsOf(graphicClass)) {
    if (!masks.empty()) masks += ';';
    masks += "*." + f->Extension;
  }
  return masks;
}

// An empty extension finds nothing, because RegisterFileFormat refuses to store one.
TGraphicClass GraphicClassOfExtension(const std::string& extension) {
  std::string ext = NormalExtension(extension);
  for (const TFileFormat& f : Formats().Files)
    if (f.Extension == ext) return f.Class;
  return nullptr;
}

// ReadData uses this to turn a stored name into a class. The clipboard table is searched as well,
// so a class registered there alone can still be read back.
TGraphicClass FindGraphicClass(const std::string& className) {
  for (const TFileFormat& f : Formats().Files)
    if (f.Class->ClassNameIs(className)) return f.Class;
  for (const TClipboardFormat& f : Formats().Clipboard)
    if (f.Class->ClassNameIs(className)) return f.Class;
  return nullptr;
}

void ClearGraphicFormats() {
  Formats().Files.clear();
  Formats().Clipboard.clear();
}

// Drops custom registrations along with the standard ones before filling the tables again. "emf"
// comes before "wmf" so that it is the default extension of TMetafile.
void ResetGraphicFormats() {
  ClearGraphicFormats();
  TPicture::RegisterFileFormat("bmp", "Bitmaps", &TBitmap::StaticClass());
  TPicture::RegisterFileFormat("ico", "Icons", &TIcon::StaticClass());
  TPicture::RegisterFileFormat("emf", "Enhanced Metafiles", &TMetafile::StaticClass());
  TPicture::RegisterFileFormat("wmf", "Metafiles", &TMetafile::StaticClass());
  TPicture::RegisterFileFormat("jpg", "JPEG Image File", &TJPEGImage::StaticClass());
  TPicture::RegisterFileFormat("jpeg", "JPEG Image File", &TJPEGImage::StaticClass());
  TPicture::RegisterClipboardFormat(CF_BITMAP, &TBitmap::StaticClass());
  TPicture::RegisterClipboardFormat(CF_ENHMETAFILE, &TMetafile::StaticClass());
  // ClearGraphicFormats leaves the number alone, so a later reset reuses it. A result of 0 means
  // Windows refused the registration.
  if (!Formats().PictureFormat) {
    Formats().PictureFormat = RegisterClipboardFormatW(L"Tarnel Picture");
    if (!Formats().PictureFormat) RaiseLastOSError("RegisterClipboardFormatW 'Tarnel Picture'");
  }
}

// --- TPicture ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TPicture)

TPicture::TPicture() = default;

// The handlers capture this picture and the graphic is freed after this body, so they are cut
// first and cannot call into a half-destroyed picture.
TPicture::~TPicture() {
  if (FGraphic) {
    FGraphic->OnChange = nullptr;
    FGraphic->OnProgress = nullptr;
  }
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Takes ownership of graphic; nullptr empties the picture. The old graphic is cut off from the
// picture first but lives until the function returns, so it still exists while the OnChange
// listeners run.
void TPicture::ReplaceGraphic(std::unique_ptr<TGraphic> graphic) {
  std::unique_ptr<TGraphic> old = std::move(FGraphic);
  if (old) {
    old->OnChange = nullptr;
    old->OnProgress = nullptr;
  }
  FGraphic = std::move(graphic);
  if (FGraphic) {
    FGraphic->OnChange = [this](TObject*) { Changed(); };
    // Looks at the picture's OnProgress at the time of each report, so a handler set or removed
    // later takes effect without rewiring.
    FGraphic->OnProgress = [this](TObject* sender, TProgressStage stage, uint8_t percent, bool redraw,
                                  const TRect& r, const std::string& msg) {
      if (OnProgress) OnProgress(sender, stage, percent, redraw, r, msg);
    };
  }
  Changed();
}

// Stores a copy of the same class, and the caller keeps value. The copy is finished before the
// swap, so an exception from Assign leaves the picture as it was. Passing the picture's own
// graphic changes nothing.
void TPicture::SetGraphic(TGraphic* value) {
  if (value == FGraphic.get()) return;
  if (!value) {
    ReplaceGraphic(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> copy = NewGraphic(value->ClassType());
  copy->Assign(value);
  ReplaceGraphic(std::move(copy));
}

// Returns the held graphic if it is a T; otherwise discards it and puts an empty T in its place.
// Asking a picture that holds an icon for its Bitmap therefore loses the icon and fires OnChange.
template <class T>
T* TPicture::GraphicAs() {
  if (auto* graphic = dynamic_cast<T*>(FGraphic.get())) return graphic;
  ReplaceGraphic(std::make_unique<T>());
  return static_cast<T*>(FGraphic.get());
}

TBitmap* TPicture::Bitmap() { return GraphicAs<TBitmap>(); }
TIcon* TPicture::Icon() { return GraphicAs<TIcon>(); }
TMetafile* TPicture::Metafile() { return GraphicAs<TMetafile>(); }
void TPicture::SetBitmap(TBitmap* value) { SetGraphic(value); }
void TPicture::SetIcon(TIcon* value) { SetGraphic(value); }
void TPicture::SetMetafile(TMetafile* value) { SetGraphic(value); }

// Takes a graphic directly or the one inside another picture; an empty source picture empties this
// one.
void TPicture::Assign(TPersistent* source) {
  if (!source) {
    ReplaceGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
    if (picture != this) SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    inherited::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* dest) {
  if (FGraphic && dynamic_cast<TGraphic*>(dest)) {
    dest->Assign(FGraphic.get());
    return;
  }
  inherited::AssignTo(dest);
}

void TPicture::LoadFromFile(const std::string& fileName) {
  size_t dot = fileName.find_last_of('.');
  size_t slash = fileName.find_last_of("\\/");
  // A dot before the last slash belongs to a folder name: "v1.2/plan" has no extension, while
  // "v1.2/plan.bmp" gives "bmp".
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : fileName.substr(dot + 1);
  TGraphicClass cls = GraphicClassOfExtension(ext);
  if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ") of " + fileName);
  std::unique_ptr<TGraphic> graphic = NewGraphic(cls);
  // ReplaceGraphic connects the events after the load is over, so progress during the load needs
  // the handler set here.
  graphic->OnProgress = OnProgress;
  graphic->LoadFromFile(fileName);
  ReplaceGraphic(std::move(graphic));
}

// An empty picture creates no file and raises nothing.
void TPicture::SaveToFile(const std::string& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette) {
  TGraphicClass cls = GraphicClassOfClipboardFormat(format);
  if (!cls) throw EInvalidGraphic("Unsupported clipboard format " + std::to_string(format) + " for a picture");
  std::unique_ptr<TGraphic> graphic = NewGraphic(cls);
  graphic->LoadFromClipboardFormat(format, data, palette);
  ReplaceGraphic(std::move(graphic));
}

void TPicture::SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) {
  if (!FGraphic) throw EInvalidGraphicOperation("An empty picture cannot go to the clipboard");
  FGraphic->SaveToClipboardFormat(format, data, palette);
}

// Against an ancestor the data is written if the two differ. An empty picture whose ancestor has a
// graphic counts as different, so that WriteData can record the emptiness; two empty ones write
// nothing.
void TPicture::DefineProperties(TFiler& filer) {
  bool hasData;
  if (auto* ancestor = dynamic_cast<TPicture*>(filer.Ancestor())) {
    TGraphic* theirs = ancestor->Graphic();
    hasData = !FGraphic ? theirs != nullptr : !FGraphic->Equals(theirs);
  } else {
    hasData = FGraphic != nullptr;
  }
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, hasData);
}

// Reads what WriteData wrote: a length byte, the class name, then the graphic's own data. For the
// name TBitmap that is a 7 and seven letters. Length 0 means an empty picture, and nothing follows
// it.
void TPicture::ReadData(TStream& stream) {
  uint8_t length = 0;
  stream.ReadBuffer(&length, 1);
  std::string name(length, '\0');
  stream.ReadBuffer(name.data(), length);
  if (name.empty()) {
    ReplaceGraphic(nullptr);
    return;
  }
  TGraphicClass cls = FindGraphicClass(name);
  if (!cls) throw EInvalidGraphic("Unknown picture format " + name);
  std::unique_ptr<TGraphic> graphic = NewGraphic(cls);
  graphic->ReadData(stream);
  ReplaceGraphic(std::move(graphic));
}

void TPicture::WriteData(TStream& stream) {
  std::string name = FGraphic ? FGraphic->ClassName() : std::string();
  // The length has to fit in one byte, and this is checked before anything reaches the stream.
  if (name.size() > 255) throw EInvalidGraphic("Graphic class name too long: " + name);
  auto length = static_cast<uint8_t>(name.size());
  stream.WriteBuffer(&length, 1);
  stream.WriteBuffer(name.data(), length);
  if (FGraphic) FGraphic->WriteData(stream);
}
