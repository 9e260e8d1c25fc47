// The replaceable table of filter dialogs.
#include "grid/tableview/filterdialogs.h"
#include "grid/namespace.h"

namespace tarnel::grid {

TcxGridFilterDialogs& cxGridFilterDialogs() {
  static TcxGridFilterDialogs dialogs;
  return dialogs;
}

}  // namespace tarnel::grid
