// Pictures: a holder of any graphic, which it loads from a file by the
// file's extension, from the clipboard by format, and from form text as
// the "Data" property (the graphic's class name, then its data). The
// process-wide tables of graphic file formats and clipboard formats live
// here too.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/graphic.h"

// The Win32 headers define this as a macro (...A/...W); here it names a
// method of TPicture.
#ifdef RegisterClipboardFormat
#undef RegisterClipboardFormat
#endif

class TBitmap;
class TIcon;
class TMetafile;
class TStream;

// Holds one graphic of any registered class, picking the class by file
// extension or clipboard format when loading; the Picture property of images
// and buttons. Setting a graphic stores a copy; the picture owns its graphic.
class TPicture : public TPersistent {
  DECLARE_CLASS(TPicture, TPersistent)
public:
  TPicture();
  ~TPicture() override;
  TPicture(const TPicture&) = delete;

  // Copies a picture or a graphic (nullptr empties the picture).
  void Assign(TPersistent* source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of `value` (a new graphic of its class); nullptr empties.
  void SetGraphic(TGraphic* value);
  // The graphic as that class; when it is something else (or nothing) it
  // is replaced by an empty one of that class first.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* value);
  TIcon* Icon();
  void SetIcon(TIcon* value);
  TMetafile* Metafile();
  void SetMetafile(TMetafile* value);
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // By the extension's registered class; raises EInvalidGraphic "Unknown
  // picture file extension (.xyz)" for an unregistered one.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);
  void LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette);
  void SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette);

  // "Data": the graphic's class name as a short string, then its data.
  void DefineProperties(TFiler& filer) override;
  void ReadData(TStream& stream);
  void WriteData(TStream& stream);

  TNotifyEvent OnChange;
  // The graphic's progress, passed on with the graphic as Sender.
  TProgressEvent OnProgress;

  // --- Process-wide registrations ----------------------------------------------------
  // A file extension (without the dot, any case) read by `graphicClass`;
  // an extension registered again takes the new class.
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 TGraphicClass graphicClass);
  static void RegisterClipboardFormat(unsigned format, TGraphicClass graphicClass);
  // Forgets every file and clipboard format of the class.
  static void UnregisterGraphicClass(TGraphicClass graphicClass);
  static bool SupportsClipboardFormat(unsigned format);

protected:
  void AssignTo(TPersistent* dest) override;
  virtual void Changed();

private:
  void ReplaceGraphic(std::unique_ptr<TGraphic> graphic);
  template <class T> T* GraphicAs();

  std::unique_ptr<TGraphic> FGraphic;
};

// The picture clipboard format, present whenever any registered picture
// format is on the clipboard (see TClipboard::HasFormat).
unsigned CF_PICTURE();

// Open and save dialog filter texts: "All (*.bmp;*.ico)|*.bmp;*.ico|
// Bitmaps (*.bmp)|*.bmp|..." for every registered format of `graphicClass`
// and its descendants (all formats when nullptr).
std::string GraphicFilter(TGraphicClass graphicClass);
// The first registered extension of the class ("bmp"), empty when none.
std::string GraphicExtension(TGraphicClass graphicClass);
// "*.bmp;*.ico": the masks of the class's extensions.
std::string GraphicFileMask(TGraphicClass graphicClass);
// The class registered for a file extension (no dot), nullptr when none.
TGraphicClass GraphicClassOfExtension(const std::string& extension);
// The class registered for a clipboard format, nullptr when none.
TGraphicClass GraphicClassOfClipboardFormat(unsigned format);
// A registered graphic class by class name (any case), nullptr when none.
TGraphicClass FindGraphicClass(const std::string& className);

// Restores the standard registrations (bmp, ico, emf, wmf; the bitmap and
// metafile clipboard formats): start-up and tests.
void ResetGraphicFormats();
void ClearGraphicFormats();
