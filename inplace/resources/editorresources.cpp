// The extended editors' shared resources.
#include "inplace/resources/editorresources.h"

#include <array>
#include <memory>

#include "inplace/drawing/checkglyph.h"
#include "inplace/formats/datetext.h"
#include "inplace/styles/checkeditstyle.h"
#include "platform/classes/lists.h"
#include "platform/controls/cursorresource.h"
#include "platform/controls/screen.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// The pointers with an owner type are freed on reset. PopupForms is a bare pointer because
// dxPopupFormList hands out a reference to it, through which callers can store a list.
struct TResources {
  std::string InvalidDate;
  std::array<TdxToolCommandText, dxToolCommand::Count> Commands;
  std::unique_ptr<TCustomImageList> ToolImages;
  std::unique_ptr<TCanvas> Canvas;
  std::unique_ptr<TCustomImageList> BlobImages;
  std::array<std::string, dxBlobPanelButton::Count> PanelCaptions;
  TList* PopupForms = nullptr;
};

// Built at the first call, so an accessor used before start-up finds empty strings and null
// pointers.
TResources& Resources() {
  static TResources resources;
  return resources;
}

// In the order of dxToolCommand from Cut to Save, since the command index picks the name.
constexpr const wchar_t* kToolGlyphs[] = {L"DXTOOL_CUT",    L"DXTOOL_COPY", L"DXTOOL_PASTE",
                                          L"DXTOOL_DELETE", L"DXTOOL_LOAD", L"DXTOOL_SAVE"};
constexpr const wchar_t* kBlobImages[] = {L"DXINPLACE_BLOB_NULL", L"DXINPLACE_BLOB", L"DXINPLACE_MEMO_NULL",
                                          L"DXINPLACE_MEMO",      L"DXINPLACE_PICT_NULL", L"DXINPLACE_PICT",
                                          L"DXINPLACE_OLE_NULL",  L"DXINPLACE_OLE"};

// For seven commands an index of 7 gives "tool command 7 is out of range 0..6".
void CheckIndex(const char* what, int index, int count) {
  if (index < 0 || index >= count)
    throw ERangeError(std::string(what) + " " + std::to_string(index) + " is out of range 0.." +
                      std::to_string(count - 1));
}

// A step that fails passes null on to the next, so a missing cursor gives nullptr, whereas a
// missing bitmap in LoadGlyph throws.
HCURSOR LoadHandCursor() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, L"DX_HANDPOINT", L"DXCURSORFILE");
  HGLOBAL handle = info ? LoadResource(module, info) : nullptr;
  const void* data = handle ? LockResource(handle) : nullptr;
  return data ? CreateCursorFromFileData(data, SizeofResource(module, info)) : nullptr;
}

std::unique_ptr<TBitmap> LoadGlyph(const wchar_t* name) {
  auto bitmap = std::make_unique<TBitmap>();
  HBITMAP handle = LoadBitmapW(GetModuleHandleW(nullptr), name);
  if (!handle) throw EResNotFound("bitmap resource " + WideToUtf8(std::wstring_view(name)) + " not found");
  bitmap->SetHandle(handle);
  return bitmap;
}

// An image list sized by its first picture, every picture added masked.
std::unique_ptr<TCustomImageList> LoadImages(const wchar_t* const* names, size_t count, TColor mask) {
  auto list = std::make_unique<TImageList>(nullptr);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<TBitmap> bitmap = LoadGlyph(names[i]);
    // The first picture sets the cell size, which has to be known before anything is added.
    if (i == 0) {
      list->SetWidth(bitmap->Width());
      list->SetHeight(bitmap->Height());
    }
    list->AddMasked(bitmap.get(), mask);
  }
  return list;
}
} // namespace

const std::string& dxInvalidDateText() { return Resources().InvalidDate; }

const TdxToolCommandText& dxToolCommandText(int index) {
  CheckIndex("tool command", index, dxToolCommand::Count);
  return Resources().Commands[static_cast<size_t>(index)];
}

const wchar_t* dxToolGlyphName(int index) {
  // The limit is Custom and not Count, because the custom command has no bitmap and kToolGlyphs
  // ends before it.
  CheckIndex("tool glyph", index, dxToolCommand::Custom);
  return kToolGlyphs[index];
}

// The caller gets a plain pointer and does not own the list; it is valid until the images are
// loaded again or released.
TCustomImageList* dxMenuToolImages() { return Resources().ToolImages.get(); }
TCustomImageList* dxBlobImages() { return Resources().BlobImages.get(); }
TCanvas* dxSharedCanvas() { return Resources().Canvas.get(); }

const std::string& dxBlobPanelCaption(int index) {
  CheckIndex("blob panel button", index, dxBlobPanelButton::Count);
  return Resources().PanelCaptions[static_cast<size_t>(index)];
}

TList*& dxPopupFormList() { return Resources().PopupForms; }

// The new list is complete before it replaces the old one, so a missing bitmap leaves the old list
// in place.
void dxLoadToolImages() { Resources().ToolImages = LoadImages(kToolGlyphs, std::size(kToolGlyphs), clDefault); }

void dxLoadBlobImages() { Resources().BlobImages = LoadImages(kBlobImages, std::size(kBlobImages), clOlive); }

void dxInitializeEditorResources() {
  TResources& r = Resources();
  dxLoadCheckBoxSize();
  // The screen object may not exist, here or at shut-down, so both places test for it.
  if (Screen) Screen->SetCursors(crdxHandPoint, LoadHandCursor());
  r.InvalidDate = LoadStr(38927);
  dxLoadToolImages();
  // Captions and hints lie in two runs of six strings: command 0 takes 38914 and 38920, command 5
  // takes 38919 and 38925.
  for (int i = 0; i < dxToolCommand::Custom; ++i)
    r.Commands[static_cast<size_t>(i)] = TdxToolCommandText{LoadStr(38914 + i), LoadStr(38920 + i)};
  r.Commands[dxToolCommand::Custom] = TdxToolCommandText{};
  r.Canvas = std::make_unique<TCanvas>();
  dxLoadBlobImages();
  for (int i = 0; i < dxBlobPanelButton::Count; ++i) r.PanelCaptions[static_cast<size_t>(i)] = LoadStr(38905 + i);
  dxCreateCheckEditStyleController();
  dxLoadDateKeywords();
}

// The static object itself lives until the program ends, so its contents are dropped here by hand,
// and a later start-up can fill it again.
void dxFinalizeEditorResources() {
  TResources& r = Resources();
  dxFreeCheckEditStyleController();
  r.Canvas.reset();
  r.ToolImages.reset();
  r.BlobImages.reset();
  // If no popup form ever ran the pointer is null and the delete does nothing. Clearing it
  // afterwards prevents a second delete.
  delete r.PopupForms;
  r.PopupForms = nullptr;
  if (Screen) Screen->SetCursors(crdxHandPoint, nullptr);
  dxFreeDateKeywords();
  r.Commands = {};
  r.PanelCaptions = {};
  r.InvalidDate.clear();
}

}  // namespace tarnel::inplace
