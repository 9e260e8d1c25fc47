// Keyboard shortcuts and their menu texts.
#include "platform/classes/shortcuts.h"

#include <array>

#include "platform/rtl/strings.h"

namespace {

// The name of every virtual key a shortcut can show, "" for the others. Keys
// whose names depend on the keyboard layout get the US names, so that a
// shortcut reads the same on every machine.
const std::array<std::string, 256>& KeyNames() {
  // The table is built once, on the first call, and later calls return the same array by
  // reference. Codes not filled in, such as 0x6C, keep the empty string, which both text
  // conversions take as "no such key".
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> n;
    n[0x08] = "BkSp";
    n[0x09] = "Tab";
    n[0x0D] = "Enter";
    n[0x1B] = "Esc";
    const char* nav[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
    for (int i = 0; i < 9; ++i) n[0x20 + i] = nav[i];
    n[0x2D] = "Ins";
    n[0x2E] = "Del";
    for (int i = 0; i < 10; ++i) n[0x30 + i] = std::string(1, char('0' + i));
    for (int i = 0; i < 26; ++i) n[0x41 + i] = std::string(1, char('A' + i));
    for (int i = 0; i < 10; ++i) n[0x60 + i] = "Num " + std::string(1, char('0' + i));
    n[0x6A] = "Num *";
    n[0x6B] = "Num +";
    n[0x6D] = "Num -";
    n[0x6E] = "Num Del";
    n[0x6F] = "Num /";
    for (int i = 0; i < 24; ++i) n[0x70 + i] = "F" + std::to_string(i + 1);
    n[0xBA] = ";";
    n[0xBB] = "=";
    n[0xBC] = ",";
    n[0xBD] = "-";
    n[0xBE] = ".";
    n[0xBF] = "/";
    n[0xC0] = "`";
    n[0xDB] = "[";
    n[0xDC] = "\\";
    n[0xDD] = "]";
    n[0xDE] = "'";
    return n;
  }();
  return names;
}

struct TModifier {
  std::string_view Text;
  TShortCut Bit;
};
// ShortCutToText walks these rows in order, so their order is the order of the modifiers in the
// text.
constexpr TModifier Modifiers[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};

} // namespace

TShortCut ShortCut(uint16_t key, TShiftState shift) {
  // A larger key gives 0 instead of being cut to its low byte, as its upper bits could collide
  // with the modifier bits. S (0x53) with ssShift and ssCtrl gives 0x53 | 0x2000 | 0x4000 =
  // 0x6053.
  if (key > 0xFF) return 0;
  TShortCut result = key;
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
  // Bits 0 to 12 all stay in the key. The old members of shift are dropped: 0x6053 gives key 0x53
  // with just ssShift and ssCtrl.
  key = shortCut & ~(scShift | scCtrl | scAlt);
  shift = {};
  if (shortCut & scShift) shift.Include(ssShift);
  if (shortCut & scCtrl) shift.Include(ssCtrl);
  if (shortCut & scAlt) shift.Include(ssAlt);
}

std::string ShortCutToText(TShortCut shortCut) {
  // Bits 8 to 12 belong to no key: such a value is no shortcut.
  if (shortCut & 0x1F00) return {};
  const std::string& name = KeyNames()[shortCut & 0xFF];
  if (name.empty()) return {};
  std::string result;
  for (const TModifier& m : Modifiers)
    if (shortCut & m.Bit) result += m.Text;
  return result + name;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut shift = 0;
  // Passes repeat until one strips nothing, which allows any order. "alt+shift+F5" loses "alt+" in
  // the first pass and "shift+" in the second; F5 is 0x74, so the result is 0xA074.
  for (bool found = true; found;) {
    found = false;
    for (const TModifier& m : Modifiers) {
      // The strict comparison leaves at least one character for the key, so a bare "Ctrl+" is not
      // stripped and ends as 0.
      if (text.size() > m.Text.size() && SameText(m.Text, text.substr(0, m.Text.size()))) {
        shift |= m.Bit;
        text.remove_prefix(m.Text.size());
        found = true;
      }
    }
  }
  const auto& names = KeyNames();
  for (size_t key = 0; key < names.size(); ++key)
    if (!names[key].empty() && SameText(names[key], text)) return static_cast<TShortCut>(key | shift);
  return 0;
}
