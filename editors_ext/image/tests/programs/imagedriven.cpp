// A window for driving the image editor and two blob editors (a memo and a
// picture) with real input through the system clipboard. After every
// change it writes the pictures' sizes, the clipboard, the focus, whether
// a menu or a popup is open, the memo blob's value and where things are on
// the screen.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/blobedit/blobedit.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/image/image.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/win32.h"
#include "editors_ext/image/picturevalue.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Shows one form with an image editor and two blob editors and reports their state as text to a
// driver outside the program. The constructor builds the editors and starts a timer; each tick
// calls WriteState, which reads everything afresh, puts together lines of the form name=value and
// passes them to FState in one write. The state is polled, so a change shows up at the next tick
// and not at once.
std::string SizeOf(TPicture* picture) {
  // Emptiness is tested first, so a missing picture reads "none" and the 40 by 30 start picture
  // "40x30".
  if (cxIsPictureEmpty(picture)) return "none";
  return std::to_string(picture->Width()) + "x" + std::to_string(picture->Height());
}

class TImageDrivenForm : public TForm {
public:
  explicit TImageDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    // Both loads are paired with the frees in the destructor, which run in the reverse order.
    cxLoadImageMenuImages();
    cxLoadBlobImages();
    SetCaption("Image driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 420, 300);
    Image = new TcxImage(this);
    Image->SetParent(this);
    Image->SetBounds(10, 10, 180, 140);
    // Del clears the picture (the editors' clear key).
    Image->Properties()->SetClearKey(ShortCut(VK_DELETE, {}));
    // This bitmap lives only until the constructor ends; the editor's picture needs its own copy
    // of it.
    TBitmap red;
    red.SetSize(40, 30);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect({0, 0, 40, 30});
    Image->Picture()->SetGraphic(&red);
    MemoBlob = new TcxCustomBlobEdit(this);
    MemoBlob->SetParent(this);
    MemoBlob->SetBounds(210, 10, 180, 21);
    MemoBlob->Properties()->SetBlobEditKind(bekMemo);
    MemoBlob->Properties()->SetBlobPaintStyle(bpsText);
    MemoBlob->SetEditValue(Variant("first"));
    PictBlob = new TcxCustomBlobEdit(this);
    PictBlob->SetParent(this);
    PictBlob->SetBounds(210, 50, 180, 21);
    PictBlob->Properties()->SetBlobEditKind(bekPict);
    // The form owns the timer, so the captured this stays valid for as long as the timer can fire.
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }
  ~TImageDrivenForm() override {
    cxFreeBlobImages();
    cxFreeImageMenuImages();
  }

  // The popupimage and memook lines are written only while their controls exist, so a reader must
  // cope with their absence.
  void WriteState() {
    std::string state;
    state += "image=" + SizeOf(Image->Picture()) + "\n";
    state += "clipboard=" + std::string(Clipboard()->HasFormat(CF_BITMAP) ? "1" : "0") + "\n";
    state += "imagefocused=" + std::string(Image->Focused() ? "1" : "0") + "\n";
    // #32768 is the window class of Win32 menus. The search covers the top-level windows of the
    // whole desktop, so another program's menu can count too.
    HWND menu = FindWindowW(L"#32768", nullptr);
    state += "menu=" + std::string(menu && IsWindowVisible(menu) ? "1" : "0") + "\n";
    state += "memoopen=" + std::string(MemoBlob->HasPopupWindow() ? "1" : "0") + "\n";
    state += "memovalue=" + VarToStr(MemoBlob->EditValue()) + "\n";
    state += "pictopen=" + std::string(PictBlob->HasPopupWindow() ? "1" : "0") + "\n";
    // The blob's value is decoded into a fresh picture on each tick. If the bytes are refused, the
    // exception ends here, the picture stays empty and "none" is written, while the rest of the
    // state still goes out.
    TPicture pict;
    try {
      cxLoadPicture(&pict, nullptr, PictBlob->EditValue());
    } catch (const std::exception&) {
    }
    state += "pictvalue=" + SizeOf(&pict) + "\n";
    // The cast also gives null when there is no popup editor.
    if (auto* image = dynamic_cast<TcxPopupImage*>(PictBlob->PopupEditor()))
      state += "popupimage=" + SizeOf(image->Picture()) + "\n";
    // The middle of the image editor, which is 180 by 140.
    state += "imagepoint=" + ScreenPoint(Image, {90, 70}) + "\n";
    state += "memopoint=" + ScreenPoint(MemoBlob, {60, 10}) + "\n";
    state += "pictpoint=" + ScreenPoint(PictBlob, {60, 10}) + "\n";
    if (TcxButton* ok = MemoBlob->OKButton())
      state += "memook=" + ScreenPoint(ok, {ok->Width() / 2, ok->Height() / 2}) + "\n";
    FState.Write(state);
  }

  TcxImage* Image = nullptr;
  TcxCustomBlobEdit* MemoBlob = nullptr;
  TcxCustomBlobEdit* PictBlob = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

// The form is made by a factory, since its constructor needs the state file name that
// RunDrivenForm passes in.
int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "imagedriven",
                       [](const std::string& stateFile) { return std::make_unique<TImageDrivenForm>(stateFile); });
}
