#pragma once

// The CD maker's core: a conference template (DIR.LST, the listings DIR001
// ..., the index's files) made from a tree of host files, one file directory
// for each folder that holds files, and the entries of the CD image that
// carries them. Each phase is a function of its own; the command runs them
// in order and says what they found. Nothing here prints: what stops a run
// comes back as messages, each naming the path at fault.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_descriptions.h"
#include "cdmake/image_writer.h"
#include "index/index_builder.h"
#include "lists/record_store.h"
#include "platform/host_files.h"

/// A conference numbers its listings DIR001 to DIR999.
constexpr size_t kMostAreas = 999;

/// The directories below an image's root: ISO 9660 allows eight levels.
constexpr int kDeepestImageLevel = 7;

/// What stopped a phase, one message a line.
using CdProblems = std::vector<std::string>;

/// How a run names, lists and places the files.
struct CdMakeSettings {
  /// HOSTDIR as typed; host paths in messages begin with it.
  std::string hostDir;
  /// The CD's drive and path of HOSTDIR, upper case, ending in a backslash.
  std::string prefix = "K:\\";
  /// The CD directory that holds the template; empty for the CD's root.
  std::string conferenceDir;
  /// At most this many lines of description a file.
  size_t lines = 10;
  /// Names that are no 8.3 names are given the names of an image.
  bool dosNames = false;
  /// An image is written too: names must be level-1 names.
  bool forImage = false;
  /// How archives are read (whether extractors may be started).
  ArchiveReadingOptions archives;
};

/// One file to list.
struct MadeFile {
  std::string hostPath;  // HOSTDIR as typed, '/', the path below it
  std::string dosName;
  int64_t size = 0;
  int year = 0;
  int month = 0;
  int day = 0;
};

/// One file directory: a folder of HOSTDIR that holds files.
struct Area {
  std::string folder;  // below HOSTDIR, '/' between components; "" the top
  std::string dosDir;  // the DOS form, a backslash after each component
  std::string description;
  std::vector<MadeFile> files;
};

/// An entry of HOSTDIR with the DOS name it is listed by.
struct NamedEntry {
  std::string path;    // below HOSTDIR
  std::string parent;  // the folder below HOSTDIR that holds it
  std::string dosName;
  HostEntry host;
};

/// The tree as DOS sees it.
struct NamedTree {
  std::vector<NamedEntry> entries;
  /// Each folder below HOSTDIR by its path, with its DOS form (`UTIL\GAMES\`);
  /// "" for the top.
  std::map<std::string, std::string> dosFolders = {{"", ""}};
};

/// Name: gives every entry of `found` (listHostTree's list of HOSTDIR) its
/// DOS name. A name that is no 8.3 name (no level-1 name for an image), or a
/// DOS device's, is refused, or with dosNames given the name an image gives
/// it, unique in its folder among the names given and those that fit; a name
/// DOS shows as one taken already is refused. What lies below
/// a refused folder is left out. False when any was refused.
bool nameEntries(const std::vector<HostEntry>& found,
                 const CdMakeSettings& settings, NamedTree& tree,
                 CdProblems& problems);

/// What a template folder holds that is no file to list.
struct TemplatePlace {
  /// The folders below HOSTDIR that are OUTDIR ("" for HOSTDIR itself).
  std::vector<std::string> folders;
  /// The image's DOS path, when one is written.
  std::string image;
  /// True for a name of the toolkit's temporary files.
  bool (*isTempName)(const std::string& dosName) = nullptr;
};

/// The folders of HOSTDIR that are OUTDIR (`root`, its drive's root), by
/// their identity.
std::vector<std::string> templateFoldersOf(const NamedTree& tree,
                                           const std::string& hostDir,
                                           const std::string& root);

/// Collect: the files to list, gathered by folder. FILES.BBS, DESCRIPT.ION
/// and the toolkit's temporary files are no files to list, nor, in a
/// template folder, the template's own files or the image.
std::map<std::string, Area> collectAreas(const NamedTree& tree,
                                         const CdMakeSettings& settings,
                                         const TemplatePlace& place);

/// The folder list of --areas: FOLDER, a tab, the description, one a line;
/// a folder `.` or `/` is the top.
std::vector<std::pair<std::string, std::string>> readAreaList(
    const std::string& bytes);

/// Order: the areas in the order of the list of areas (`listed`, read from
/// `listShown`), the others following by name. False when a listed folder
/// holds no files, or there are more than a conference holds.
bool orderAreas(std::map<std::string, Area> areas,
                const std::vector<std::pair<std::string, std::string>>& listed,
                const std::string& listShown, const CdMakeSettings& settings,
                std::vector<Area>& ordered, CdProblems& problems);

/// False, naming the folder, when an area lies deeper below the image's root
/// than a level-1 image holds.
bool checkImageDepth(const std::vector<Area>& ordered,
                     const CdMakeSettings& settings, CdProblems& problems);

/// The descriptions of the listings an earlier run wrote into the template
/// folder `root`, by the download path of their record and the file's name.
std::map<std::string, std::string> keptDescriptions(const std::string& root);

/// Where the descriptions of a run came from.
enum class DescriptionSource {
  archive,
  filesBbs,
  descriptIon,
  kept,
  none,
};

/// The run's counts for its summary.
struct CdCounts {
  unsigned long files = 0;
  int64_t bytes = 0;
  unsigned long bySource[static_cast<int>(DescriptionSource::none) + 1] = {};
  unsigned long& operator[](DescriptionSource source) {
    return bySource[static_cast<int>(source)];
  }
};

/// Listings: sorts each area's files by name and makes its listing, a file
/// entry for each with its description: the archive's own, else the
/// folder's FILES.BBS or DESCRIPT.ION, else the kept one. `texts` gets one
/// listing a area. False, naming the file, when a size or date does not fit
/// a listing line.
bool makeListings(std::vector<Area>& ordered, const CdMakeSettings& settings,
                  const std::map<std::string, std::string>& kept,
                  std::vector<std::string>& texts, CdCounts& counts,
                  CdProblems& problems);

/// The DOS name of the Nth listing: DIR001 ...
std::string listingName(size_t number);

/// Writes the listings into the template folder `root`, and removes those
/// of a larger earlier run. False when one cannot be written, said as
/// `shownDir`/DIRnnn.
bool writeListings(const std::string& root, const std::string& shownDir,
                   const std::vector<std::string>& texts, CdProblems& problems);

/// List: the DIR.LST record of each area. False, naming the folder, when a
/// download path is longer than a record of direct access holds.
bool makeRecords(const std::vector<Area>& ordered,
                 const CdMakeSettings& settings,
                 std::vector<ListRecord>& records, CdProblems& problems);

/// Writes DIR.LST into the template folder `root`. False when it cannot.
bool writeListFile(const std::string& root,
                   const std::vector<ListRecord>& records);

/// Index: every listed file under the prefix, for the new index.
std::vector<IndexedFile> indexedFiles(const std::vector<Area>& ordered,
                                      const CdMakeSettings& settings);

/// Image: the entries of the CD image, directories before what they hold:
/// the template (DIR.LST, QUORIN02.IDX and `listings` listings, from the
/// host folder `outTop`) at the top or in the conference directory, and
/// every listed file below the prefix's path (from below the host folder
/// `hostTop`). False, naming the file, when two would take one place.
bool imageEntries(const std::vector<Area>& ordered, size_t listings,
                  const CdMakeSettings& settings, const std::string& hostTop,
                  const std::string& outTop, std::vector<ImageEntry>& entries,
                  CdProblems& problems);
