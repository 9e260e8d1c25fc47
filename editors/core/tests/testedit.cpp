// The test editor's classes.
#include "editors/core/tests/testedit.h"

#include "platform/rtl/typinfo.h"

using namespace tarnel::editors;

// Registers the test editor's classes and publishes its Properties and Style, and names TTestEdit
// as the editor that belongs to the test properties.
IMPLEMENT_CLASS(TTestEditorProperties)
IMPLEMENT_PUBLISHED_CLASS(TTestEdit) {
  p.Property("Properties", &TTestEdit::Properties, &TTestEdit::SetProperties);
  p.Property("Style", &TTestEdit::Style, &TTestEdit::SetStyle);
}
IMPLEMENT_CLASS(TTestEditorItem)
IMPLEMENT_CLASS(TTestDataBinding)

TClass TTestEditorProperties::GetEditClass() const { return &TTestEdit::StaticClass(); }
