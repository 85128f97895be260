// tarvelo-kit verify: whether an installed conference is whole, against
// what the installer itself would have written for the DIR.LST there.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "index/index_check.h"
#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/listing_check.h"
#include "lists/conference_files.h"
#include "lists/guide.h"
#include "lists/list_paths.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/dry_run_in_force.h"
#include "platform/file_system.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

unsigned long problems = 0;
// Problems that --fix-guide mended: told, but no longer counted against the
// conference.
unsigned long fixes = 0;

void problem(const std::string& text) {
  ++problems;
  consolePrint("%s\n", printableText(text).c_str());
}

void fixedProblem(const std::string& text) {
  ++fixes;
  consolePrint("%s\n", printableText(text).c_str());
}

std::string withoutTrailingBackslash(std::string path) {
  if (path.size() > 3 && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

// What one of the installer's passes writes, run in a dry run with its
// output file held there: the bytes as they would reach the disk, text mode
// included, and nothing on the disk changed.
template <typename Pass>
std::string writtenBy(const std::string& path, Pass pass) {
  DryRunInForce dryRun;
  if (!dryRun.holdEmpty(path.c_str())) {
    return "";
  }
  std::unique_ptr<Stream> out = openStream(path.c_str(), "wt");
  if (out == nullptr) {
    return "";
  }
  pass(*out);
  out->close();
  const std::string* bytes = dryRun.bytesAt(path.c_str());
  return bytes != nullptr ? *bytes : "";
}

void checkDownloadPaths(const std::string& folder,
                        const std::vector<ListRecord>& records) {
  bool direct = false;
  for (const ListRecord& record : records) {
    direct = direct || !downloadPathLine(record).empty();
  }
  // The index line names the target the installer was given, which the
  // listing paths it wrote carry too.
  std::string targetPath = folder;
  if (!direct && !records.empty()) {
    const std::string listing =
        fieldUpToSpace(records[0].listingPath, sizeof records[0].listingPath);
    targetPath = std::string(dosPathParts(listing).folder);
  }
  const std::string path = folder + kDownloadPathList;
  NoProgress quiet;
  const std::string expected = writtenBy(path, [&](Stream& out) {
    writeDownloadPaths(out, (direct ? folder : targetPath).c_str(), direct,
                       quiet);
  });
  std::string found;
  if (readWholeFile(path.c_str(), found) != 0) {
    problem("DLPATH.LST cannot be read");
  } else if (found != expected) {
    problem(std::string("DLPATH.LST is not what the installer writes for ") +
            "this DIR.LST (" + (direct ? "one line per record" : "the line ") +
            (direct ? "" : indexPathLine(targetPath.c_str())) + ")");
  }
}

void checkIndex(const std::string& folder) {
  const std::string path = folder + kIndexName;
  std::string why;
  if (!openCheckedIndex(path.c_str(), "rb", why)) {
    problem(std::string(kIndexName) + ": " + why);
    return;
  }
  const int32_t count = pathRecordCount();
  const int64_t base = pathRecordOffset(indexHeader.nameCount);
  std::string records(
      static_cast<size_t>(count > 0 ? count : 0) * kPathRecordSize, '\0');
  const long got = records.empty()
                       ? 0
                       : fileSystem().readAt(indexHandle, base, records.data(),
                                             records.size());
  closeIndex();
  if (got != static_cast<long>(records.size())) {
    problem(std::string(kIndexName) + ": the path records cannot be read");
    return;
  }
  std::set<char> letters;
  for (size_t at = 0; at < records.size(); at += kPathRecordSize) {
    letters.insert(records[at]);
  }
  if (letters.size() > 1) {
    std::string list;
    for (const char letter : letters) {
      list += (list.empty() ? "" : ", ") + std::string(1, letter);
    }
    problem(std::string(kIndexName) + ": the paths carry " +
            std::to_string(letters.size()) + " drive letters (" + list + ")");
  }
}

void checkGuide(const std::string& folder, bool fix) {
  const std::string path = folder + kGuideName;
  NoProgress quiet;
  GuideResult result{};
  const std::string expected = writtenBy(path, [&](Stream& out) {
    result = buildGuide(out, folder.c_str(), quiet);
  });
  if (result.end != GuideEnd::done) {
    problem("the guide cannot be built from DIR.LST");
    return;
  }
  std::string found;
  const bool read = readWholeFile(path.c_str(), found) == 0;
  if (read && found == expected) {
    return;
  }
  std::string text = read ? "the guide DIR. is not what the installer builds "
                            "from this DIR.LST"
                          : "the guide DIR. cannot be read";
  if (fix) {
    std::string temp;
    const int error = createTempBeside(path.c_str(), expected, temp);
    if (error == 0 && replaceWithTemp(temp, path.c_str(), "guide") == 0) {
      fixedProblem(text + "; rewritten from DIR.LST (--fix-guide)");
      return;
    }
    text += "; it could not be rewritten";
  }
  problem(text);
}

}  // namespace

int runVerify(const KitArguments& arguments) {
  problems = 0;
  fixes = 0;
  const std::vector<const char*>& operands = arguments.operands;
  const bool fix = arguments.has(KitOptionId::fixGuide);
  FileArgument list;
  if (!takeListArgument(operands.empty() ? nullptr : operands[0], list)) {
    return kKitFailure;
  }
  if (!openListForReading(list)) {
    return kKitFailure;
  }
  std::vector<ListRecord> records;
  for (uint32_t n = 1; n <= recordCount; ++n) {
    if (!readNextRecord()) {
      closeList();
      consoleError("%s: record %u cannot be read",
                   printableText(list.shown).c_str(), n);
      return kKitFailure;
    }
    records.push_back(currentRecord);
  }
  closeList();
  // The folder as a prefix of DOS names: "" for the working directory.
  const std::string folder = list.path.substr(0, list.path.size() - 7);

  for (size_t i = 0; i < records.size(); ++i) {
    const ListRecord& record = records[i];
    const std::string number = "record " + std::to_string(i + 1) + ": ";
    const std::string listing =
        fieldUpToSpace(record.listingPath, sizeof record.listingPath);
    if (listing.empty() || !fileSystem().isReadable(listing.c_str()) ||
        fileSystem().isDirectory(listing.c_str())) {
      problem(number + "the listing file " + listing + " is missing");
    }
    const std::string download = downloadPathLine(record);
    if (!download.empty() &&
        !fileSystem().isDirectory(withoutTrailingBackslash(download).c_str())) {
      problem(number + "the download path " + download + " is not a directory");
    }
  }
  checkDownloadPaths(folder, records);
  checkIndex(folder);
  checkGuide(folder, fix);

  ListingCheckRun request;
  ListingCheckCounts counts;
  const int checked = takeListArgument(list.path.c_str(), request.list)
                          ? checkListings(request, counts)
                          : kKitFailure;
  if (counts.walked) {
    reportListingCheck(counts, request.sizes);
  }
  const unsigned long findings = counts.missing + counts.otherSize;
  problems += findings;
  if (checked == kKitFailure && findings == 0) {
    ++problems;  // the check has said what it could not read
  }
  if (fixes != 0) {
    consolePrint("verify: %lu problem%s, %lu fixed\n", problems,
                 problems == 1 ? "" : "s", fixes);
  } else {
    consolePrint("verify: %lu problem%s\n", problems, problems == 1 ? "" : "s");
  }
  return problems == 0 ? kKitSuccess : kKitNotAll;
}
