#pragma once

#include <string_view>

/// True for either separator of a DOS path: DOS takes `/` as it takes `\`.
inline bool isDosSeparator(char c) {
  return c == '\\' || c == '/';
}

/// True for a letter that can name a DOS drive, in either case.
inline bool isDosDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A DOS path taken apart as DOS takes it: `C:\PCB\DIR.LST` is drive C,
/// directory `\PCB\` and name `DIR.LST`; `C:DIR.LST` is drive C and name
/// `DIR.LST`, in the drive's current directory; `DIR001` is a name alone. A
/// drive is a letter and a colon at the start, nothing else. The views point
/// into the path taken apart and live as long as it does.
struct DosPathParts {
  /// The drive letter in upper case; 0 when the path names no drive.
  char drive = 0;
  /// What lies between the drive and the name, up to and with the last
  /// separator (`\PCB\`, `\`); empty when there is no separator.
  std::string_view directory;
  /// The last component, as typed; empty when the path ends in a separator
  /// or in its drive.
  std::string_view name;
  /// The drive and the directory as typed (`C:\PCB\`, `C:`, `\PCB\`): the
  /// path of the folder that holds the name, to put another name behind.
  std::string_view folder;

  /// True when the directory starts at the root of its drive (`C:\PCB`,
  /// `\PCB`), not at a current directory.
  bool isRooted() const {
    return !directory.empty() && isDosSeparator(directory.front());
  }
};

/// The drive, directory and last component of a DOS path.
DosPathParts dosPathParts(std::string_view path);
