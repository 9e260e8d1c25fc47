// The gallery's navigator over a memory dataset of three records, at the
// second record.
#include <memory>

#include "editors_ext/gallery/galleryeditors.h"
#include "editors_ext/navigator/tests/navigatorhost.h"
#include "platform/controls/forms.h"

using namespace tarnel::editors_ext;

namespace {

// The dataset and the target the navigator follows. Owned by the host, so
// that they outlive the host's own clean-up, which lets go of the target.
class TGalleryNavigatorData : public TComponent {
public:
  explicit TGalleryNavigatorData(TNavigatorHost* host) : TComponent(host) {
    DataSet = new TTestDataSet(this);
    DataSet->AddDef("ID", ftInteger);
    for (int i = 1; i <= 3; ++i) DataSet->AddRow({Variant(i)});
    DataSet->Open();
    DataSet->Next();
    Target = std::make_unique<TDataSetNavigatorTarget>(DataSet, host->NavigatorButtons());
  }
  TTestDataSet* DataSet = nullptr;
  std::unique_ptr<TDataSetNavigatorTarget> Target;
};

} // namespace

int MakeNavigator(const TGalleryCell& cell) {
  auto* host = new TNavigatorHost(cell.Form);
  host->SetParent(cell.Form);
  host->SetBounds(cell.Bounds.Left, cell.Bounds.Top, cell.Bounds.Width(), 26);
  SetGalleryLook(host->LookAndFeel(), cell.Look);
  host->ShowsHints = false;
  // The page, bookmark and filter buttons left out: the rest fit a cell.
  for (int index : {nbPriorPage, nbNextPage, nbRefresh, nbSaveBookmark, nbGotoBookmark, nbFilter})
    host->NavigatorButtons()->Buttons(index)->SetVisible(false);
  host->SetNavigatorBounds(Rect(0, 0, cell.Bounds.Width(), 26));
  auto* data = new TGalleryNavigatorData(host);
  host->SetTarget(data->Target.get());
  return 26;
}
