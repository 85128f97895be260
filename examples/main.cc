// tarvelo-mkcd: writes the template files of a sample CD from a readable
// manifest (see sample-cd.txt) into the current directory.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "index/index_builder.h"
#include "index/index_file.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/drive_warnings.h"
#include "platform/file_system.h"
#include "platform/stream.h"

namespace {

struct ListedFile {
  std::string name;
  long size = 0;
  std::string date;
  std::vector<std::string> description;  // first line, then continuations
};

struct Directory {
  std::string downloadPath;  // on the CD, without a drive letter
  std::string description;
  std::vector<std::string> listingLines;  // headings, then the entries
  std::vector<ListedFile> files;
};

struct Manifest {
  char cdLetter = 'D';
  std::vector<Directory> directories;
};

bool fail(int lineNumber, const char* what) {
  consoleError("manifest line %d: %s", lineNumber, what);
  return false;
}

std::string restAfter(const std::string& line, size_t words) {
  size_t position = 0;
  for (size_t i = 0; i < words; ++i) {
    position = line.find_first_not_of(' ', position);
    position =
        position == std::string::npos ? position : line.find(' ', position);
    if (position == std::string::npos) {
      return "";
    }
  }
  position = line.find_first_not_of(' ', position);
  return position == std::string::npos ? "" : line.substr(position);
}

bool readManifest(std::istream& input, Manifest& manifest) {
  std::string line;
  int lineNumber = 0;
  while (std::getline(input, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    char word[64] = "";
    std::sscanf(line.c_str(), "%63s", word);
    if (std::strcmp(word, "CDLETTER") == 0) {
      manifest.cdLetter = restAfter(line, 1).c_str()[0];
    } else if (std::strcmp(word, "DIR") == 0) {
      Directory directory;
      char path[64] = "";
      std::sscanf(line.c_str(), "DIR %63s", path);
      directory.downloadPath = path;
      directory.description = restAfter(line, 2);
      if (directory.downloadPath.size() > 28 ||
          directory.description.size() > 35) {
        return fail(lineNumber, "path or description too long for DIR.LST");
      }
      manifest.directories.push_back(directory);
    } else if (manifest.directories.empty()) {
      return fail(lineNumber, "a file or text line before the first DIR");
    } else if (std::strcmp(word, "TEXT") == 0) {
      manifest.directories.back().listingLines.push_back(restAfter(line, 1));
    } else if (word[0] == '|') {
      Directory& directory = manifest.directories.back();
      if (directory.files.empty()) {
        return fail(lineNumber, "a continuation line before any file");
      }
      directory.files.back().description.push_back(restAfter(line, 1));
    } else {
      ListedFile file;
      char date[16] = "";
      if (std::sscanf(line.c_str(), "%63s %ld %15s", word, &file.size, date) !=
              3 ||
          std::strlen(word) > 12 || std::strlen(date) != 8) {
        return fail(lineNumber, "expected NAME.EXT SIZE MM-DD-YY DESCRIPTION");
      }
      file.name = word;
      file.date = date;
      file.description.push_back(restAfter(line, 3));
      manifest.directories.back().files.push_back(file);
    }
  }
  return true;
}

bool writeListing(const std::string& name, const Directory& directory) {
  std::unique_ptr<Stream> listing = openStream(name.c_str(), "wt");
  if (!listing) {
    consoleError("cannot create %s", name.c_str());
    return false;
  }
  for (const std::string& text : directory.listingLines) {
    listing->print("%s\n", text.c_str());
  }
  for (const ListedFile& file : directory.files) {
    // The columns of a PCBoard file entry: name in 0-11, size ending at 20,
    // date in 23-30, description from 33; continuations put '|' in 31.
    listing->print("%-12s%9ld  %s  %s\n", file.name.c_str(), file.size,
                   file.date.c_str(), file.description[0].c_str());
    for (size_t i = 1; i < file.description.size(); ++i) {
      listing->print("%31s| %s\n", "", file.description[i].c_str());
    }
  }
  if (listing->close() != 0) {
    consoleError("cannot write %s", name.c_str());
    return false;
  }
  return true;
}

bool writeList(const Manifest& manifest) {
  if (!openList("DIR.LST", "wb")) {
    consoleError("cannot create DIR.LST");
    return false;
  }
  bool written = true;
  for (size_t i = 0; i < manifest.directories.size() && written; ++i) {
    const Directory& directory = manifest.directories[i];
    char field[64];
    std::snprintf(field, sizeof field, "%c:\\DIR%03u", manifest.cdLetter,
                  static_cast<unsigned>(i + 1));
    padWithSpaces(field, 30);
    std::memcpy(currentRecord.listingPath, field, 30);
    std::snprintf(field, sizeof field, "%s", directory.downloadPath.c_str());
    padWithSpaces(field, 30);
    std::memcpy(currentRecord.downloadPath, field, 30);
    std::snprintf(field, sizeof field, "%s", directory.description.c_str());
    padWithSpaces(field, 35);
    std::memcpy(currentRecord.description, field, 35);
    currentRecord.reserved = 0;
    written = writeRecord(static_cast<uint16_t>(i + 1));
  }
  if (!closeList() || !written) {
    consoleError("cannot write DIR.LST");
    return false;
  }
  return true;
}

// The index lists every file of the CD under the publisher's drive letter,
// sorted by key as the lookup requires.
bool writeIndex(const Manifest& manifest) {
  struct Entry {
    std::string key;
    std::string name;
    std::string path;
  };
  std::vector<Entry> entries;
  for (const Directory& directory : manifest.directories) {
    const std::string path =
        std::string(1, manifest.cdLetter) + ":" + directory.downloadPath;
    for (const ListedFile& file : directory.files) {
      makeNameKey(file.name.c_str());
      entries.push_back({std::string(searchKey, 11), file.name, path});
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) {
                     for (size_t i = 0; i < 11; ++i) {
                       const signed char x = static_cast<signed char>(a.key[i]);
                       const signed char y = static_cast<signed char>(b.key[i]);
                       if (x != y) {
                         return x < y;
                       }
                     }
                     return false;
                   });
  fileSystem().removeFile("QUORIN02.IDX");
  if (!openIndex("QUORIN02.IDX", "w+b")) {
    consoleError("cannot create QUORIN02.IDX");
    closeIndex();
    return false;
  }
  bool built = indexBuildCommand("OPEN");
  const std::string* lastPath = nullptr;
  for (const Entry& entry : entries) {
    if (!built) {
      break;
    }
    if (lastPath == nullptr || *lastPath != entry.path) {
      built = indexBuildCommand(entry.path.c_str());
      lastPath = &entry.path;
    }
    built = built && addIndexName(entry.name.c_str());
  }
  built = indexBuildCommand("CLOSE") && built;
  closeIndex();
  if (!built) {
    consoleError("cannot write QUORIN02.IDX");
  }
  return built;
}

// The files themselves, so that the CD can be browsed and checked: each one
// of its listed size, filled with a readable line.
bool writeFiles(const Manifest& manifest) {
  for (const Directory& directory : manifest.directories) {
    std::string dir = directory.downloadPath;
    if (!dir.empty() && dir[0] == '\\') {
      dir.erase(0, 1);
    }
    if (!dir.empty() && dir.back() == '\\') {
      dir.pop_back();
    }
    if (!dir.empty() && !fileSystem().isDirectory(dir.c_str()) &&
        fileSystem().makeDirectory(dir.c_str()) != 0) {
      consoleError("cannot create directory %s", dir.c_str());
      return false;
    }
    for (const ListedFile& file : directory.files) {
      const std::string path = dir.empty() ? file.name : dir + "\\" + file.name;
      std::unique_ptr<Stream> out = openStream(path.c_str(), "wb");
      if (!out) {
        consoleError("cannot create %s", path.c_str());
        return false;
      }
      const std::string filler =
          file.name + " - a file of the Tarvelo sample CD\r\n";
      for (long written = 0; written < file.size;) {
        const long chunk = std::min<long>(file.size - written,
                                          static_cast<long>(filler.size()));
        out->write(filler.data(), static_cast<size_t>(chunk));
        written += chunk;
      }
      if (out->close() != 0) {
        consoleError("cannot write %s", path.c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setProgramName("tarvelo-mkcd");
  if (!openClosedStandardHandles()) {
    consoleError(
        "a standard handle is closed and the null device cannot "
        "be opened in its place");
    return 2;
  }
  // The drives' warnings go to standard error, among the program's own.
  ShownDriveWarnings shownWarnings;
  ScopedDriveWarnings warnings(shownWarnings);
  if (argc > 1) {
    consoleWrite(
        "usage: tarvelo-mkcd < MANIFEST\n"
        "Writes DIR.LST, QUORIN02.IDX, the listing files DIR001... and the\n"
        "listed files of a sample CD into the current directory.\n");
    return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  Manifest manifest;
  if (!readManifest(std::cin, manifest)) {
    return 2;
  }
  if (manifest.directories.size() > 999) {
    consoleError("a conference holds at most 999 directories");
    return 2;
  }
  for (size_t i = 0; i < manifest.directories.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(i + 1));
    if (!writeListing(name, manifest.directories[i])) {
      return 2;
    }
  }
  if (!writeList(manifest) || !writeIndex(manifest) || !writeFiles(manifest)) {
    return 2;
  }
  return 0;
}
