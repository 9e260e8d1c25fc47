// Saving a file whole: the new content goes into a fresh file beside the
// old one, which it then replaces in one step.
#pragma once

#include <string>
#include <string_view>

// Writes `bytes` as the whole new content of `fileName`: into a fresh file
// in the same folder, which is then renamed over the old one, so that a
// failure at any point leaves the old file as it was and no temporary file
// behind. The file keeps its hidden, system and not-indexed marks. Raises
// EFCreateError naming the file and the system's reason, and when the file
// is marked read-only.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);
