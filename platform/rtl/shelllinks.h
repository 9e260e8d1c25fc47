// Which texts may be handed to the shell as links: editors that start a
// cell's or field's text ask here first, so that text typed or stored by
// someone else never starts a program or opens a file.
#pragma once

#include <string_view>

// True for http, https and ftp addresses ("//" after the scheme), mailto
// addresses and links of any other registered scheme without a path (such
// as "news:group"). Drives, paths, file names, "file:", "shell:" and the
// script schemes, and texts with control characters anywhere, are
// refused. Blanks around the text are ignored.
bool IsOpenableLink(std::string_view text);
