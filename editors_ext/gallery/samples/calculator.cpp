// The gallery's calculator keypad, its display held by the sample.
#include <string>

#include "editors_ext/calculator/calculator.h"
#include "editors_ext/gallery/galleryeditors.h"
#include "platform/controls/forms.h"

using namespace tarnel::editors_ext;

namespace {

// Holds the calculator's display text in the object itself, starting at "0", so that no editor is
// needed behind the keypad. MakeCalculator sets the look and the parent first, and returns the
// height the control then has instead of a fixed number.
class TGalleryCalculator : public TcxCustomCalculator {
public:
  using TcxCustomCalculator::TcxCustomCalculator;
  std::string GetDisplayText() override { return FText; }
  void SetDisplayText(const std::string& text) override { FText = text; }

private:
  std::string FText = "0";
};

} // namespace

int MakeCalculator(const TGalleryCell& cell) {
  auto* calculator = new TGalleryCalculator(cell.Form);
  SetGalleryLook(calculator->LookAndFeel(), cell.Look);
  calculator->SetParent(cell.Form);
  calculator->SetLeft(cell.Bounds.Left);
  calculator->SetTop(cell.Bounds.Top);
  calculator->SetDisplayValue(42);
  return calculator->Height();
}
