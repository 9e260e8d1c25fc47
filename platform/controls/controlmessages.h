// Component messages (CM_*) that controls send one another, control
// notifications (CN_*) that a parent reflects to the child window they came
// from, and helpers to read the parameters of the common window messages.
// The numbers are fixed: stored programs and other libraries send them.
#pragma once

#include <cstdint>

#include "platform/rtl/object.h"
#include "platform/graphics/geometry.h"

// Gives control messages their numbers and packs and unpacks the values they carry in LParam. Both
// families sit in the range Windows leaves to applications (0x8000 to 0xBFFF): the CM_ numbers run
// from 0xB000 to 0xB044, and the CN_ numbers start at 0xBC00, so the two can't collide. A sender
// builds LParam with PointToLParam, MakeLParam or ObjectParam and the handler reads a point back
// with MessagePoint or an object with MessageObject. Nothing in a message records which form was
// used, so both sides must agree on it by message number.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
constexpr uint32_t CM_GOTFOCUS = CM_BASE + 2;
constexpr uint32_t CM_LOSTFOCUS = CM_BASE + 3;
constexpr uint32_t CM_CANCELMODE = CM_BASE + 4;
constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 6;
constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr uint32_t CM_HITTEST = CM_BASE + 10;
constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr uint32_t CM_COLORCHANGED = CM_BASE + 13;
// Easily confused with CM_FONTCHANGE further down: this one is 0xB00E, that one 0xB026, and a
// handler registered for the wrong one compiles without complaint.
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
constexpr uint32_t CM_CURSORCHANGED = CM_BASE + 15;
constexpr uint32_t CM_CTL3DCHANGED = CM_BASE + 16;
constexpr uint32_t CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
constexpr uint32_t CM_MENUCHANGED = CM_BASE + 21;
constexpr uint32_t CM_APPKEYDOWN = CM_BASE + 22;
constexpr uint32_t CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr uint32_t CM_BUTTONPRESSED = CM_BASE + 24;
constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr uint32_t CM_ENTER = CM_BASE + 26;
constexpr uint32_t CM_EXIT = CM_BASE + 27;
constexpr uint32_t CM_DESIGNHITTEST = CM_BASE + 28;
constexpr uint32_t CM_ICONCHANGED = CM_BASE + 29;
constexpr uint32_t CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr uint32_t CM_INVOKEHELP = CM_BASE + 31;
constexpr uint32_t CM_WINDOWHOOK = CM_BASE + 32;
constexpr uint32_t CM_RELEASE = CM_BASE + 33;
constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr uint32_t CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr uint32_t CM_WININICHANGE = CM_BASE + 37;
constexpr uint32_t CM_FONTCHANGE = CM_BASE + 38;
constexpr uint32_t CM_TIMECHANGE = CM_BASE + 39;
constexpr uint32_t CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr uint32_t CM_UIACTIVATE = CM_BASE + 41;
constexpr uint32_t CM_UIDEACTIVATE = CM_BASE + 42;
constexpr uint32_t CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr uint32_t CM_GETDATALINK = CM_BASE + 45;
constexpr uint32_t CM_CHILDKEY = CM_BASE + 46;
constexpr uint32_t CM_DRAG = CM_BASE + 47;
constexpr uint32_t CM_HINTSHOW = CM_BASE + 48;
constexpr uint32_t CM_DIALOGHANDLE = CM_BASE + 49;
constexpr uint32_t CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr uint32_t CM_RECREATEWND = CM_BASE + 51;
constexpr uint32_t CM_INVALIDATE = CM_BASE + 52;
constexpr uint32_t CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr uint32_t CM_CONTROLCHANGE = CM_BASE + 54;
constexpr uint32_t CM_CHANGED = CM_BASE + 55;
constexpr uint32_t CM_DOCKCLIENT = CM_BASE + 56;
constexpr uint32_t CM_UNDOCKCLIENT = CM_BASE + 57;
constexpr uint32_t CM_FLOAT = CM_BASE + 58;
constexpr uint32_t CM_BORDERCHANGED = CM_BASE + 59;
constexpr uint32_t CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr uint32_t CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
constexpr uint32_t CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
constexpr uint32_t CM_ACTIONUPDATE = CM_BASE + 63;
constexpr uint32_t CM_ACTIONEXECUTE = CM_BASE + 64;
constexpr uint32_t CM_HINTSHOWPAUSE = CM_BASE + 65;
constexpr uint32_t CM_DOCKNOTIFICATION = CM_BASE + 66;
constexpr uint32_t CM_MOUSEWHEEL = CM_BASE + 67;
// The highest offset in use. A new message must take a number above it, since reusing or shifting
// an earlier one changes what existing senders mean.
constexpr uint32_t CM_ISSHORTCUT = CM_BASE + 68;

// Notifications a parent window receives about a child window (WM_COMMAND,
// WM_NOTIFY, WM_DRAWITEM, ...) reach the child's control as CN_BASE plus
// the message number, with the same parameters; the child's answer is the
// parent's. Keys reach the focused control first as CN_KEYDOWN and kin.
constexpr uint32_t CN_BASE = 0xBC00;
constexpr uint32_t CN_CHARTOITEM = CN_BASE + 0x002F;
// The offset is the Windows message number itself, so WM_COMMAND (0x0111) becomes 0xBD11. An
// offset must stay below 0x400, because 0xC000 and up belongs to registered window messages.
constexpr uint32_t CN_COMMAND = CN_BASE + 0x0111;
constexpr uint32_t CN_COMPAREITEM = CN_BASE + 0x0039;
// For the CTLCOLOR group the answer is a brush handle that Windows paints the background with, so
// the child's result has to travel back through the parent.
constexpr uint32_t CN_CTLCOLORBTN = CN_BASE + 0x0135;
constexpr uint32_t CN_CTLCOLORDLG = CN_BASE + 0x0136;
constexpr uint32_t CN_CTLCOLOREDIT = CN_BASE + 0x0133;
constexpr uint32_t CN_CTLCOLORLISTBOX = CN_BASE + 0x0134;
constexpr uint32_t CN_CTLCOLORMSGBOX = CN_BASE + 0x0132;
constexpr uint32_t CN_CTLCOLORSCROLLBAR = CN_BASE + 0x0137;
constexpr uint32_t CN_CTLCOLORSTATIC = CN_BASE + 0x0138;
constexpr uint32_t CN_DELETEITEM = CN_BASE + 0x002D;
constexpr uint32_t CN_DRAWITEM = CN_BASE + 0x002B;
constexpr uint32_t CN_HSCROLL = CN_BASE + 0x0114;
constexpr uint32_t CN_MEASUREITEM = CN_BASE + 0x002C;
constexpr uint32_t CN_PARENTNOTIFY = CN_BASE + 0x0210;
constexpr uint32_t CN_VKEYTOITEM = CN_BASE + 0x002E;
constexpr uint32_t CN_VSCROLL = CN_BASE + 0x0115;
constexpr uint32_t CN_KEYDOWN = CN_BASE + 0x0100;
constexpr uint32_t CN_KEYUP = CN_BASE + 0x0101;
constexpr uint32_t CN_CHAR = CN_BASE + 0x0102;
constexpr uint32_t CN_SYSKEYDOWN = CN_BASE + 0x0104;
constexpr uint32_t CN_SYSCHAR = CN_BASE + 0x0106;
// LParam points to the sender's NMHDR, which is good only while the message is being handled; copy
// what is needed later.
constexpr uint32_t CN_NOTIFY = CN_BASE + 0x004E;

// Parameters of the mouse messages: client coordinates, signed.
constexpr TPoint MessagePoint(const TMessage& m) {
  // The int16_t casts restore the sign: a mouse captured left of the control can give a low word
  // of 0xFFFB, which must read as -5 and not 65531.
  return {static_cast<int16_t>(m.LParam & 0xFFFF), static_cast<int16_t>((m.LParam >> 16) & 0xFFFF)};
}
constexpr intptr_t PointToLParam(const TPoint& p) {
  // Masking X keeps the sign bits of a negative value out of Y's half: (-5, 10) packs to
  // 0x000AFFFB, and MessagePoint gives (-5, 10) back. The shift is done unsigned so that a Y with
  // bit 15 set doesn't run into an int's sign bit. Coordinates outside -32768 to 32767 wrap: 40000
  // comes back as -25536.
  return static_cast<intptr_t>((static_cast<uint32_t>(p.Y & 0xFFFF) << 16) | static_cast<uint32_t>(p.X & 0xFFFF));
}
constexpr intptr_t MakeLParam(int low, int high) {
  // The low word comes first in the arguments, so MakeLParam(3, 2) is 0x00020003. Only 16 bits of
  // each value survive; 70000 arrives as 4464.
  return static_cast<intptr_t>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

// A message whose parameter names a control (CM_MOUSEENTER, CM_FOCUSCHANGED,
// CM_ACTIONEXECUTE, ...) carries the object pointer in LParam.
template <class T> T* MessageObject(const TMessage& m) { return reinterpret_cast<T*>(m.LParam); }
// Stores the address as a TObject pointer, and MessageObject casts it back with no type check, so
// the receiver must name a type the object really has. Only the address travels: the message
// doesn't own the object, which must outlive the handling. Null becomes 0 and reads back as null.
inline intptr_t ObjectParam(const TObject* o) { return reinterpret_cast<intptr_t>(o); }
