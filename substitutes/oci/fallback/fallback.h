// Entry points of features beyond this library (objects, collections, XML,
// direct path loads): they exist, as in a 9.2 client, and answer
// "ORA-03001: unimplemented feature" on the caller's error handle.
//
// Each fallback is its own object of the archive this folder builds, and the
// library's link asks for every name: a name the library's own code defines
// wins, the archive fills the rest. So this header stays free of ociapi.h,
// whose prototypes would clash with these placeholders once the library
// defines a name itself. The forms say where the call's error handle is, or
// what the call returns when it has none; the arguments after those do not
// matter to a fallback (on x64 the caller clears its own arguments).
#pragma once

// OCI_ERROR with ORA-03001 on `errhp`; OCI_INVALID_HANDLE when it is no
// error handle (src/unsupported.cpp).
extern "C" int TarnelOciUnsupported(const void* errhp);

#define OCI_FALLBACK_ERR2(name) \
  extern "C" __declspec(dllexport) int name(void*, void* errhp) { return TarnelOciUnsupported(errhp); }
#define OCI_FALLBACK_ERR3(name) \
  extern "C" __declspec(dllexport) int name(void*, void*, void* errhp) { return TarnelOciUnsupported(errhp); }
#define OCI_FALLBACK_ERR4(name)                                                 \
  extern "C" __declspec(dllexport) int name(void*, void*, void*, void* errhp) { \
    return TarnelOciUnsupported(errhp);                                         \
  }
// Calls without an error handle: OCI_ERROR, FALSE, a size of 0, a null
// pointer, or nothing.
#define OCI_FALLBACK_STATUS(name) \
  extern "C" __declspec(dllexport) int name() { return -1; }
#define OCI_FALLBACK_FALSE(name) \
  extern "C" __declspec(dllexport) int name() { return 0; }
#define OCI_FALLBACK_ZERO(name) \
  extern "C" __declspec(dllexport) unsigned name() { return 0; }
#define OCI_FALLBACK_NULL(name) \
  extern "C" __declspec(dllexport) void* name() { return nullptr; }
#define OCI_FALLBACK_VOID(name) \
  extern "C" __declspec(dllexport) void name() {}
