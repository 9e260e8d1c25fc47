// Shared by the list classes of this folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Sorts `order`, a list of positions, by `compare` on those positions (a
// stable merge sort). The caller rearranges its items afterwards, so the
// compare function always sees the list unchanged, and one that
// contradicts itself yields some order, never a broken list.
void SortPositions(std::vector<int>& order, const std::function<int(int, int)>& compare);

// "<what> (<value>)", the shape of every list error message.
std::string ListErrorText(const char* what, int value);
