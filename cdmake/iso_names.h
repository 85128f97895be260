#pragma once

#include <set>
#include <string>

/// True for a character an ISO 9660 level-1 name may hold: an upper-case
/// letter, a digit or '_'.
bool isIsoCharacter(char c);

/// True for a DOS 8.3 name that is no device name and holds neither a blank
/// nor a byte past ASCII: a name every DOS tool shows as it is.
bool isPlainDosName(const std::string& name);

/// True for a plain DOS name that a level-1 image shows as it is: of
/// letters, digits and '_' (in any case) with one dot before a file's
/// extension; a directory has none.
bool isLevelOneName(const std::string& name, bool isDirectory);

/// The level-1 name an image gives a host name: upper case, every character
/// but letters, digits and '_' made '_', the part before the last dot cut to
/// 8 and the part after it to 3 (a directory has no extension), a device's
/// name part (CON, COM1) given a '_' behind it. A name in
/// `taken`, or a device name, gets a number at the end of its name part
/// instead, after `mark` (`~1`, `~2` ... for DOS; an image, which holds no
/// `~`, takes `_`). Empty when every such name is taken. Numbers are tried
/// from *next on where it is given, and *next is left after the one given,
/// so that a folder of many such names is named in one pass.
std::string levelOneName(const std::string& name, bool isDirectory,
                         const std::set<std::string>& taken, char mark = '~',
                         unsigned long* next = nullptr);
