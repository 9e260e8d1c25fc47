// The screen's colour depth, over a replaceable service (the system's by
// default), so that code choosing between palette and true-colour drawing
// can be tested on any screen.
#pragma once

#include "platform/rtl/services.h"

class TDisplayService {
public:
  virtual ~TDisplayService() = default;
  // Bits per pixel of the screen (all planes together).
  virtual int BitsPerPixel() = 0;
};

template <> TDisplayService& Service<TDisplayService>();
template <> TDisplayService* SetService<TDisplayService>(TDisplayService*);

// A screen of a fixed depth.
class TFixedDisplay : public TDisplayService {
public:
  explicit TFixedDisplay(int bitsPerPixel) : FBits(bitsPerPixel) {}
  int BitsPerPixel() override { return FBits; }

private:
  int FBits;
};
