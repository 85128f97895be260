#include "archive/extractors.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/programs.h"

namespace {

// A description file larger than this is no description (as for the
// archives read in-process).
constexpr size_t kLargestDescription = 64 * 1024;

// The spellings a program that matches names as they are stored, with
// wildcards, is asked for: DOS wrote the names in upper case, LHA and its
// kin show them in lower case, and `*/` finds them in a folder.
#define TARVELO_SPELLINGS(upper, lower) upper, "*/" upper, lower, "*/" lower

// ARJ prints its banner on standard output whatever it is told, so it
// writes the member into its folder instead: `e` leaves the member's folders
// (and any `..` in its name) behind, -y answers every question, and a name
// is matched in every folder of the archive. It ends with status 1 when no
// member matched.
//
// nomarch shows ARC's names in lower case and matches them so; ARC keeps no
// folders. arc itself prints its notes among the member's bytes, so it too
// writes into its folder (its working directory), and ends with 1 when no
// member matched.
//
// lhasa and unar print the member alone; unar is told not to open an
// archive found inside the member.
const std::vector<Extractor> kExtractors = {
    {ArchiveFormat::arj,
     "arj",
     "/usr/bin/arj",
     {"e", "-y", "-i", kExtractorArchive, "{FOLDER}/", kExtractorMember},
     ExtractorOutput::folder,
     {"FILE_ID.DIZ", "file_id.diz", "DESC.SDI", "desc.sdi"},
     1,
     true},
    {ArchiveFormat::arc,
     "nomarch",
     "/usr/bin/nomarch",
     {"-p", kExtractorArchive, kExtractorMember},
     ExtractorOutput::standardOutput,
     {"file_id.diz", "desc.sdi"},
     0},
    {ArchiveFormat::arc,
     "arc",
     "/usr/bin/arc",
     {"x", kExtractorArchive, kExtractorMember},
     ExtractorOutput::folder,
     {"FILE_ID.DIZ", "DESC.SDI"},
     1},
    {ArchiveFormat::lzh,
     "lhasa",
     "/usr/bin/lhasa",
     {"pq", kExtractorArchive, kExtractorMember},
     ExtractorOutput::standardOutput,
     {TARVELO_SPELLINGS("FILE_ID.DIZ", "file_id.diz"),
      TARVELO_SPELLINGS("DESC.SDI", "desc.sdi")},
     0},
};

// unar reads every format of the table; it is the last resort of each.
const std::vector<Extractor> kUnarRows = [] {
  std::vector<Extractor> rows;
  for (const ArchiveFormat format :
       {ArchiveFormat::arj, ArchiveFormat::arc, ArchiveFormat::zoo,
        ArchiveFormat::lzh, ArchiveFormat::rar}) {
    rows.push_back(
        {format,
         "unar",
         "/usr/bin/unar",
         {"-q", "-nr", "-o", "-", kExtractorArchive, kExtractorMember},
         ExtractorOutput::standardOutput,
         {TARVELO_SPELLINGS("FILE_ID.DIZ", "file_id.diz"),
          TARVELO_SPELLINGS("DESC.SDI", "desc.sdi")},
         0});
  }
  return rows;
}();

#undef TARVELO_SPELLINGS

const std::vector<Extractor> kTable = [] {
  std::vector<Extractor> rows = kExtractors;
  rows.insert(rows.end(), kUnarRows.begin(), kUnarRows.end());
  return rows;
}();

const std::vector<Extractor>* tableInForce = &kTable;

bool startsWith(std::string_view bytes, size_t offset, std::string_view what) {
  return bytes.size() >= offset + what.size() &&
         bytes.substr(offset, what.size()) == what;
}

// The member's name as it lands in the folder: its last component.
std::string landedName(const char* member) {
  const char* slash = std::strrchr(member, '/');
  return slash == nullptr ? member : slash + 1;
}

bool isFileIdDiz(const char* member) {
  const std::string name = landedName(member);
  return name == "FILE_ID.DIZ" || name == "file_id.diz";
}

std::string programName(const char* program) {
  const char* slash = std::strrchr(program, '/');
  return slash == nullptr ? program : slash + 1;
}

}  // namespace

const std::vector<Extractor>& extractorTable() {
  return *tableInForce;
}

ScopedExtractorTable::ScopedExtractorTable(std::vector<Extractor> table)
    : previous_(tableInForce), table_(std::move(table)) {
  tableInForce = &table_;
}

ScopedExtractorTable::~ScopedExtractorTable() {
  tableInForce = previous_;
}

ArchiveFormat extractorFormat(const std::string& firstBytes) {
  const std::string_view bytes = firstBytes;
  if (startsWith(bytes, 0, "\x60\xEA")) {
    return ArchiveFormat::arj;
  }
  if (startsWith(bytes, 0, "ZOO ") &&
      startsWith(bytes, 20, "\xDC\xA7\xC4\xFD")) {
    return ArchiveFormat::zoo;
  }
  // RAR from 1.5 on, and the RAR 1.4 archives before it.
  if (startsWith(bytes, 0, "Rar!\x1A\x07") || startsWith(bytes, 0, "RE~^")) {
    return ArchiveFormat::rar;
  }
  // An LHA header: its size, its checksum, then the method ("-lh1-",
  // "-lzs-", "-pm2-" ...).
  if (bytes.size() >= 7 && bytes[2] == '-' && bytes[6] == '-' &&
      ((bytes[3] == 'l' && (bytes[4] == 'h' || bytes[4] == 'z')) ||
       (bytes[3] == 'p' && bytes[4] == 'm'))) {
    return ArchiveFormat::lzh;
  }
  // ARC and PAK: the mark 0x1A, a method from 1 (stored) to 9 (ARC's
  // squashed) or PAK's 10 (crushed) and 11 (distilled), then the member's
  // DOS name, ended by a zero within its 13 bytes.
  if (bytes.size() >= 15 && bytes[0] == '\x1A' && bytes[1] >= 1 &&
      bytes[1] <= 11) {
    const std::string_view name = bytes.substr(2, 13);
    const size_t end = name.find('\0');
    if (end != 0 && end != std::string_view::npos) {
      bool printable = true;
      for (size_t i = 0; i < end; ++i) {
        printable = printable && name[i] > ' ' && name[i] < 0x7F;
      }
      if (printable) {
        return ArchiveFormat::arc;
      }
    }
  }
  return ArchiveFormat::none;
}

ArchiveReading readWithExtractors(const std::string& hostPath,
                                  const ArchiveReadingOptions& options,
                                  ArchiveReading inProcess) {
  if (inProcess.found) {
    return inProcess;
  }
  std::string start;
  if (readHostFileStart(hostPath, 32, &start) != 0) {
    return inProcess;
  }
  const ArchiveFormat format = extractorFormat(start);
  // An LZH or RAR archive read in-process to its end holds no description.
  if (format == ArchiveFormat::none ||
      (inProcess.format == format && inProcess.problem.empty())) {
    return inProcess;
  }
  ArchiveReading reading;
  reading.format = format;
  if (!programsRunHere()) {
    reading.problem = "this build starts no extractor";
    return reading;
  }
  if (!options.useExtractors) {
    reading.problem = "extractors are turned off";
    return reading;
  }
  const Extractor* chosen = nullptr;
  std::string packages;
  for (const Extractor& row : extractorTable()) {
    if (row.format != format) {
      continue;
    }
    if (programInstalled(row.program)) {
      chosen = &row;
      break;
    }
    if (packages.find(row.package) == std::string::npos) {
      packages += packages.empty() ? "" : " or ";
      packages += row.package;
    }
  }
  if (chosen == nullptr) {
    reading.problem = "no extractor: install " + packages;
    return reading;
  }
  std::string archive = programPathArgument(hostPath);
  if (archive.empty()) {
    reading.problem = "no extractor: the working directory cannot be had";
    return reading;
  }
  if (chosen->dotsBareName &&
      landedName(archive.c_str()).find('.') == std::string::npos) {
    archive += '.';
  }
  for (const char* member : chosen->members) {
    ProgramCall call;
    call.program = chosen->program;
    for (const char* argument : chosen->arguments) {
      if (std::strcmp(argument, kExtractorArchive) == 0) {
        call.arguments.push_back(archive);
      } else if (std::strcmp(argument, kExtractorMember) == 0) {
        call.arguments.push_back(member);
      } else {
        call.arguments.push_back(argument);
      }
    }
    if (chosen->output == ExtractorOutput::folder) {
      call.collect.push_back(landedName(member));
    }
    call.limits.outputBytes = kLargestDescription;
    const ProgramRun run = runProgram(call);
    const bool ended =
        run.end == ProgramEnd::exited &&
        (run.status == 0 ||
         (chosen->absentStatus != 0 && run.status == chosen->absentStatus));
    if (!ended) {
      reading.problem =
          programName(chosen->program) + " " + programEndText(run, call.limits);
      return reading;
    }
    const std::string& bytes =
        chosen->output == ExtractorOutput::folder ? run.file : run.output;
    if (!bytes.empty()) {
      reading.found = true;
      reading.description = bytes;
      reading.source = isFileIdDiz(member) ? "FILE_ID.DIZ" : "DESC.SDI";
      return reading;
    }
  }
  // lhasa says nothing of a member it could not decode: the damage libarchive
  // found stays the reason.
  reading.problem = inProcess.problem;
  return reading;
}
