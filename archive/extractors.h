#pragma once

// The archives of the BBS era that no library here reads (ARJ, ARC and
// PAK, ZOO, and the LZH and RAR archives of methods libarchive lacks) are
// read by Debian's own extractors, where they are installed. One table names
// them; nothing else in the toolkit ever starts a program.

#include <string>
#include <vector>

#include "archive/archive_descriptions.h"

/// Where an extractor leaves the member it was asked for.
enum class ExtractorOutput {
  /// It prints the member on its standard output.
  standardOutput,
  /// It writes the member, without its folders, into its private folder.
  folder,
};

/// An argument of an extractor's row that stands for the archive's path.
constexpr const char* kExtractorArchive = "{ARCHIVE}";
/// An argument that stands for the member asked for.
constexpr const char* kExtractorMember = "{MEMBER}";

/// One extractor: which archives it reads and how it is asked for a member.
struct Extractor {
  ArchiveFormat format;
  /// The Debian package that installs it.
  const char* package;
  /// Its absolute path.
  const char* program;
  /// Its arguments; a folder argument begins with kProgramFolder.
  std::vector<const char*> arguments;
  ExtractorOutput output;
  /// The members asked for in turn, as the program spells (or matches)
  /// them, each description's spellings in the order they are tried:
  /// FILE_ID.DIZ ones first, then DESC.SDI ones.
  std::vector<const char*> members;
  /// An exit status that says only that no member matched (arj's 1); 0
  /// when the program then ends as after success.
  int absentStatus;
  /// True for a program that adds its own extension to an archive's name
  /// that has none (arj looks for GAME.ARJ when told GAME): such a name is
  /// given a final dot, which it takes for "no extension".
  bool dotsBareName = false;
};

/// The extractors, in the order they are preferred: for each format the
/// first one installed reads it.
const std::vector<Extractor>& extractorTable();

/// The format of an archive that only an extractor reads, told by its first
/// bytes; ArchiveFormat::none for anything else (a ZIP among them).
ArchiveFormat extractorFormat(const std::string& firstBytes);

/// The reading of an archive whose own reading (`inProcess`) found no
/// description: when its first bytes show a format of the table, the
/// description its extractor gives, or the reason there is none (no
/// extractor installed, extractors turned off, the program's failure); else
/// `inProcess` as it was.
ArchiveReading readWithExtractors(const std::string& hostPath,
                                  const ArchiveReadingOptions& options,
                                  ArchiveReading inProcess);

/// Puts another table in force until it leaves scope (tests).
class ScopedExtractorTable {
 public:
  explicit ScopedExtractorTable(std::vector<Extractor> table);
  ~ScopedExtractorTable();
  ScopedExtractorTable(const ScopedExtractorTable&) = delete;
  ScopedExtractorTable& operator=(const ScopedExtractorTable&) = delete;

 private:
  const std::vector<Extractor>* previous_;
  std::vector<Extractor> table_;
};
