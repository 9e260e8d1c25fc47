// THelpRouter.
#include "controls/system/helprouter.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Takes over the application's help event while a router lives, and turns each request into a
// WinHelp or HTML help call. A request passes the router's own handler, then the one it displaced,
// and is routed only if both leave callHelp set. The help file and owner window are looked up per
// request, so they follow the active form. A pop-up takes two requests: one stores a position, the
// next shows the topic there and clears it.
IMPLEMENT_ENUM_INFO(THelpType, "htWinhelp", "htHTMLhelp", "htMixedMode")
IMPLEMENT_ENUM_INFO(TShowType, "stDefault", "stMain", "stPopup")

namespace {
THelpRouter* GRouter = nullptr;
// The pop-up record and its text live at namespace scope, so the pointers handed to HTML help
// outlast the call.
THHPopup GPopup;
std::wstring GPopupText;
constexpr uint16_t HelpTab = 15;  // HELP_TAB

// A dot counts only after the last separator: "C:\v1.2\guide" with ".chm" gives
// "C:\v1.2\guide.chm", not "C:\v1.chm". An empty name yields the bare extension.
std::string ChangeExt(const std::string& file, const std::string& ext) {
  size_t slash = file.find_last_of("\\/:");
  size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ext;
  return file.substr(0, dot) + ext;
}

// Uses the same dot rule as ChangeExt; lower case lets "Topics.HLP" match ".hlp".
std::string ExtOf(const std::string& file) {
  size_t slash = file.find_last_of("\\/:");
  size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = file.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}
} // namespace

const THHPopup& LastHTMLPopup() { return GPopup; }

IMPLEMENT_PUBLISHED_CLASS(THelpRouter) {
  p.Property("About", &THelpRouter::About, &THelpRouter::SetAbout).Stored(false);
  p.Property("HelpType", &THelpRouter::HelpType, &THelpRouter::SetHelpType).NoDefault();
  p.Property("ShowType", &THelpRouter::ShowType, &THelpRouter::SetShowType).Default(stDefault);
  p.Property("Helpfile", &THelpRouter::Helpfile, &THelpRouter::SetHelpfile);
  p.Property("CHMPopupTopics", &THelpRouter::CHMPopupTopics, &THelpRouter::SetCHMPopupTopics);
  p.Property("ValidateID", &THelpRouter::ValidateID, &THelpRouter::SetValidateID).Default(false);
  p.Event("OnHelp", &THelpRouter::OnHelp);
}

THelpRouter* THelpRouter::Instance() { return GRouter; }

THelpRouter::THelpRouter(TComponent* owner) : TComponent(owner) {
  // Checked before anything is installed, so a refused second router leaves the first one and the
  // help event untouched.
  if (GRouter) throw EComponentError("Multiple instances of THelpRouter are not allowed");
  // At design time the router registers itself but leaves the help event alone.
  if (!ComponentState().Contains(csDesigning) && Application) {
    FPreviousHelp = Application->OnHelp;
    Application->OnHelp = [this](uint16_t command, intptr_t data, bool& callHelp) {
      return RouteHelp(command, data, callHelp);
    };
    FInstalled = true;
  }
  GRouter = this;
}

THelpRouter::~THelpRouter() {
  // The installed handler captures this, so it must be gone before the router is.
  if (FInstalled && Application) Application->OnHelp = FPreviousHelp;
  if (GRouter == this) GRouter = nullptr;
}

bool THelpRouter::HTMLHelpAvailable() { return Service<THelpService>().HtmlHelpAvailable(); }

TCustomForm* THelpRouter::ActiveForm() {
  if (Screen && Screen->ActiveForm()) return Screen->ActiveForm();
  if (Screen && Screen->ActiveCustomForm()) return Screen->ActiveCustomForm();
  return dynamic_cast<TCustomForm*>(Owner());
}

// The router's own file wins, then the active form's, then the application's. A form without a
// window handle is passed over.
std::string THelpRouter::GetHelpFile() {
  if (!FHelpfile.empty()) return FHelpfile;
  TCustomForm* form = ActiveForm();
  if (form && form->HandleAllocated() && !form->HelpFile().empty()) return form->HelpFile();
  return Application ? Application->HelpFile() : std::string();
}

void* THelpRouter::GetHelpWindow() {
  TCustomForm* form = ActiveForm();
  if (form && form->HandleAllocated()) return form->Handle();
  return Application ? Application->Handle() : nullptr;
}

bool THelpRouter::RouteHelp(uint16_t command, intptr_t data, bool& callHelp) {
  bool result = false;
  if (OnHelp) result = OnHelp(command, data, callHelp);
  if (callHelp && FPreviousHelp) result = FPreviousHelp(command, data, callHelp);
  // A cleared callHelp means a handler took the request, and its result stands.
  if (!callHelp) return result;
  result = false;
  std::string file = GetHelpFile();
  // With stMain a pop-up request opens the full topic instead, and its position request becomes
  // command 0, which shows nothing in either branch.
  if (FShowType == stMain) {
    if (command == HELP_CONTEXTPOPUP) command = HELP_CONTEXT;
    else if (command == HELP_SETPOPUP_POS) command = 0;
  }
  THelpService& help = Service<THelpService>();
  // Mixed mode sends only the two pop-up commands to WinHelp.
  bool html = FHelpType == htHTMLhelp ||
              (FHelpType == htMixedMode && command != HELP_CONTEXTPOPUP && command != HELP_SETPOPUP_POS);
  if (html) {
    // Nothing is open to close, so the request is answered before HTMLHelpAvailable can bind the
    // library.
    if (command == HELP_QUIT && !help.HtmlHelpLoaded()) {
      callHelp = false;
      return true;
    }
    if (!HTMLHelpAvailable()) return false;  // left to the application
    std::string chm = ChangeExt(file, ".chm");
    switch (command) {
      case HELP_CONTEXT: result = help.HtmlHelp(nullptr, chm, HH_HELP_CONTEXT, static_cast<uintptr_t>(data)) != 0; break;
      case HELP_QUIT: result = help.HtmlHelp(nullptr, "", HH_CLOSE_ALL, 0) != 0; break;
      case HELP_CONTENTS:
      case HELP_FINDER: result = help.HtmlHelp(nullptr, chm, HH_DISPLAY_TOC, 0) != 0; break;
      case HelpTab:
        result = help.HtmlHelp(nullptr, chm, data != 0 ? HH_DISPLAY_INDEX : HH_DISPLAY_TOC, 0) != 0;
        break;
      case HELP_KEY:
      case HELP_PARTIALKEY:
        result = help.HtmlHelp(nullptr, chm, HH_DISPLAY_INDEX, static_cast<uintptr_t>(data)) != 0;
        break;
      case HELP_SETPOPUP_POS:
        // The low word is x and the high word y: 0x00C80064 gives 100, 200. The signed cast keeps
        // negative screen coordinates, so 0xFFF6 becomes -10.
        FPopupX = static_cast<int16_t>(data & 0xFFFF);
        FPopupY = static_cast<int16_t>((data >> 16) & 0xFFFF);
        break;
      case HELP_CONTEXTPOPUP: {
        // 0, 0 stands for no stored position, so the cursor's is used.
        if (FPopupX == 0 && FPopupY == 0) {
          POINT p{};
          GetCursorPos(&p);
          FPopupX = p.x;
          FPopupY = p.y;
        }
        ShowHTMLPopup(FPopupX, FPopupY, "", static_cast<int>(data));
        FPopupX = FPopupY = 0;
        result = true;
        break;
      }
      default: break;
    }
    callHelp = false;
    return result;
  }
  if (command == 0) {
    callHelp = false;
    return true;
  }
  // A bare topics name is looked for beside the help file: "C:\app\main.chm" with "popup.hlp"
  // gives "C:\app\popup.hlp". A name with a path is used as it is.
  if (command == HELP_CONTEXTPOPUP && FHelpType == htMixedMode && ExtOf(FCHMPopupTopics) == ".hlp") {
    if (FCHMPopupTopics.find_first_of("\\/:") != std::string::npos) {
      file = FCHMPopupTopics;
    } else {
      size_t slash = file.find_last_of("\\/:");
      file = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + FCHMPopupTopics;
    }
  }
  result = help.WinHelp(GetHelpWindow(), ChangeExt(file, ".hlp"), command, static_cast<uintptr_t>(data));
  callHelp = false;
  return result;
}

bool THelpRouter::ShowHTMLPopup(int x, int y, const std::string& text, int context) {
  if (!HTMLHelpAvailable()) return false;
  // The text is stored before its pointer is taken below, since assigning it may move the buffer.
  GPopupText = Utf8ToWide(text);
  GPopup = THHPopup{};
  // Text takes precedence over the context number; an idString of 0 makes the record refer to
  // pszText.
  GPopup.idString = text.empty() ? static_cast<unsigned>(context) : 0;
  GPopup.pszText = text.empty() ? nullptr : GPopupText.c_str();
  GPopup.pt = {x, y};
  THelpService& help = Service<THelpService>();
  if (GPopup.idString != 0) {
    if (FCHMPopupTopics.empty()) FCHMPopupTopics = "CSHelp.txt";
    // The topics file is addressed inside the compiled help: "guide.hlp" becomes
    // "guide.chm::/CSHelp.txt".
    return help.HtmlHelp(GetHelpWindow(), ChangeExt(GetHelpFile(), ".chm") + "::/" + FCHMPopupTopics,
                         HH_DISPLAY_TEXT_POPUP, reinterpret_cast<uintptr_t>(&GPopup)) != 0;
  }
  return help.HtmlHelp(GetHelpWindow(), "", HH_DISPLAY_TEXT_POPUP, reinterpret_cast<uintptr_t>(&GPopup)) != 0;
}

}  // namespace tarnel::controls
