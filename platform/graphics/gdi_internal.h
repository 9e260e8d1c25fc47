// Small Win32 helpers shared by the graphics layer: device contexts that
// clean up after themselves and object selection that is undone on scope
// exit.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// A memory device context, deleted with the object.
class TMemoryDC {
public:
  explicit TMemoryDC(HDC compatibleWith = nullptr) : FDC(CreateCompatibleDC(compatibleWith)) {
    if (!FDC) RaiseLastOSError("CreateCompatibleDC");
  }
  ~TMemoryDC() { DeleteDC(FDC); }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  operator HDC() const { return FDC; }

private:
  HDC FDC;
};

// The screen's device context, released with the object.
class TScreenDC {
public:
  TScreenDC() : FDC(GetDC(nullptr)) {
    if (!FDC) RaiseLastOSError("GetDC (screen)");
  }
  ~TScreenDC() { ReleaseDC(nullptr, FDC); }
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  operator HDC() const { return FDC; }

private:
  HDC FDC;
};

// Selects an object into a device context for the scope.
class TSelection {
public:
  TSelection(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {}
  ~TSelection() {
    if (FOld) SelectObject(FDC, FOld);
  }
  TSelection(const TSelection&) = delete;
  TSelection& operator=(const TSelection&) = delete;

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// True when `bitmap` is a DIB section (not a device-dependent bitmap).
inline bool IsDibSection(HBITMAP bitmap) {
  DIBSECTION ds;
  return GetObjectW(bitmap, sizeof ds, &ds) == sizeof ds;
}

// Little-endian fields of picture files, read from and appended to bytes.
template <class T>
T GetField(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
void PutField(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
