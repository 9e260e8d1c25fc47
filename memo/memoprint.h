// Print settings of a memo: job name, page title, margins and the page
// footer. The printing itself and the HTML runs live in memoprint.cpp.
#pragma once

#include <string>

#include "platform/classes/component.h"
#include "memo/namespace.h"

namespace tarnel::memo {

class TPrintOptions : public TPersistent {
  DECLARE_CLASS(TPrintOptions, TPersistent)
public:
  // From another TPrintOptions; anything else raises EConvertError
  // (the platform's invalid-cast error).
  void Assign(TPersistent* source) override;

  const std::string& JobName() const { return FJobName; }
  void SetJobName(const std::string& value) { FJobName = value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value) { FTitle = value; }
  int MarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(int value) { FMarginLeft = value; }
  int MarginRight() const { return FMarginRight; }
  void SetMarginRight(int value) { FMarginRight = value; }
  int MarginTop() const { return FMarginTop; }
  void SetMarginTop(int value) { FMarginTop = value; }
  int MarginBottom() const { return FMarginBottom; }
  void SetMarginBottom(int value) { FMarginBottom = value; }
  bool PageNr() const { return FPageNr; }
  void SetPageNr(bool value) { FPageNr = value; }
  const std::string& PagePrefix() const { return FPagePrefix; }
  void SetPagePrefix(const std::string& value) { FPagePrefix = value; }

private:
  std::string FJobName;
  std::string FTitle;
  int FMarginLeft = 0;
  int FMarginRight = 0;
  int FMarginTop = 0;
  int FMarginBottom = 0;
  bool FPageNr = false;
  std::string FPagePrefix;
};

}  // namespace tarnel::memo
