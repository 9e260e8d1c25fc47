// The line scanner, the run merging and the reduced start-state scan.
#include "memo/memocolouring.h"

#include <algorithm>

#include "memo/memostrings.h"
#include "memo/memostyler.h"
#include "platform/rtl/strings.h"
#include "memo/namespace.h"

namespace tarnel::memo {

namespace {

// Cuts a line of memo text into runs of equal colouring state and works out the state in which a
// line starts. ColorLine splits the line into tokens, ScanToken steps through each token and sets
// flags in the shared state, and Emit merges touching pieces of equal state before the sink sees
// them. The lookup tables are filled from the styler in the constructor; ComputeStartState refills
// just the symbol set. That reduced scan follows comments and brackets alone, so a change to how
// ScanToken treats those needs a matching change there.
constexpr size_t npos = std::string_view::npos;

// All four delimiters are ASCII, so testing single bytes cannot cut a UTF-8 sequence in two.
bool IsWordDelimiter(char c) { return c == ' ' || c == '"' || c == '\'' || c == ','; }

// The number tables are filled from upper-cased text, so a character is folded the same way before
// it is looked up.
char32_t AsciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Decodes without moving the caller's index; `bytes` is what the caller adds to step over the
// character. `i` must lie inside `s`.
char32_t CharAt(std::string_view s, size_t i, size_t& bytes) {
  size_t j = i;
  char32_t c = Utf8Next(s, j);
  bytes = j - i;
  return c;
}

// Locale-aware lower case, with a quick path for ASCII words (the case of
// every keyword list of the stylers).
std::string LowerWord(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    // One non-ASCII byte hands the whole original word to AnsiLowerCase, and the part folded so
    // far is dropped.
    if (static_cast<unsigned char>(c) >= 0x80) return AnsiLowerCase(word);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

bool StartsWithAt(std::string_view s, size_t i, std::string_view what) {
  // An empty marker never matches, so a styler without a line comment does not end every line at
  // its first character. `i` must not exceed the size, or the unsigned subtraction wraps.
  return !what.empty() && s.size() - i >= what.size() && s.compare(i, what.size(), what) == 0;
}

// The first occurrence of `what` at or after `from`, remembered while the
// scan moves forward: the answer stays right as long as `from` has not
// passed it, which keeps a long token from being searched once per step.
struct TForwardFind {
  std::string_view What;
  size_t Found = npos;
  bool Valid = false;
  size_t At(std::string_view text, size_t from) {
    if (What.empty()) return npos;
    // A result of npos stays valid, since nothing found from here means nothing further on. With a
    // match at 10, calls from 0 and 7 both answer 10 and a call from 11 searches again. One finder
    // must therefore serve one text, with `from` never going back.
    if (!Valid || (Found != npos && Found < from)) {
      Found = text.find(What, from);
      Valid = true;
    }
    return Found;
  }
};

} // namespace

// --- TCharSet ------------------------------------------------------------------------------

void TCharSet::Assign(std::string_view chars) {
  FAscii[0] = FAscii[1] = 0;
  FOther.clear();
  size_t i = 0;
  while (i < chars.size()) {
    char32_t c = Utf8Next(chars, i);
    // The upper bits of the code pick the 64-bit word and the low six bits the bit in it: a comma
    // (44) is bit 44 of word 0, 'A' (65) is bit 1 of word 1.
    if (c < 128)
      FAscii[c >> 6] |= uint64_t{1} << (c & 63);
    else
      FOther.push_back(c);
  }
  FEmpty = chars.empty();
}

bool TCharSet::Contains(char32_t c) const {
  if (c < 128) return (FAscii[c >> 6] >> (c & 63)) & 1;
  return std::find(FOther.begin(), FOther.end(), c) != FOther.end();
}

// --- TLineColorizer ------------------------------------------------------------------------

// The pending run is a slice of the line: every piece the scanner emits is
// the next slice of it, so appending only extends the slice.
struct TLineColorizer::TScan {
  TLineColorState* State;
  TRunSink* Sink;
  std::string_view Pending;
  // A copy, because the live state has already changed by the time this run is delivered.
  TLineColorState PendingState;
  // A line comment sets InComment just as a block comment does; this flag lets ColorLine tell them
  // apart at the end of the line.
  bool LineCommentSeen = false;
};

TLineColorizer::TLineColorizer(const TColorRules& rules) : FRules(rules) {
  RebuildSymbols();
  const TAdvCustomMemoStyler* styler = rules.Styler;
  // Without a styler the tables stay empty and ScanToken passes each token through whole.
  if (!styler) return;
  std::string numbers = AnsiUpperCase(styler->NumberChars());
  FNumberStart.Assign(numbers);
  // An 'E' may continue a number but does not start one unless the styler lists it: 1E5 is one
  // number, E5 is not.
  FNumberBody.Assign(numbers + "E");
  for (int i = 0; i < styler->AllStyles()->Count(); ++i) {
    TElementStyle* style = styler->AllStyles()->Items(i);
    // Each symbol style keeps its own set, because the merged FSymbols can say that a character is
    // a symbol but not which style it has.
    if (style->StyleType() == stSymbol) FSymbolStyles.push_back(TSymbolStyle{i, TCharSet(style->Symbols())});
    if (style->StyleType() == stBracket) FBracketStyles.emplace_back(i, style->Bracket());
    if (style->StyleType() != stKeyword) continue;
    for (int k = 0; k < style->KeyWords()->Count(); ++k) {
      std::string word = style->KeyWords()->Strings(k);
      FLongestKeyword = std::max(FLongestKeyword, word.size());
      // emplace leaves an existing key alone, which is what lets the first style win when two list
      // the same word.
      FKeywords.emplace(rules.CaseSensitive ? word : LowerWord(word), i);
    }
  }
}

bool TLineColorizer::IsBracketChar(char c) const {
  for (const auto& [index, bracket] : FBracketStyles)
    if (bracket != 0 && bracket == c) return true;
  return false;
}

void TLineColorizer::RebuildSymbols() {
  std::string symbols;
  if (FRules.Styler) {
    TElementStyles* styles = FRules.Styler->AllStyles();
    for (int i = 0; i < styles->Count(); ++i)
      if (styles->Items(i)->StyleType() == stSymbol) symbols += styles->Items(i)->Symbols();
  }
  FSymbols.Assign(symbols);
}

std::vector<std::string_view> TLineColorizer::Tokenize(std::string_view line, bool urlAware) {
  std::vector<std::string_view> tokens;
  if (!urlAware) {
    // An empty line gives one empty token here, but no token at all when URL-aware.
    tokens.push_back(line);
    return tokens;
  }
  size_t i = 0;
  while (i < line.size()) {
    bool delimiter = IsWordDelimiter(line[i]);
    size_t j = i + 1;
    while (j < line.size() && IsWordDelimiter(line[j]) == delimiter) ++j;
    tokens.push_back(line.substr(i, j - i));
    i = j;
  }
  return tokens;
}

bool TLineColorizer::IsUrlToken(std::string_view token) {
  auto startsNoCase = [&](std::string_view prefix) {
    if (token.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = token[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      // Only the token is folded, so the prefixes passed in must be lower case.
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsNoCase("http://") || startsNoCase("mailto:");
}

bool TLineColorizer::KeywordEquals(std::string_view word, std::string_view keyword) const {
  if (FRules.CaseSensitive) return word == keyword;
  return LowerWord(word) == LowerWord(keyword);
}

void TLineColorizer::ColorLine(std::string_view line, TLineColorState& state, TRunSink& sink) {
  // Pending starts as an empty slice at the start of the line, so the first piece touches it and
  // can simply extend it.
  TScan scan{&state, &sink, line.substr(0, 0), state};
  if (!FRules.UrlAware) {
    state.IsUrl = false;
    ScanToken(line, scan);
  } else {
    size_t i = 0;
    while (i < line.size()) {
      bool delimiter = IsWordDelimiter(line[i]);
      size_t j = i + 1;
      while (j < line.size() && IsWordDelimiter(line[j]) == delimiter) ++j;
      std::string_view token = line.substr(i, j - i);
      // Set before the scan so that ScanToken emits a URL whole; otherwise the two slashes in it
      // could be taken for a comment marker.
      state.IsUrl = IsUrlToken(token);
      ScanToken(token, scan);
      i = j;
    }
  }
  // Emit delivers a run only when the next one begins, so the last run has to be sent from here.
  // An empty line sends none.
  if (!scan.Pending.empty()) sink.Run(scan.Pending, scan.PendingState);
  // A line comment ends with its line, while an open block comment or bracket is carried into the
  // next one.
  if (scan.LineCommentSeen) state.InComment = false;
}

void TLineColorizer::Emit(std::string_view text, TScan& scan) {
  TLineColorState& state = *scan.State;
  // Merging needs an equal state, CloseChar and StyleIndex included, and a piece that starts
  // exactly where the pending slice ends.
  if (state == scan.PendingState && scan.Pending.data() + scan.Pending.size() == text.data()) {
    scan.Pending = std::string_view(scan.Pending.data(), scan.Pending.size() + text.size());
  } else {
    if (!scan.Pending.empty()) scan.Sink->Run(scan.Pending, scan.PendingState);
    scan.Pending = text;
    scan.PendingState = state;
  }
  // These flags describe a single piece, so callers set them just before emitting. InComment,
  // InBracket, CloseChar and StyleIndex survive because they can span pieces.
  state.IsNumber = state.IsKeyword = state.IsSymbol = state.IsUrl = false;
}

bool TLineColorizer::MatchKeyword(std::string_view word, TScan& scan) {
  // No keyword is that long: skip the lower-casing of huge words.
  if (word.size() > 4 * FLongestKeyword + 4) return false;
  if (FKeywords.empty()) return false;
  auto it = FKeywords.find(FRules.CaseSensitive ? std::string(word) : LowerWord(word));
  if (it == FKeywords.end()) return false;
  // The state changes only on a hit, so after a miss the caller can go on to treat the word as
  // plain text.
  scan.State->IsKeyword = true;
  scan.State->StyleIndex = it->second;
  return true;
}

void TLineColorizer::ScanToken(std::string_view token, TScan& scan) {
  TLineColorState& state = *scan.State;
  const TAdvCustomMemoStyler* styler = FRules.Styler;
  if (!styler || state.IsUrl) {
    Emit(token, scan);
    return;
  }
  const std::string& openText = styler->MultiCommentLeft();
  const std::string& closeText = styler->MultiCommentRight();
  const std::string& lineText = styler->LineComment();
  const bool blockComments = !openText.empty() && !closeText.empty();
  TForwardFind opener{openText}, closer{closeText}, lineComment{lineText};
  // Bounds of the last word measured by step 6, kept so that a later position inside the same word
  // does not measure it again.
  size_t wordFrom = npos, wordEnd = npos;

  // T is token[base..]; p is a byte index into the token, at or after base.
  size_t base = 0, p = 0;
  bool wordStart = false, handled = false;
  while (base < token.size() && p < token.size()) {
    // 1. Word start, kept from the previous step when that one handled a piece.
    if (!handled) {
      // `base` moves only past a finished special piece, so p == base means that the token or the
      // text after such a piece starts here. Elsewhere the character before decides.
      if (p == base || FSymbols.Empty()) {
        wordStart = true;
      } else {
        size_t q = p;
        char32_t before = Utf8Prev(token, q);
        wordStart = before == ' ' || FSymbols.Contains(before);
      }
    }
    handled = false;

    // 2. Block comments.
    if (!state.InBracket && blockComments) {
      if (state.InComment) {
        size_t close = closer.At(token, base);
        // No closing marker: the rest of the token is comment, and InComment stays set for what
        // follows.
        if (close == npos) {
          Emit(token.substr(p), scan);
          return;
        }
        size_t end = close + closeText.size();
        // The closing marker is emitted while InComment is still set, so it takes the comment's
        // colour. Clearing the flag first would split it off.
        Emit(token.substr(p, end - p), scan);
        base = p = end;
        state.InComment = false;
        // The steps below decode a character at p, so the scan must stop if the marker ended the
        // token.
        if (base >= token.size()) return;
      } else {
        size_t open = opener.At(token, base);
        size_t comment = lineComment.At(token, base);
        // The opener counts only if it stands before the next line comment marker; at the same
        // position the line comment wins.
        if (open != npos && (comment == npos || open < comment)) {
          if (open > p) Emit(token.substr(p, open - p), scan);
          base = p = open + openText.size();
          // Set between the two Emit calls: the text before the marker stays outside the comment
          // and the marker itself belongs to it. The search for the end starts behind the opener,
          // so the two cannot share characters.
          state.InComment = true;
          Emit(token.substr(open, openText.size()), scan);
          if (base >= token.size()) return;
          handled = true;
        }
      }
    }

    size_t bytes = 0;
    char32_t c = CharAt(token, p, bytes);

    // 3. Line comments and bracketed runs.
    if (!handled && !state.InComment) {
      if (!state.InBracket && !lineText.empty() && lineComment.At(token, base) == p) {
        state.InComment = true;
        Emit(token.substr(p), scan);
        scan.LineCommentSeen = true;
        return;
      }
      if (state.InBracket && state.CloseChar != 0) {
        Emit(token.substr(p, bytes), scan);
        // The cast keeps a bracket character above 127 from turning negative before it is compared
        // with a code point.
        if (c == static_cast<unsigned char>(state.CloseChar)) {
          base = p = p + bytes;
          // Cleared after the closing character went out, so that character belongs to the string.
          // A doubled quote, as in 'it''s', closes and reopens the bracket with the same state,
          // and the whole comes out as one run.
          state.InBracket = false;
          wordStart = false;
          // With `handled` set the next round skips step 1, so wordStart stays false and a digit
          // or word glued to the closing bracket is not matched.
          handled = true;
          continue;
        }
        p += bytes;
        if (p >= token.size()) return;
        handled = true;
      } else if (!state.InBracket) {
        state.CloseChar = 0;
        // The first matching style wins. Without a match, CloseChar and StyleIndex are left at the
        // last bracket style and go out with plain text; steps 4 and 6 overwrite StyleIndex on a
        // hit.
        for (const auto& [index, bracket] : FBracketStyles) {
          state.CloseChar = bracket;
          state.StyleIndex = index;
          if (bracket != 0 && c == static_cast<unsigned char>(bracket)) {
            state.InBracket = true;
            break;
          }
        }
        if (state.InBracket) {
          Emit(token.substr(p, bytes), scan);
          base = p = p + bytes;
          continue;
        }
      }
    }

    // 4. Symbols.
    if (!handled && FSymbols.Contains(c)) {
      for (const TSymbolStyle& style : FSymbolStyles) {
        if (!style.Symbols.Contains(c)) continue;
        state.IsSymbol = true;
        state.StyleIndex = style.Index;
        Emit(token.substr(p, bytes), scan);
        base = p = p + bytes;
        wordStart = true;
        handled = true;
        break;
      }
    }

    // 5. Numbers: a second full stop ends the number at the first one.
    if (!handled && wordStart && FNumberStart.Contains(AsciiUpper(c))) {
      size_t e = p, firstStop = npos;
      while (e < token.size()) {
        size_t n = 0;
        char32_t d = AsciiUpper(CharAt(token, e, n));
        if (!FNumberBody.Contains(d)) break;
        if (d == '.') {
          if (firstStop != npos) {
            // Falls back to the first stop: in 1..5 the number is just 1. When the text starts
            // with two stops, e returns to p and no number is emitted.
            e = firstStop;
            break;
          }
          firstStop = e;
        }
        e += n;
      }
      if (e > p) {
        state.IsNumber = true;
        Emit(token.substr(p, e - p), scan);
        base = p = e;
        // Letters glued to a number do not start a keyword.
        wordStart = false;
        handled = true;
      }
    }

    // 6. Keywords: the word runs to the first space or symbol character.
    if (!handled && wordStart) {
      if (wordFrom == npos || p < wordFrom || p >= wordEnd) {
        size_t e = p;
        while (e < token.size()) {
          size_t n = 0;
          char32_t d = CharAt(token, e, n);
          if (d == ' ' || FSymbols.Contains(d)) break;
          e += n;
        }
        wordFrom = p;
        wordEnd = e;
      }
      // The word is empty when p stands on a space. A word that is no keyword falls through to
      // step 7.
      if (wordEnd > p && MatchKeyword(token.substr(p, wordEnd - p), scan)) {
        Emit(token.substr(p, wordEnd - p), scan);
        base = p = wordEnd;
        handled = true;
      }
    }

    // 7. A plain character. The characters after it that no step would
    // treat otherwise (no space, symbol or bracket, no comment starting
    // there) go the same way one by one, so they go as one piece.
    if (!handled) {
      size_t q = p + bytes;
      if (!state.InBracket) {
        // npos is the largest size_t, so a marker that does not occur sets no limit.
        size_t stop = std::min(lineComment.At(token, base), opener.At(token, base));
        while (q < token.size() && q != stop) {
          unsigned char u = static_cast<unsigned char>(token[q]);
          if (u < 0x80) {
            if (u == ' ' || FSymbols.Contains(u) || IsBracketChar(static_cast<char>(u))) break;
            ++q;
          } else {
            size_t n = 0;
            char32_t d = CharAt(token, q, n);
            if (FSymbols.Contains(d)) break;
            q += n;
          }
        }
      }
      Emit(token.substr(p, q - p), scan);
      // `base` stays behind, so the next round looks at the character before p to decide whether a
      // word starts.
      p = q;
    }
  }
}

TLineColorState TLineColorizer::ComputeStartState(TAdvMemoStrings& lines, int n) {
  TLineColorState state;
  int count = lines.Count();
  if (count == 0) return state;
  RebuildSymbols();
  // n may equal the line count, which asks for the state after the last line.
  n = std::clamp(n, 0, count);
  int start = 0;
  for (int k = n - 1; k >= 0; --k) {
    TLineProp* prop = lines.LinePropOf(k);
    if (prop && prop->StartStateValid) {
      state = prop->StartState;
      start = k;
      break;
    }
  }
  const TAdvCustomMemoStyler* styler = FRules.Styler;
  std::string openText, closeText, lineText;
  bool blockComments = false;
  if (styler) {
    openText = styler->MultiCommentLeft();
    closeText = styler->MultiCommentRight();
    lineText = styler->LineComment();
    blockComments = !openText.empty() && !closeText.empty();
  }
  auto cache = [&](int line) {
    TLineProp* prop = lines.LinePropOf(line);
    if (!prop) prop = lines.AttachLineProp(line);
    prop->StartState = state;
    prop->StartStateValid = true;
    lines.NoteCachedState(line);
  };
  for (int k = start; k < n; ++k) {
    // All lines above k have been scanned by now, so `state` is the start state of k. With nothing
    // cached and n = 120, states are stored at 0, 50 and 100, and at 120 by the last step.
    if (k % 50 == 0) {
      TLineProp* prop = lines.LinePropOf(k);
      if (!prop || !prop->StartStateValid) cache(k);
    }
    if (!blockComments) continue;
    std::string line = lines.Strings(k);
    if (line.empty()) continue;
    bool lineComment = false;
    for (std::string_view token : Tokenize(line, FRules.UrlAware)) {
      // URLs are skipped as in ScanToken, so the slashes in them open no comment here either.
      if (FRules.UrlAware && IsUrlToken(token)) continue;
      size_t i = 0;
      while (i < token.size()) {
        if (!state.InComment && !state.InBracket && StartsWithAt(token, i, openText)) {
          state.InComment = true;
          i += openText.size();
          continue;
        }
        if (state.InComment && !state.InBracket && StartsWithAt(token, i, closeText)) {
          state.InComment = false;
          i += closeText.size();
          continue;
        }
        if (!state.InComment && !state.InBracket && StartsWithAt(token, i, lineText)) {
          lineComment = true;
          break;
        }
        size_t bytes = 0;
        char32_t c = CharAt(token, i, bytes);
        if (!state.InComment) {
          TElementStyles* styles = styler->AllStyles();
          for (int s = 0; s < styles->Count(); ++s) {
            TElementStyle* style = styles->Items(s);
            if (style->StyleType() != stBracket || style->Bracket() == 0) continue;
            // Outside a bracket each style offers its character in turn; inside one, CloseChar
            // must stay that of the bracket that was opened.
            if (!state.InBracket) {
              state.CloseChar = style->Bracket();
              state.StyleIndex = s;
            }
            if (c == static_cast<unsigned char>(state.CloseChar)) {
              state.InBracket = !state.InBracket;
              // Without leaving the loop, a second style with the same character would toggle
              // InBracket back.
              break;
            }
          }
        }
        i += bytes;
      }
      if (lineComment) break;
    }
  }
  state.IsNumber = state.IsKeyword = state.IsSymbol = state.IsUrl = false;
  // Line n exists only below the count; the state after the last line has no record to be kept in.
  if (n < count) cache(n);
  return state;
}

}  // namespace tarnel::memo
