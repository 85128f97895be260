#pragma once

#include <string>
#include <vector>

/// One entry of a CD image to write: a directory, or a file whose bytes
/// (and date) are those of a host file.
struct ImageEntry {
  /// Its path in the image, components separated by '/', each an ISO 9660
  /// level-1 name (upper case 8.3 of letters, digits and '_'; directories
  /// without an extension). A directory comes before what it holds.
  std::string path;
  /// The host file it is made from; empty for a directory.
  std::string hostFile;
  /// Recorded with the time of the run (the template's own files), not
  /// with the host file's date.
  bool isDatedWithRun = false;
  /// Recorded as of DOS's first day, 1980-01-01 (a file older than DOS's
  /// dates, listed so).
  bool isDatedFirstDosDay = false;
};

/// True when this build writes CD images (it was built with libisofs).
bool writesImages();

/// Writes an ISO 9660 image of level 1 with those entries and the volume
/// ID `label` to the DOS path `out`. Each file is recorded with its host
/// file's date as local time, as DOS shows it; the volume and its
/// directories with the run's time, or that of SOURCE_DATE_EPOCH where it
/// is set, so that one tree makes one image byte for byte. True when
/// written; else false with what failed in `error`, `out` possibly written
/// in part.
bool writeIsoImage(const std::string& out, const std::string& label,
                   const std::vector<ImageEntry>& entries, std::string& error);
