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

/// A text the CD maker reads whole (a FILES.BBS, a DESCRIPT.ION, the list
/// of areas, an earlier listing) is no larger than the toolkit's other
/// inputs.
constexpr size_t kLargestTextInput = 8 * 1024 * 1024;

/// The largest file a listing line and a level-1 image carry: sizes are
/// 32-bit there.
constexpr int64_t kLargestFile = 0xFFFFFFFFLL;

/// What stopped a phase, one message a line.
using CdProblems = std::vector<std::string>;

/// What a run says but goes on after, by kind: the summary counts each kind
/// and no more than a few of one kind are told one a line.
enum class CdWarningKind {
  leftOut,            // an entry of the tree that is not listed
  unreadList,         // a FILES.BBS or DESCRIPT.ION that cannot be read
  unreadDescription,  // an archive whose description cannot be read
  oldDate,            // a file dated before 1980
  noExtension,        // a file whose listing line the BBS reads as text
};
struct CdWarning {
  CdWarningKind kind;
  std::string folder;  // where it was found, for the summary of those not told
  std::string text;
};
using CdWarnings = std::vector<CdWarning>;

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
  /// How archives are read.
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
  /// Dated before 1980 on the host: listed, and recorded on the image, as
  /// of 01-01-80.
  bool isDateRaised = false;
};

/// One file directory: a folder of HOSTDIR that holds files.
struct Area {
  std::string folder;  // below HOSTDIR, '/' between components; "" the top
  std::string dosDir;  // the DOS form, a backslash after each component
  std::string description;
  std::vector<MadeFile> files;
  /// The host paths of the folder's FILES.BBS and DESCRIPT.ION, in whatever
  /// case they are spelled; empty where it has none.
  std::string filesBbs;
  std::string descriptIon;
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
/// DOS name. A name that is no 8.3 name (no level-1 name for an image), a
/// device name among them, is refused, or with dosNames given the name an
/// image gives it, unique in its folder and never one that another entry
/// there has as it is; a name DOS shows as one taken already is refused.
/// What lies below a refused folder is left out. False when any was refused.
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
  /// The DOS name of the catalogue page written beside the template; empty
  /// for none.
  std::string page;
};

/// The folders of HOSTDIR that are OUTDIR (`root`, its drive's root), by
/// their identity.
std::vector<std::string> templateFoldersOf(const NamedTree& tree,
                                           const std::string& hostDir,
                                           const std::string& root);

/// Collect: the files to list, gathered by folder. FILES.BBS and
/// DESCRIPT.ION (in any case: they are kept with their folder's area) and
/// the toolkit's temporary files are no files to list, nor, in a template
/// folder, the template's own files or the image.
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

/// The name of the record of what a run wrote, in the template folder.
constexpr const char* kRunRecordName = "CDMAKE.SUM";

/// What the last run wrote: each listing's name with the size and sum of its
/// bytes.
struct RunRecord {
  bool exists = false;
  std::map<std::string, std::string> listings;  // DIR001 -> "SIZE SUM"
};

/// The size and sum of a file's bytes as a run record keeps them.
std::string bytesSum(const std::string& bytes);

/// The text of a run record, and one read back.
std::string runRecordText(const std::vector<std::string>& listingBytes);
RunRecord readRunRecord(const std::string& text);

/// The listings in the template folder `root` that the last run did not
/// write as they are now (edited by hand, or written by something else):
/// their names, in order. Only a complete template (with its DIR.LST) is
/// looked at. False when one cannot be read, said in `problems`.
bool changedListings(const std::string& root, const std::string& shownDir,
                     const RunRecord& last, std::vector<std::string>& changed,
                     CdProblems& problems);

/// A description an earlier listing holds.
struct KeptDescription {
  std::string text;
  /// Its listing was changed since the last run wrote it: the description
  /// comes before the archive's own and the folder's lists.
  bool isEdited = false;
};

/// The descriptions of the listings in the template folder `root`, by the
/// download path of their record and the file's name; `edited` names the
/// listings changed since the last run. False, naming what, when DIR.LST or
/// a listing it names cannot be read whole: nothing is kept then.
bool keptDescriptions(const std::string& root, const std::string& shownDir,
                      const std::vector<std::string>& edited,
                      std::map<std::string, KeptDescription>& kept,
                      CdProblems& problems);

/// Where the descriptions of a run came from.
enum class DescriptionSource {
  archive,
  filesBbs,
  descriptIon,
  kept,
  none,
  unreadable,  // the file could not be read: the run stops
};

/// The run's counts for its summary.
struct CdCounts {
  unsigned long files = 0;
  int64_t bytes = 0;
  unsigned long bySource[static_cast<int>(DescriptionSource::unreadable) + 1] =
      {};
  unsigned long& operator[](DescriptionSource source) {
    return bySource[static_cast<int>(source)];
  }
  unsigned long operator[](DescriptionSource source) const {
    return bySource[static_cast<int>(source)];
  }
  /// Archives by format, and by the method of their description member.
  std::map<std::string, unsigned long> archives;
  std::map<std::string, std::map<std::string, unsigned long>> methods;
  /// Archives whose description could not be read.
  unsigned long unreadArchives = 0;
  /// Descriptions with more lines than --lines lets through.
  unsigned long shortened = 0;
};

/// Listings: sorts each area's files by name and makes its listing, a file
/// entry for each with its description: the archive's own, else the
/// folder's FILES.BBS or DESCRIPT.ION, else the kept one (first where its
/// listing was edited), wrapped at its blanks to the listing's width. A file
/// dated before 1980 is listed as of 01-01-80, as DOS shows it, with a
/// warning. `texts` gets one listing an area, lines ended by LF. False,
/// naming the file, when its size is more than a listing carries or its date
/// after 2079.
bool makeListings(std::vector<Area>& ordered, const CdMakeSettings& settings,
                  const std::map<std::string, KeptDescription>& kept,
                  std::vector<std::string>& texts, CdCounts& counts,
                  CdWarnings& warnings, CdProblems& problems);

/// A listing's bytes as written: each line ended by CR LF.
std::string listingBytes(const std::string& text);

/// The DOS name of the Nth listing: DIR001 ...
std::string listingName(size_t number);

/// The listings in the template folder `root` past the first `count`: those
/// of a larger earlier run, to be removed with the new template in place.
std::vector<std::string> listingsBeyond(const std::string& root, size_t count);

/// List: the DIR.LST record of each area. False, naming the folder, when a
/// download path is longer than a record of direct access holds.
bool makeRecords(const std::vector<Area>& ordered,
                 const CdMakeSettings& settings,
                 std::vector<ListRecord>& records, CdProblems& problems);

/// Writes the records as a DIR.LST at the DOS path `path`. False when it
/// cannot.
bool writeListFile(const std::string& path,
                   const std::vector<ListRecord>& records);

/// Index: every listed file under the prefix, for the new index.
std::vector<IndexedFile> indexedFiles(const std::vector<Area>& ordered,
                                      const CdMakeSettings& settings);

/// A file of the template as the image takes it: its DOS name, and the host
/// file that holds its bytes.
struct TemplateFile {
  std::string name;
  std::string hostFile;
};

/// Image: the entries of the CD image, directories before what they hold:
/// the template's files at the top or in the conference directory, dated
/// with the run, and every listed file below the prefix's path (from below
/// the host folder `hostTop`), each with its host file's date. False, naming
/// the file, when two would take one place.
bool imageEntries(const std::vector<Area>& ordered,
                  const std::vector<TemplateFile>& templateFiles,
                  const CdMakeSettings& settings, const std::string& hostTop,
                  std::vector<ImageEntry>& entries, CdProblems& problems);

/// One file of the new set in its temporary place, and where it goes.
struct Replacement {
  std::string temp;   // the DOS path of the finished temporary file
  std::string path;   // the DOS path it takes
  std::string shown;  // that path as the user knows it
};

/// Puts a finished set of files in place, in order (the one that makes the
/// set valid last), and removes `removals` (DOS paths): each file replaced
/// or removed is first renamed aside, to a temporary name of the toolkit's
/// beside it, so that when a step fails every file done is put back as it
/// was. True with the set in place and the files set aside deleted; false,
/// said in `problems`, with the earlier files in place and the temporary
/// ones deleted. A file that cannot be deleted or put back is named in
/// `leftBehind` either way.
bool commitOutputs(const std::vector<Replacement>& set,
                   const std::vector<std::string>& removals,
                   CdProblems& problems, CdProblems& leftBehind);
