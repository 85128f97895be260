#pragma once

#include <string>

/// A file named on the command line, as the toolkit opens it.
struct FileArgument {
  /// The DOS path to open: as typed, or through the drive given to a host
  /// path's directory.
  std::string path;
  /// As typed, for messages.
  std::string shown;
  /// True when it was taken as a host path.
  bool isHost = false;
  /// True when it names an existing entry.
  bool exists = false;
  /// True when that entry is a directory.
  bool isDirectory = false;
};

/// Takes an argument as a DOS path, one with a drive letter or a backslash
/// (`C:\PCB\CONF0010\DIR.LST`, through the drives), or as a host path, any
/// other (`manifest-2024.txt`, `/home/u/guide.html`). A host file is reached
/// through a drive given to its directory, by the name typed: a file to read
/// by one of exactly that name, else one that differs from it only in case;
/// an output only by exactly that name, created under it where none is.
/// False, after saying why, when a host path's directory does not exist or
/// no drive is left for it.
enum class FileRole { input, output };
bool takeFileArgument(const char* argument, FileArgument& file,
                      FileRole role = FileRole::input);

/// True when an output named on the command line is already the file an
/// input names, by another spelling or through a link: writing it would
/// replace what is to be read. False when either names nothing yet.
bool isSameFile(const FileArgument& output, const FileArgument& input);

/// Warns, once, that a host output the BBS opens by a DOS name (an index, a
/// directory list, a listing file: `what`) has a name that is no DOS name;
/// it keeps its name. True when it warned.
bool warnOfHostName(const FileArgument& file, const char* what);

/// The words that tell which kind of path an argument was taken as, for a
/// message that it names nothing: " (taken as a host path)" or " (taken as a
/// DOS path; a host path has no drive letter and no backslash)".
const char* takenAs(const FileArgument& file);

/// True when a prefix typed for the DOS paths of files (`K:\`, `K:\UTIL\`)
/// begins with a drive and the backslash of its root.
bool isDosPrefix(const std::string& prefix);

/// The DOS path of `name` in the directory that holds `path`.
std::string besidePath(const std::string& path, const char* name);

/// Creates a temporary file of the toolkit's beside `beside`, holding `bytes`
/// (IDXB0000.$$$ and up: a name is taken only by creating its file where
/// none exists, so two runs side by side never share one). 0 with its path
/// in `temp`, or the DOS error number that stopped it, with nothing left
/// behind.
int createTempBeside(const char* beside, const std::string& bytes,
                     std::string& temp);

/// Deletes a temporary file of the toolkit's, saying so when it cannot. True
/// when it is gone.
bool removeTemp(const std::string& temp);

/// Puts a finished temporary file in the place of `out`: the only step that
/// replaces the old file. The exit code; on failure, said, the temporary
/// file is deleted and the old file left.
/// `shown`, where given, names the file in the message as the user typed it.
int replaceWithTemp(const std::string& temp, const char* out, const char* what,
                    const char* shown = nullptr);

/// True for a name the toolkit gives its temporary files (IDXBnnnn.$$$).
bool isKitTempName(const std::string& dosName);

/// Opens a directory list for reading only, as the record store's reader
/// functions then read it: a list on a CD, or one marked read-only, will do;
/// readNextRecord then reads record 1.
/// False, after saying why, when it does not exist, cannot be read, or holds
/// more records than can be numbered; no list is open then.
bool openListForReading(const FileArgument& list);

/// The directory list named on a command line: DIR.LST in the working
/// directory when `argument` is null, DIR.LST in a folder named, or the
/// file named. False after saying why when a host path cannot be reached.
bool takeListArgument(const char* argument, FileArgument& list);

/// The size of a file by its DOS path, or -1 when it cannot be opened.
long long dosFileSize(const char* path);
