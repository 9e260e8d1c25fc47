// Routes the application's help requests to WinHelp or HTML help, by the
// router's help type and the command. One router per program.
#pragma once

#include <cstdint>
#include <string>

#include "controls/drawing/colorshading.h"
#include "platform/classes/component.h"
#include "platform/controls/application.h"

namespace tarnel::controls {

enum THelpType : uint8_t { htWinhelp, htHTMLhelp, htMixedMode };
enum TShowType : uint8_t { stDefault, stMain, stPopup };
DECLARE_ENUM_INFO(THelpType)
DECLARE_ENUM_INFO(TShowType)

class THelpRouter : public TComponent {
  DECLARE_CLASS(THelpRouter, TComponent)
public:
  // Raises EComponentError "Multiple instances of THelpRouter are not
  // allowed" when a router exists already.
  explicit THelpRouter(TComponent* owner);
  ~THelpRouter() override;

  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType value) { FHelpType = value; }
  TShowType ShowType() const { return FShowType; }
  void SetShowType(TShowType value) { FShowType = value; }
  const std::string& Helpfile() const { return FHelpfile; }
  void SetHelpfile(const std::string& value) { FHelpfile = value; }
  const std::string& CHMPopupTopics() const { return FCHMPopupTopics; }
  void SetCHMPopupTopics(const std::string& value) { FCHMPopupTopics = value; }
  bool ValidateID() const { return FValidateID; }
  void SetValidateID(bool value) { FValidateID = value; }
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}

  // Binds HTML help on first use.
  bool HTMLHelpAvailable();
  std::string GetHelpFile();
  void* GetHelpWindow();
  // The handler installed as the application's help event.
  bool RouteHelp(uint16_t command, intptr_t data, bool& callHelp);
  bool ShowHTMLPopup(int x, int y, const std::string& text, int context);

  // The router's own first-chance handler.
  THelpEvent OnHelp;

  // The program's router, or nullptr.
  static THelpRouter* Instance();

private:
  TCustomForm* ActiveForm();

  THelpType FHelpType = htWinhelp;
  TShowType FShowType = stDefault;
  THelpEvent FPreviousHelp;
  std::string FHelpfile;
  std::string FCHMPopupTopics = "CSHelp.txt";
  bool FValidateID = false;
  int FPopupX = 0;
  int FPopupY = 0;
  bool FInstalled = false;
};

// HTML help commands the router sends.
constexpr unsigned HH_DISPLAY_TOC = 1;
constexpr unsigned HH_DISPLAY_INDEX = 2;
constexpr unsigned HH_DISPLAY_TEXT_POPUP = 14;
constexpr unsigned HH_HELP_CONTEXT = 15;
constexpr unsigned HH_CLOSE_ALL = 18;

// The pop-up record HTML help reads (its wide-character form: the help
// service calls the wide entry). 52 bytes in a 32-bit program.
struct THHPopup {
  int cbStruct = static_cast<int>(sizeof(THHPopup));
  void* hinst = nullptr;
  unsigned idString = 0;
  const wchar_t* pszText = nullptr;
  struct {
    long x, y;
  } pt{};
  unsigned long clrForeground = 0xFFFFFFFF;
  unsigned long clrBackground = 0xFFFFFFFF;
  struct {
    long left, top, right, bottom;
  } rcMargins{-1, -1, -1, -1};
  const wchar_t* pszFont = L"MS Sans Serif, 8";
};
// The record of the last pop-up shown (for tests).
const THHPopup& LastHTMLPopup();

}  // namespace tarnel::controls
