// The gallery's month calendar on a fixed day, so that the picture is the
// same whatever the date.
#include "editors_ext/calendar/calendar.h"
#include "editors_ext/gallery/galleryeditors.h"
#include "platform/controls/forms.h"
#include "platform/rtl/datetime.h"

using namespace tarnel::editors_ext;

int MakeCalendar(const TGalleryCell& cell) {
  auto* calendar = new TcxCustomCalendar(cell.Form);
  SetGalleryLook(calendar->LookAndFeel(), cell.Look);
  calendar->SetFlat(cell.Look.Kind != lfStandard);
  calendar->SetParent(cell.Form);
  calendar->SetLeft(cell.Bounds.Left);
  calendar->SetTop(cell.Bounds.Top);
  calendar->SetFirstDate(EncodeDate(2024, 3, 1));
  calendar->SetSelectDate(EncodeDate(2024, 3, 15));
  return calendar->Height();
}
