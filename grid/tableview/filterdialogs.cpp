// The replaceable table of filter dialogs.
#include "grid/tableview/filterdialogs.h"

TcxGridFilterDialogs& cxGridFilterDialogs() {
  static TcxGridFilterDialogs dialogs;
  return dialogs;
}
