#pragma once

#include <string>
#include <vector>

/// True when the path, less one trailing backslash, names an existing entry;
/// false for an empty path.
bool directoryExists(const char* path);

/// The levels of a DOS path that the installer creates in turn, outermost
/// first (`C:`, `C:\PCB`, `C:\PCB\CONF0010` for `C:\PCB\CONF0010\`): each
/// stops at a backslash that does not lead the path, follow a colon or
/// double the one before it. A last level with no backslash behind it is
/// not one.
std::vector<std::string> directoryLevels(const char* path);

/// The question asked before one level of the target is created.
std::string createPrompt(const std::string& level);
/// Shown when a level of the target cannot be created (exit 1).
extern const char* const kCreateFailedMessage;

/// Creates each missing level of a DOS path, outermost first, asking the
/// operator before each one. True when the complete path exists at the end;
/// levels created before a refusal or a failure stay. A refusal and a
/// failure are shown as failures (see showFailure).
bool createDirectoryPath(const char* path);

/// True when the named file exists and may be read; false for an empty name.
bool fileReadable(const char* name);
