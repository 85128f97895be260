/*
 * Answers questions about DOS names and directories through dosNameOf and resolveDosDirectory,
 * keeping no state of its own.
 */
#include "platform/dos_names.h"

#include <sys/stat.h>

#include "platform/dos_path.h"

bool dosFileNameOf(const char* path, std::string& name) {
  std::string last;
  const std::string text = path;
  // The colon also cuts, so drive-relative `c:foo.txt` gives `FOO.TXT`.
  const size_t cut = text.find_last_of("\\/:");
  last = cut == std::string::npos ? text : text.substr(cut + 1);
  return !last.empty() && last != "." && last != ".." && dosNameOf(last, &name);
}

bool inSameDirectory(const char* first, const char* second) {
  std::string lastOfFirst;
  std::string lastOfSecond;
  // The split-off last components are never compared, so the entries themselves need not exist.
  const HostPath a = resolveDosDirectory(first, &lastOfFirst);
  const HostPath b = resolveDosDirectory(second, &lastOfSecond);
  if (a.error != 0 || b.error != 0) {
    return false;
  }
  if (a.host == b.host) {
    return true;
  }
  // Two spellings of one directory: the working directory and a drive path
  // to it, say.
  struct stat infoA;
  struct stat infoB;
  // Inode numbers repeat across file systems, so the device must match too.
  return stat(a.host.c_str(), &infoA) == 0 &&
         stat(b.host.c_str(), &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
         infoA.st_ino == infoB.st_ino;
}

bool isLegalDosName(std::string_view name) {
  std::string dosName;
  return dosNameOf(name, &dosName);
}
