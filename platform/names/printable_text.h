#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Bytes from a file or a host name as they may go to the console: control
/// bytes (below 0x20) and DEL as \xNN, so that none of them reaches the
/// terminal as a command; every other byte, code page 437 text above 0x7F
/// included, as it is.
std::string printableText(std::string_view bytes);

/// A host name (UTF-8 on the hosts the programs run on) as printableText
/// gives it, but its characters in code page 437, so that a console that
/// shows code page 437 text shows the host's own characters (`Über.zip`,
/// not `├£ber.zip`); a character the code page lacks, or a byte that is no
/// UTF-8, as \xNN of its bytes.
std::string printableHostText(std::string_view hostText);

/// Appends code page 437 bytes to *out as UTF-8: bytes 0x80 to 0xFF, DEL
/// and the control bytes that do nothing on a terminal become the characters
/// the PC's text mode draws for them (0x1E is a triangle, 0x7F a house);
/// ASCII and the controls that act (NUL, BEL, BS, TAB, LF, FF, CR, ESC) stay
/// as they are.
void appendCp437AsUtf8(const char* bytes, size_t count, std::string* out);
