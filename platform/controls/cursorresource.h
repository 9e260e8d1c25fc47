// Cursors kept as the bytes of a .cur file in an RCDATA resource.
//
// Every library keeps its cursors this way instead of in CURSOR resources:
// the resource compiler numbers the images of each .rc file's cursors from
// 1, so two libraries' cursors in one program collide, and the linker fails
// on the duplicate resource ids.
#pragma once

#include <cstddef>

#include "platform/win32.h"

// A cursor made from the first image of a .cur file's bytes; nullptr when the
// bytes are not a cursor file or its image lies outside them.
HCURSOR CreateCursorFromFileData(const void* data, size_t size);
// The cursor stored as RCDATA `name` in `module`; nullptr when there is none.
HCURSOR LoadCursorResource(HMODULE module, const wchar_t* name);
