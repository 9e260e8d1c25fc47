// What the extended editors share for the life of the program: the hand
// cursor, date and time constants, the picture tool bar's images and
// commands, the blob images and panel captions, a canvas for off-screen
// drawing and the list of open popup forms. The library's start-up step
// builds them and its shut-down step releases them.
#pragma once

#include <string>

#include "platform/controls/control.h"
#include "platform/rtl/datetime.h"
#include "inplace/namespace.h"

class TCanvas;
class TCustomImageList;
class TList;

namespace tarnel::inplace {

// The hand cursor of links, in the screen's cursor list.
constexpr TCursor crdxHandPoint = -1140;

constexpr TDateTime dxOneSecond = 1.0 / 86400;
constexpr TDateTime dxOneMinute = 60.0 / 86400;
constexpr TDateTime dxOneHour = 3600.0 / 86400;
constexpr TDateTime dxMinTime = 0;
constexpr TDateTime dxMaxTime = 86399.0 / 86400;

// "Invalid Date".
const std::string& dxInvalidDateText();

// The picture tool bar's commands: cut, copy, paste, delete, load, save and
// the editor's own (custom) command, whose caption and hint stay empty
// until the editor gives its own.
namespace dxToolCommand {
enum Index { Cut, Copy, Paste, Delete, Load, Save, Custom, Count };
}
struct TdxToolCommandText {
  std::string Caption;
  std::string Hint;
};
const TdxToolCommandText& dxToolCommandText(int index);
// The bitmap resource of each command but the custom one.
const wchar_t* dxToolGlyphName(int index);

// The tool glyphs (one per command but the custom one) and the blob state
// images (blob, memo, picture, object; each empty, then filled); nullptr
// outside the library's start-up and shut-down.
TCustomImageList* dxMenuToolImages();
TCustomImageList* dxBlobImages();
void dxLoadToolImages();
void dxLoadBlobImages();

// A canvas with no device context of its own, lent to whoever draws
// off-screen (lock it, give it a DC, draw, clear the handle, unlock).
TCanvas* dxSharedCanvas();

// "&OK", "&Cancel", "&Close" of the blob popup's panel.
namespace dxBlobPanelButton {
enum Index { Ok, Cancel, Close, Count };
}
const std::string& dxBlobPanelCaption(int index);

// The open popup forms; nullptr until the first popup form runs.
TList*& dxPopupFormList();

// The start-up and shut-down of everything above, in their fixed orders.
void dxInitializeEditorResources();
void dxFinalizeEditorResources();

}  // namespace tarnel::inplace
