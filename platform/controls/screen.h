// The screen: the forms of the program in activation order, the active
// form and control, the cursor table and the cursor shown everywhere, the
// desktop and work areas, and the system fonts; and the mouse's facts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/controls/control.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TCustomForm;
class TForm;
class TWinControl;
class TFont;
typedef HICON HCURSOR;

// The desktop as the program sees it: its forms in activation order, the
// active form and control, cursors, fonts, the work area and monitor sizes.
// One object, made by the controls' start-up step and freed at shut-down.
class TScreen : public TComponent {
  DECLARE_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  // Forms, the most recently active first.
  int FormCount() const;
  TForm* Forms(int index) const;
  int CustomFormCount() const { return static_cast<int>(FCustomForms.size()); }
  TCustomForm* CustomForms(int index) const { return FCustomForms[static_cast<size_t>(index)]; }
  TForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }

  // The cursor of the whole program; crDefault lets controls choose.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  // The cursor handle of a number: the system shapes at negative numbers,
  // what programs registered at positive ones; unknown numbers give the
  // arrow. Registering 0 (crDefault) replaces the default arrow.
  HCURSOR Cursors(int index) const;
  // Takes ownership of `cursor` (destroyed when replaced or at the end);
  // nullptr removes the entry.
  void SetCursors(int index, HCURSOR cursor);

  int Width() const;
  int Height() const;
  TRect DesktopRect() const;
  // The work area of the primary monitor, and of the monitor nearest a point.
  TRect WorkAreaRect() const;
  TRect WorkAreaOf(const TPoint& screenPoint) const;
  int PixelsPerInch() const { return FPixelsPerInch; }

  TFont* MenuFont() const { return FMenuFont.get(); }
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* IconFont() const { return FIconFont.get(); }
  // Reads the system fonts again (after a settings change).
  void ResetFonts();

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

private:
  friend class TCustomForm;
  friend class TWinControl;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetFocusState(TCustomForm* form, TWinControl* control);
  void ForgetControl(TWinControl* control);

  std::vector<TCustomForm*> FCustomForms;
  TForm* FActiveForm = nullptr;
  TCustomForm* FActiveCustomForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TCursor FCursor = crDefault;
  std::map<int, HCURSOR> FCursorTable;
  std::map<int, HCURSOR> FOwnedCursors;
  mutable std::map<const wchar_t*, HCURSOR> FSystemCursors;  // by resource name
  int FPixelsPerInch = 96;
  std::unique_ptr<TFont> FMenuFont;
  std::unique_ptr<TFont> FHintFont;
  std::unique_ptr<TFont> FIconFont;
};

// The mouse: cursor position, capture, wheel settings and the drag
// threshold. Settings come from the system unless set.
class TMouse {
public:
  TPoint CursorPos() const;
  void SetCursorPos(const TPoint& value);
  // The window holding the capture (of this thread), or nullptr.
  HWND Capture() const;
  void SetCapture(HWND window);
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool value) { FDragImmediate = value; }
  // Pixels the mouse must move before a pending drag starts.
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int value) { FDragThreshold = value; }
  // Lines one wheel notch scrolls (the system setting).
  int WheelScrollLines() const;
  bool MousePresent() const;
  bool IsDragging() const;

private:
  bool FDragImmediate = true;
  int FDragThreshold = 5;
};

// Made by the platform's start-up and freed at shut-down.
extern TScreen* Screen;
extern TMouse* Mouse;
