#pragma once

#include <string>
#include <string_view>

/// The DOS form of the last component of a DOS path, as DOS takes a name
/// (upper case, the name cut to 8 characters and the extension to 3, a
/// trailing dot dropped), in `name`. False when the path ends in a separator
/// or the component holds a character DOS does not allow in names.
bool dosFileNameOf(const char* path, std::string& name);

/// True when two DOS paths name entries of one existing directory, as the
/// drive settings and the working directory resolve them; false when either
/// directory cannot be found.
bool inSameDirectory(const char* first, const char* second);

/// True when a path component is a name DOS allows: a name part of at least
/// one character, at most one dot, and none of the characters DOS refuses in
/// names (control characters, `" * + , / : ; < = > ? [ \ ] |`). Longer parts
/// are legal; DOS cuts them to 8.3.
bool isLegalDosName(std::string_view name);
