#pragma once

/// True when the path, less one trailing backslash, names an existing entry;
/// false for an empty path.
bool directoryExists(const char* path);

/// Creates each missing level of a DOS path, outermost first, asking the
/// operator before each one. True when the complete path exists at the end;
/// levels created before a refusal or a failure stay.
bool createDirectoryPath(const char* path);

/// True when the named file exists and may be read; false for an empty name.
bool fileReadable(const char* name);
