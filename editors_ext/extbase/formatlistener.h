// A listener of the format controller for the lifetime of an object: the
// editors whose texts follow the regional settings hold one.
#pragma once

#include <functional>

#include "editors/formats/formatcontroller.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxFormatChangeListener : public IcxFormatControllerListener {
public:
  // Registers with the global controller (made when there is none).
  explicit TcxFormatChangeListener(std::function<void()> onChanged);
  // Leaves the controller it joined when that one still exists.
  ~TcxFormatChangeListener() override;
  TcxFormatChangeListener(const TcxFormatChangeListener&) = delete;
  TcxFormatChangeListener& operator=(const TcxFormatChangeListener&) = delete;
  void FormatChanged() override;

private:
  std::function<void()> FOnChanged;
  TcxFormatController* FController;
};

}  // namespace tarnel::editors_ext
