// listing empty: every listing file of a conference made an empty file.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "listing/listing_line.h"
#include "listing/walker.h"
#include "lists/conference_files.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"

namespace {

// Why a record's listing path is not one that `listing empty` may empty, or
// nullptr when it is: a listing file of this conference is DIR and one to
// three characters, without an extension, beside DIR.LST, as an
// installation copies and names them. Everything else there (the list
// itself, DLPATH.LST, the index, the guide DIR.) and everything elsewhere is
// left alone.
const char* notAListingName(const std::string& name) {
  if (name == kListName) {
    return "is the directory list itself";
  }
  if (name == kDownloadPathList) {
    return "is the download path list";
  }
  const size_t dot = name.find('.');
  if (dot != std::string::npos &&
      name.compare(dot, std::string::npos, ".IDX") == 0) {
    return "is an index";
  }
  if (name == "DIR" || name == kGuideName) {
    return "is the guide DIR.";
  }
  if (dot != std::string::npos || name.size() < 4 || name.size() > 6 ||
      name.compare(0, 3, "DIR") != 0) {
    return "is not a listing file (DIR and 1 to 3 characters, no extension)";
  }
  return nullptr;
}

const char* notAListingFile(const char* path) {
  std::string name;
  if (!dosFileNameOf(path, name)) {
    return "names no file";
  }
  if (!inSameDirectory(path, kListName)) {
    return "does not lie beside DIR.LST";
  }
  return notAListingName(name);
}

// The files beside the list that a listing must never be, by identity: a
// link or a second name of one of them would empty it.
struct Guarded {
  const char* name;
  FinalEntry entry;
};

// Why an existing listing file is, in truth, some other file: a link that
// leads out of the conference's directory or to a file that is no listing,
// or a second name of the list, DLPATH.LST, the index or the guide. Null
// when it is the listing it seems.
std::string trulyAnother(const char* path, const FinalEntry& listEntry,
                         const std::vector<Guarded>& guarded) {
  FinalEntry entry;
  if (!finalEntryOf(path, entry)) {
    return std::string();  // not there: emptying creates it
  }
  for (const Guarded& file : guarded) {
    if (entry.device == file.entry.device &&
        entry.fileNumber == file.entry.fileNumber) {
      return std::string("is the same file as ") + file.name;
    }
  }
  if (entry.directory != listEntry.directory) {
    return "leads to " + entry.name + " in another directory";
  }
  const std::string name = upperAsciiText(entry.name);
  if (const char* why = notAListingName(name)) {
    return "leads to " + entry.name + ", which " + why;
  }
  return std::string();
}

}  // namespace

int listingEmpty(const KitArguments& arguments) {
  const bool yes = arguments.has(KitOptionId::yes);
  // The list is only read; it is the listing files that need write access.
  FileArgument list;
  if (!takeListArgument(nullptr, list) || !openListForReading(list)) {
    return kKitFailure;
  }
  // What lies beside the list, by identity, for the records to be held to.
  FinalEntry listEntry;
  finalEntryOf(list.path.c_str(), listEntry);
  std::vector<Guarded> guarded;
  for (const char* name :
       {kListName, kDownloadPathList, kIndexName, kGuideName}) {
    Guarded file{name, {}};
    if (finalEntryOf(besidePath(list.path, name).c_str(), file.entry)) {
      guarded.push_back(file);
    }
  }
  // Every record is read and looked at before any file is touched, and the
  // files emptied are the ones looked at.
  std::vector<ListRecord> records;
  bool refused = false;
  for (uint32_t n = 1; n <= recordCount; ++n) {
    if (!readNextRecord()) {
      consoleError("%s: record %u cannot be read; nothing emptied", kListName,
                   n);
      closeList();
      return kKitFailure;
    }
    records.push_back(currentRecord);
    char path[sizeof currentRecord.listingPath + 1];
    std::memcpy(path, currentRecord.listingPath, sizeof path - 1);
    path[sizeof path - 1] = '\0';
    cutAtFirstSpace(path);
    if (!yes) {
      consolePrint("%s\n", printableText(path).c_str());
    }
    std::string another;
    if (const char* why = notAListingFile(path)) {
      consoleError("%s: record %u: %s %s; refused", kListName, n,
                   printableText(path).c_str(), why);
      refused = true;
    } else if (another = trulyAnother(path, listEntry, guarded);
               !another.empty()) {
      consoleError("%s: record %u: %s %s; refused", kListName, n,
                   printableText(path).c_str(), printableText(another).c_str());
      refused = true;
    } else if (fileSystem().exists(path) && !fileSystem().isReadWrite(path)) {
      consoleError(
          "%s: record %u: %s is read-only; emptying it needs write access; "
          "refused",
          kListName, n, printableText(path).c_str());
      refused = true;
    }
  }
  closeList();
  if (refused) {
    consoleError("%s: nothing emptied", kListName);
    return kKitFailure;
  }
  if (!yes) {
    consolePrint(
        "Nothing was changed; `tarvelo-kit listing empty --yes` empties these "
        "%zu listing files.\n",
        records.size());
    return kKitSuccess;
  }
  const EmptyListingsEnd end = emptyListings(records);
  if (end.record != 0) {
    const unsigned number = static_cast<unsigned>(end.record);
    if (end.closeError == 0) {
      consoleError("%s: the listing file of record %u cannot be written",
                   printableText(listingFilePath).c_str(), number);
    } else {
      consoleError(
          "%s: the listing file of record %u cannot be written (DOS error "
          "%d)",
          printableText(listingFilePath).c_str(), number, end.closeError);
    }
    return kKitFailure;
  }
  consolePrint("%zu listing files emptied\n", records.size());
  return kKitSuccess;
}
