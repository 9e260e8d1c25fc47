// A length limit in characters for edit windows, whose own limit counts
// UTF-16 units and would split a character outside the basic plane.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/object.h"
#include "platform/win32.h"

// Keeps what the user types or pastes into an edit or rich edit window, and
// what replaces its selection, within a limit counted in characters: a
// surrogate pair counts one and goes in whole or not at all (a typed high
// half is held until its partner comes), a line break goes in whole or not
// at all. Used by our edit controls and by raw edit windows a control
// subclasses; the window's own limit is lifted while the limit is kept here.
class TEditCharLimit {
public:
  struct TWindow {
    HWND Handle = nullptr;
    // Passes a message to the window's own handling (not back to this).
    std::function<void(TMessage&)> CallDefault;
    // The text in the units the window's positions count; empty: the
    // window's text.
    std::function<std::wstring()> PositionText;
    // Sets the window's own limit in its units; 0 lifts it. Empty: the
    // edit window's EM_LIMITTEXT.
    std::function<void(int)> SetWindowLimit;
    // A break the window keeps as one '\r' (a rich edit) counts two
    // characters, as the text the window gives out holds it.
    bool ReturnCountsTwo = false;
    // The window puts a line break in on the Enter key's press (a rich
    // edit), not on its character.
    bool BreakOnKeyDown = false;
  };

  // Handles typing (WM_CHAR), pasting (WM_PASTE, a rich edit's
  // EM_PASTESPECIAL, and the paste keys, which the window would serve past
  // WM_PASTE) and the replacement of the
  // selection (EM_REPLACESEL) of `window` within `limit` characters.
  // False leaves the message to the caller: another message, or no limit
  // (`limit` 0).
  bool Handle(const TWindow& window, int limit, TMessage& message);
  // Whether Handle takes messages of this kind.
  static bool Limits(UINT msg);
  // Forgets a held half of a pair (the limit went away).
  void Reset() { FHighSurrogate = 0; }
  // The window's own limit for no limit kept here.
  static void LiftWindowLimit(const TWindow& window);
  // Whether `text` fits whole in place of the selection of `window`.
  static bool Fits(const TWindow& window, const std::wstring& text, int limit);

private:
  // The characters and the window units of the text outside the selection.
  static void MeasureOutsideSelection(const TWindow& window, int& chars, int& units);
  void Type(const TWindow& window, TMessage& m, int limit);
  // Puts `text`, cut to the room the limit leaves, in place of the
  // selection; false when no character fits.
  static bool Replace(const TWindow& window, const std::wstring& text, bool canUndo, int limit);
  static void Paste(const TWindow& window, int limit);

  // The first half of a character typed as a surrogate pair, waiting for
  // the second.
  wchar_t FHighSurrogate = 0;
};

struct IRichEditOleCallback;

// A rich edit window imports dropped data (and data it pastes past
// WM_PASTE) by itself, past the messages TEditCharLimit keeps within the
// limit. This OLE callback, set on such a window, takes the text of such
// an import and puts it in through the limit instead: a paste is cut as
// any other, a drop goes in whole or not at all (a drop may move the text,
// and a cut one would lose the rest at its source); data without text is
// refused while a limit is kept. `window` gives how the limit sees the
// window, `limit` the limit at the time (0: none, the window imports as
// usual). Returned with one reference.
IRichEditOleCallback* NewRichEditImportLimit(std::function<TEditCharLimit::TWindow()> window, std::function<int()> limit);

// The characters before unit `units` of an edit window's `text` (a
// surrogate pair counts one; units past the end count one each).
int EditUnitsToChars(const std::wstring& text, int units);
// The unit of `text` where character `chars` starts.
int EditCharsToUnits(const std::wstring& text, int chars);
