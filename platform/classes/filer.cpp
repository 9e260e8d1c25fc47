// Component streaming (being written).
#include "platform/classes/filer.h"

#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"

IMPLEMENT_CLASS(TFiler)
TFiler::~TFiler() = default;

void TReader::ReadProperties(TPersistent*) { throw EInvalidOperation("reading is not available yet"); }
void TWriter::WriteProperties(TPersistent*) { throw EInvalidOperation("writing is not available yet"); }
