// The refusal the numeric editors share.
#include "inplace/numeric/valuebounds.h"

#include "inplace/core/editseams_internal.h"
#include "inplace/core/inplaceedit.h"
#include "platform/rtl/format.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

void dxRefuseNumericText(TdxInplaceEdit& edit, const std::string& message) {
  if (edit.CloseFlag()) {
    edit.CancelEdit();
    return;
  }
  inplace_detail::RefusalBeep();
  // The focus moves before the throw, since nothing after it would run; a hidden editor is left
  // alone.
  if (edit.HandleAllocated() && IsWindowVisible(edit.Handle())) ::SetFocus(edit.Handle());
  throw EdxEditInvalidInput(message);
}

// Fifteen digits are enough to write a 32-bit bound in full, so -2147483648 appears without an
// exponent.
std::string dxOutsideBoundsText(const TdxValueBounds& bounds, const std::string& text, const char* what) {
  return "'" + text + "' is not " + what + " from " + FloatToStrF(bounds.Min, ffGeneral, 15, 0) + " to " +
         FloatToStrF(bounds.Max, ffGeneral, 15, 0);
}

}  // namespace tarnel::inplace
