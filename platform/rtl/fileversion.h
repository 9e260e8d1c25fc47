// The version resource of an executable file: its FileVersion text and its
// fixed numeric version.
#pragma once

#include <cstdint>
#include <string>

// The "FileVersion" string of the file's version resource, read from the
// sub-block its first translation names ("040904B0" when it names none).
// Empty when the file has no version resource or no such string.
std::string FileVersionText(const std::string& fileName);

// The fixed file version as two numbers (major << 16 | minor, build << 16 |
// revision). False, with both numbers 0, when the file has no version
// resource.
bool ReadFixedFileVersion(const std::string& fileName, uint32_t& versionMS, uint32_t& versionLS);
