#pragma once

// Writing a PCBoard file listing from files and their descriptions, and
// reading the description lists that other file areas keep beside their
// files (FILES.BBS, DESCRIPT.ION).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The column where a file entry's description begins, and the one of a
/// continuation line's '|'.
constexpr size_t kDescriptionColumn = 33;
constexpr size_t kContinuationColumn = 31;
/// The columns a listing line may fill.
constexpr size_t kListingWidth = 79;

/// A description made fit for a listing: split at its line ends (CR, LF or
/// CR LF), tabs made blanks, ANSI sequences, other control bytes and DEL
/// dropped, code page 437 bytes kept, trailing blanks dropped, blank lines at
/// its start and end dropped and blank lines within it taken as one, each line
/// broken at its blanks into lines that fit behind the description column
/// (a word longer than that is broken within it), at most `mostLines` lines;
/// *shortened, where given, tells whether text was left out past them.
std::vector<std::string> cleanDescription(const std::string& text,
                                          size_t mostLines,
                                          bool* shortened = nullptr);

/// The lines of one file entry, each ending in a line feed: the entry line
/// (the name in columns 0 to 11, the size ending in column 20, the date
/// MM-DD-YY in columns 23 to 30, the description's first line from column
/// 33) and a continuation line for each further line. An empty description
/// still leaves a blank at column 33, so that the line is read as a file
/// entry. False when the name and the size do not fit before column 21, or
/// the year is not 1980 to 2079.
bool formatFileEntry(const std::string& name, int64_t size, int year, int month,
                     int day, const std::vector<std::string>& description,
                     std::string& lines);

/// The width of a FILES.BBS name column: 8.3 and a blank.
constexpr size_t kFilesBbsColumn = 13;

/// A line of text as a listing holds it: tabs made blanks; ANSI sequences,
/// the other control bytes and DEL dropped; code page 437 bytes kept.
std::string withoutControlBytes(const std::string& line);

/// True for a name a FILES.BBS line can carry and its readers read back: not
/// empty, no blank or control byte in it (the name ends at the first
/// blank), and not beginning as a remark does (`;`, `-`).
bool isFilesBbsName(const std::string& name);

/// The lines of one FILES.BBS entry, each ending in a line feed: the name
/// padded to the name column (a longer one keeps one blank), the first line
/// of the description beside it, and each further line under that column
/// behind a `|` and a blank (a `|` alone for an empty line, which a blank
/// line would end the entry). Each line as withoutControlBytes leaves it,
/// trailing blanks dropped. Read back by readFilesBbs, the description is
/// the same but for blanks that led its first line.
std::string formatFilesBbsEntry(const std::string& name,
                                const std::vector<std::string>& description);

/// The descriptions of a FILES.BBS: a line that begins with a name starts
/// its description (the rest of the line, without blanks around it); a line
/// that begins with a blank continues it: its text without blanks around
/// it, or, where the text begins with a '|' or '+' mark, what follows the
/// mark and one blank, further blanks kept. Lines whose first
/// character is no name's (blank lines, `-` and `;` remarks) before any entry
/// are skipped. Keyed by the name in upper case; lines joined by LF.
std::map<std::string, std::string> readFilesBbs(const std::string& bytes);

/// The descriptions of a DESCRIPT.ION: one line per file, its name (in
/// double quotes when it holds blanks) and its description. Keyed by the
/// name in upper case.
std::map<std::string, std::string> readDescriptIon(const std::string& bytes);
