// Keyboard shortcuts of menus and actions: a virtual-key code with modifier
// bits, and its text as menus show it ("Ctrl+S", "Shift+F5").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/shiftstate.h"

using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// The shortcut of virtual key `key` (its low byte) with the Shift, Ctrl and
// Alt members of `shift`; other members are ignored.
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);
// Modifiers first, in the order Shift+, Ctrl+, Alt+, then the key's name.
// "" when the key has no name.
std::string ShortCutToText(TShortCut shortCut);
// The inverse of ShortCutToText: modifiers in any order, any letter case.
// 0 for a text that names no key.
TShortCut TextToShortCut(std::string_view text);
