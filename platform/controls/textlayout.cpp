// Text placement names and their DrawText flags.
#include "platform/controls/textlayout.h"

#include "platform/win32.h"

IMPLEMENT_ENUM_INFO(TTextLayout, "tlTop", "tlCenter", "tlBottom")

unsigned AlignmentDrawTextFlag(TAlignment alignment) {
  switch (alignment) {
  case taRightJustify: return DT_RIGHT;
  case taCenter: return DT_CENTER;
  default: return DT_LEFT;
  }
}
