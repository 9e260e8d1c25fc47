// A keypad that keeps its display text itself, for driving the engine
// without a host, and pressing a line of keys such as "12 + 3 sqrt =".
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

#include "editors_ext/calculator/calculator.h"

using namespace tarnel::editors_ext;

class TTextCalculator : public TcxCustomCalculator {
public:
  explicit TTextCalculator(TComponent* owner = nullptr) : TcxCustomCalculator(owner) {}
  std::string GetDisplayText() override { return Display; }
  void SetDisplayText(const std::string& text) override { Display = text; }

  // Words are key captions ("sqrt", "1/x", "+/-", "M+", "Back", ...);
  // anything else is a number typed digit by digit, "." its decimal key.
  void Press(const std::string& keys) {
    std::istringstream words(keys);
    std::string word;
    while (words >> word) {
      TcxCalcButton button = TcxCalcButton::cbNone;
      for (int i = 0; i < cxCalcButtonCount; ++i)
        if (i != static_cast<int>(TcxCalcButton::cbDecimal) && Button(static_cast<TcxCalcButton>(i)).Text == word)
          button = static_cast<TcxCalcButton>(i);
      if (button != TcxCalcButton::cbNone) {
        ButtonClick(button);
        continue;
      }
      for (char c : word) {
        if (c == '.')
          ButtonClick(TcxCalcButton::cbDecimal);
        else if (c >= '0' && c <= '9')
          ButtonClick(static_cast<TcxCalcButton>(static_cast<int>(TcxCalcButton::cbNum0) + (c - '0')));
        else
          throw std::invalid_argument("no key '" + word + "'");
      }
    }
  }

  std::string Display = "0";
};
