// A visual-styles library that records what the painters ask of it: theme
// classes open when listed in Classes, drawing calls are kept with their
// class, part, state and rectangle. Installing it restarts the theme
// manager over it; the scope restores the system's library afterwards.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/controls/themelibrary.h"
#include "platform/graphics/geometry.h"

struct TThemeCall {
  std::string Function;  // "DrawThemeBackground", "DrawThemeText", "DrawThemeEdge"
  std::wstring ClassName;
  int Part = 0;
  int State = 0;
  TRect Rect;
  std::wstring Text;
  unsigned long Flags = 0;
  bool operator==(const TThemeCall&) const = default;
};

class TFakeThemeLibrary : public TThemeLibraryService {
public:
  // Active: what IsThemeActive answers; classes: the theme classes that open.
  explicit TFakeThemeLibrary(bool active = true, std::set<std::wstring> classes = AllClasses());
  ~TFakeThemeLibrary() override;
  const TThemeLibrary& Entries() override { return FTable; }
  bool Loaded() override { return true; }

  static std::set<std::wstring> AllClasses();

  bool Active;
  std::set<std::wstring> Classes;
  // The content rectangle is the bounds less this on every side.
  int ContentInset = 3;
  TSize PartSize{13, 13};
  unsigned long Color = 0x00123456;
  // What IsThemeBackgroundPartiallyTransparent answers for every part.
  bool PartiallyTransparent = false;
  std::vector<TThemeCall> Calls;
  int Opens = 0;
  int Closes = 0;
  // Calls of a function, in order.
  std::vector<TThemeCall> CallsOf(const std::string& function) const;

  static TFakeThemeLibrary* Current;

private:
  TThemeLibrary FTable;
  TThemeLibraryService* FPrevious;
};

// Restarts the theme manager (binding and manager steps) over the current
// library service.
void RestartThemeManager();
