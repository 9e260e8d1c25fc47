// The keys of the Ukrainian keyboard layout for the bars' tests: the system
// under test may have no Cyrillic layout, so the fake input service types
// the Ukrainian letters with the keys that layout gives them (upper case
// with Shift), and the rest as the system does.
#pragma once

#include "platform/controls/inputservice.h"
#include "platform/win32.h"

struct TUkrainianLayout : TFakeInput {
  TUkrainianLayout() {
    // Letter keys in the order of the Latin rows: Q W E ... / A S D ... / Z X C ...
    static const struct {
      wchar_t lower;
      char key;
    } keys[] = {{L'й', 'Q'}, {L'ц', 'W'}, {L'у', 'E'}, {L'к', 'R'}, {L'е', 'T'}, {L'н', 'Y'}, {L'г', 'U'},
                {L'ш', 'I'}, {L'щ', 'O'}, {L'з', 'P'}, {L'ф', 'A'}, {L'і', 'S'}, {L'в', 'D'}, {L'а', 'F'},
                {L'п', 'G'}, {L'р', 'H'}, {L'о', 'J'}, {L'л', 'K'}, {L'д', 'L'}, {L'я', 'Z'}, {L'ч', 'X'},
                {L'с', 'C'}, {L'м', 'V'}, {L'и', 'B'}, {L'т', 'N'}, {L'ь', 'M'}};
    for (const auto& k : keys) {
      wchar_t upper = k.lower;
      CharUpperBuffW(&upper, 1);
      MapCharacter(k.lower, static_cast<int16_t>(k.key));
      MapCharacter(upper, static_cast<int16_t>(0x100 | k.key));
    }
    // Latin letters are not on this layout's letter keys.
    for (wchar_t c = L'a'; c <= L'z'; ++c) {
      MapCharacter(c, -1);
      MapCharacter(static_cast<wchar_t>(c - L'a' + L'A'), -1);
    }
  }
};
