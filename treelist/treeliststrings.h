// Identifiers of the tree list's texts in the program's string table
// (treelist.rc).
#pragma once

inline constexpr int sdxInvalidNodeOwner = 38801;
