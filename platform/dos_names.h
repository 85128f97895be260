#pragma once

#include <string>

/// The DOS form of the last component of a DOS path, as DOS takes a name
/// (upper case, the name cut to 8 characters and the extension to 3, a
/// trailing dot dropped), in `name`. False when the path ends in a separator
/// or the component holds a character DOS does not allow in names.
bool dosFileNameOf(const char* path, std::string& name);

/// True when two DOS paths name entries of one existing directory, as the
/// drive settings and the working directory resolve them; false when either
/// directory cannot be found.
bool inSameDirectory(const char* first, const char* second);
