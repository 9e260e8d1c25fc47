// Sample program: reads a small form from its form resource and renders it
// into a bitmap file, without any display, then says where the file is.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/controls/platformstartup.h"
#include "platform/win32.h"

namespace {

// A rectangle with a colour, a caption and a font, drawn by its parent.
class TSampleControl : public TComponent {
  DECLARE_CLASS(TSampleControl, TComponent)
public:
  using TComponent::TComponent;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TColor Color = clNone;
  std::string Caption;
  TFont* Font() const { return FFont.get(); }
  // Copies the settings into the control's own font; `value` stays with the caller.
  void SetFont(TFont* value) { FFont->Assign(value); }
  // Plain pointers, filled by SetParentComponent as children are attached. The order is also the
  // painting order, so later siblings cover earlier ones.
  std::vector<TSampleControl*> Children;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* value) override {
    // A parent of another class becomes null here; the control then joins no list and is not
    // painted.
    FParent = dynamic_cast<TSampleControl*>(value);
    if (FParent) FParent->Children.push_back(this);
  }
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (TSampleControl* c : Children) proc(c);
  }

  // Draws this control and its children with (x, y) as its top-left corner.
  virtual void Paint(TCanvas& canvas, int x, int y) {
    // Positions are relative to the parent: a label at (5,6) in a panel painted at (10,20) is
    // painted at (15,26).
    for (TSampleControl* c : Children) c->Paint(canvas, x + c->Left, y + c->Top);
  }

private:
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  TSampleControl* FParent = nullptr;
};

class TSamplePanel : public TSampleControl {
  DECLARE_CLASS(TSamplePanel, TSampleControl)
public:
  using TSampleControl::TSampleControl;
  void Paint(TCanvas& canvas, int x, int y) override {
    canvas.Brush()->SetColor(Color);
    canvas.FillRect(Rect(x, y, x + Width, y + Height));
    // FrameRect draws with the brush, so its colour changes between fill and frame. The children
    // come last, or the fill would cover them.
    canvas.Brush()->SetColor(clBtnShadow);
    canvas.FrameRect(Rect(x, y, x + Width, y + Height));
    TSampleControl::Paint(canvas, x, y);
  }
};

class TSampleLabel : public TSampleControl {
  DECLARE_CLASS(TSampleLabel, TSampleControl)
public:
  using TSampleControl::TSampleControl;
  void Paint(TCanvas& canvas, int x, int y) override {
    canvas.Font()->Assign(Font());
    // A clear brush keeps the parent's background behind the text. It is set back to solid
    // afterwards because the canvas is shared and the next panel fills with the same brush.
    canvas.Brush()->SetStyle(bsClear);
    TRect r = Rect(x, y, x + Width, y + Height);
    // DT_NOPREFIX draws an ampersand in the caption as it is instead of underlining the next
    // letter.
    canvas.DrawText(Caption, r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    canvas.Brush()->SetStyle(bsSolid);
  }
};

// The root: the form's client area.
class TSampleForm : public TSamplePanel {
  DECLARE_CLASS(TSampleForm, TSamplePanel)
public:
  using TSamplePanel::TSamplePanel;
  bool HasParent() const override { return false; }
};

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TSampleControl) {
  // The defaults must match the member initialisers: a value equal to its default may be left out
  // of a stored form, and the field then keeps what the constructor gave it.
  p.Property("Left", &TSampleControl::Left).Default(0);
  p.Property("Top", &TSampleControl::Top).Default(0);
  p.Property("Width", &TSampleControl::Width).Default(0);
  p.Property("Height", &TSampleControl::Height).Default(0);
  p.Property("Color", &TSampleControl::Color).Default(clNone).Idents(ColorIdentifiers());
  p.Property("Caption", &TSampleControl::Caption);
  p.Property("Font", &TSampleControl::Font, &TSampleControl::SetFont);
}
IMPLEMENT_CLASS(TSamplePanel)
IMPLEMENT_CLASS(TSampleLabel)
IMPLEMENT_CLASS(TSampleForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    Startup();
    // The form resource names its classes as text, so they must be registered before it is read.
    RegisterClasses({&TSamplePanel::StaticClass(), &TSampleLabel::StaticClass(), &TSampleForm::StaticClass()});
    // ExtractFilePath keeps the trailing separator: C:\demo\sample.exe gives
    // C:\demo\sample-form.bmp.
    std::string output = argc > 1 ? argv[1] : ExtractFilePath(ParamStr(0)) + "sample-form.bmp";
    {
      TSampleForm form(nullptr);
      // The search for resources climbs from TSampleForm and stops at TComponent; false means that
      // none was found.
      if (!InitInheritedComponent(&form, &TComponent::StaticClass()))
        throw EResNotFound("The form resource of TSampleForm is missing");
      TBitmap picture;
      // The size comes from the resource, so the bitmap can be sized only after the form is read.
      picture.SetSize(form.Width, form.Height);
      form.Paint(*picture.Canvas(), 0, 0);
      picture.SaveToFile(output);
      std::printf("Rendered form %s (%d components, %dx%d) to %s\n", form.Name().c_str(), form.ComponentCount(),
                  form.Width, form.Height, output.c_str());
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "sample: %s: %s\n", e.ClassName().c_str(), e.Message().c_str());
    status = 1;
  }
  // Reached after a caught exception too, when the form and picture are already destroyed.
  Shutdown();
  return status;
}
