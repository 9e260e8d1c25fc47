// Exported: the XML streaming entry points of a 9.x client, which
// oraclient9.dll forwards here. This library keeps no XMLTYPE values, so
// there is never a stream to read: each call fails without touching its
// arguments (whose list is not part of the published interface).
#include "ociapi.h"

extern "C" {

OCIAPI sword OCIPStreamFromXMLType() { return OCI_ERROR; }
OCIAPI sword OCIPStreamRead() { return OCI_ERROR; }
OCIAPI sword OCIPStreamClose() { return OCI_ERROR; }

}  // extern "C"
