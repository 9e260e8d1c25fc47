// The editor tests' shared classes.
#include "editors/properties/tests/edittesting.h"

#include "editors/styles/editstyle.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::editors;

// Supplies the class information of the test classes and publishes the common settings of
// TTestEditProperties, so that forms can stream them.
IMPLEMENT_PUBLISHED_CLASS(TTestEditProperties) {
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError", "Buttons", "ClearKey", "ClickKey",
                              "ImmediatePost", "ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter",
                              "OnButtonClick", "OnChange", "OnEditValueChanged", "OnValidate"});
}

IMPLEMENT_CLASS(TTestRepositoryItem)
IMPLEMENT_CLASS(TTestProvider)
IMPLEMENT_CLASS(TEditTestRoot)

void TEditTestRoot::GetChildren(const TGetChildProc& proc, TComponent* root) {
  (void)root;
  // Components with a parent are skipped because the parent passes them on itself; a repository's
  // items would otherwise be written twice.
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) proc(Components(i));
}

void RegisterEditTestClasses() {
  RegisterClasses({&TTestRepositoryItem::StaticClass(), &TEditTestRoot::StaticClass()});
}
