// Which texts may be handed to the shell as links: editors that start a
// cell's or field's text ask here first, so that text typed or stored by
// someone else never starts a program or opens a file.
#pragma once

#include <string_view>

// True for http, https and ftp addresses ("//" and a host after the
// scheme), mailto addresses that attach no file, and links of the schemes
// named in `allowedSchemes` (separated by commas, semicolons or blanks;
// "file", "shell" and the script schemes never open). Refused anywhere:
// control characters, blanks, quotes and the other characters a link never
// holds as they stand (they would end it on the command line the shell
// builds), and, with percent escapes decoded, control characters and
// backslashes. Blanks around the text are ignored.
bool IsOpenableLink(std::string_view text, std::string_view allowedSchemes = {});
