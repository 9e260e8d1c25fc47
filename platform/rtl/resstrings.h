// Resource strings: library texts a translation can replace. Each is a
// constant record with an identifier and its built-in text; LoadResString
// asks the installed lookup first, so a translator (or a test) supplies texts
// by identifier, or by the record's address, without touching the code.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct TResStringRec {
  const char* Identifier;
  const char* DefaultText;
};

// Declares a resource string with one address program-wide:
//   RESOURCESTRING(sDateToday, "today");   ...   LoadResString(sDateToday)
#define RESOURCESTRING(Name, Text) inline constexpr TResStringRec Name{#Name, Text};

// Answers the replacement text of a record, or nothing to keep its own.
using TResStringLookup = std::function<std::optional<std::string>(const TResStringRec& rec)>;

// The current text of `rec`: the lookup's answer, else the built-in text.
// Safe to call from any thread.
std::string LoadResString(const TResStringRec& rec);
// Installs a lookup (an empty one removes it) and returns the previous one.
TResStringLookup SetResStringLookup(TResStringLookup lookup);
// Removes any lookup: every record gives its built-in text again.
void ResetResStringLookup();

// The text of string-table entry `id` of the program's own resources; empty
// when there is none.
std::string LoadStr(int id);
