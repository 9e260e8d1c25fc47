// Registration of the dataset framework's classes.
#include "platform/db/dbregistry.h"

#include "platform/rtl/object.h"
#include "platform/db/binaryfields.h"
#include "platform/db/blobfields.h"
#include "platform/db/booleanfield.h"
#include "platform/db/datalink.h"
#include "platform/db/datetimefields.h"
#include "platform/db/fielddefs.h"
#include "platform/db/numericfields.h"
#include "platform/db/objectfields.h"
#include "platform/db/params.h"
#include "platform/db/stringfields.h"
#include "platform/db/variantfield.h"

// Passes the class descriptors of the data source, the concrete field types, the field definition
// and the parameter to RegisterClasses in one call, and offers that routine to callers as a module
// step named "db". Asking DbModule for the step registers nothing by itself; registration happens
// when the function stored in the step is called.
void RegisterDatabaseClasses() {
  // A new field class needs its own entry here, since listing a base class does not add its
  // descendants: TDateField and TTimeField appear beside TDateTimeField. The abstract-level TField
  // is not listed.
  RegisterClasses({&TDataSource::StaticClass(),
                   &TStringField::StaticClass(),
                   &TWideStringField::StaticClass(),
                   &TGuidField::StaticClass(),
                   &TSmallintField::StaticClass(),
                   &TIntegerField::StaticClass(),
                   &TWordField::StaticClass(),
                   &TAutoIncField::StaticClass(),
                   &TLargeintField::StaticClass(),
                   &TFloatField::StaticClass(),
                   &TCurrencyField::StaticClass(),
                   &TBCDField::StaticClass(),
                   &TFMTBCDField::StaticClass(),
                   &TAggregateField::StaticClass(),
                   &TBooleanField::StaticClass(),
                   &TDateTimeField::StaticClass(),
                   &TDateField::StaticClass(),
                   &TTimeField::StaticClass(),
                   &TSQLTimeStampField::StaticClass(),
                   &TBytesField::StaticClass(),
                   &TVarBytesField::StaticClass(),
                   &TBlobField::StaticClass(),
                   &TMemoField::StaticClass(),
                   &TGraphicField::StaticClass(),
                   &TVariantField::StaticClass(),
                   &TADTField::StaticClass(),
                   &TArrayField::StaticClass(),
                   &TDataSetField::StaticClass(),
                   &TReferenceField::StaticClass(),
                   &TFieldDef::StaticClass(),
                   &TParam::StaticClass()});
}

const TModuleStep& DbModule() {
  // Built on the first call and shared by later ones, so the returned reference stays valid after
  // the function returns.
  static const TModuleStep step{"db", RegisterDatabaseClasses, nullptr};
  return step;
}
