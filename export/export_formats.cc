#include "export/export_formats.h"

#include <cstdio>
#include <cstring>

const char* const kExportFields[8] = {
    "record",    "area", "downloadPath", "name",
    "directory", "size", "date",         "description",
};

bool exportFormatNamed(const char* name, ExportFormat& format) {
  const struct {
    const char* name;
    ExportFormat format;
  } formats[] = {
      {"files.bbs", ExportFormat::filesBbs},
      {"csv", ExportFormat::csv},
      {"json", ExportFormat::json},
  };
  for (const auto& each : formats) {
    if (std::strcmp(name, each.name) == 0) {
      format = each.format;
      return true;
    }
  }
  return false;
}

std::string exportStart(ExportFormat format) {
  if (format != ExportFormat::csv) {
    return "";
  }
  std::string header;
  for (const char* field : kExportFields) {
    header += (header.empty() ? "" : ",") + std::string(field);
  }
  return header + "\r\n";
}

std::string exportArea(ExportFormat format, const ExportArea& area,
                       ExportTarget target) {
  switch (format) {
    case ExportFormat::filesBbs:
      return filesBbsArea(area);
    case ExportFormat::csv:
      return csvArea(area, target);
    case ExportFormat::json:
      return jsonArea(area);
  }
  return "";
}

const std::string& directoryOf(const ExportArea& area, size_t index) {
  return area.directories.size() == area.entries.size()
             ? area.directories[index]
             : area.downloadPath;
}

std::string isoDateOf(PackedDate date) {
  int year = 0;
  int month = 0;
  int day = 0;
  if (!unpackListingDate(date, year, month, day)) {
    return "";
  }
  // A day past its month's end (a hand-made 02-30-95) names no day; a
  // reader of the export would refuse it as a date. The years 1980 to 2079
  // are leap years every fourth year, 2000 among them.
  static constexpr int kMonthDays[12] = {31, 29, 31, 30, 31, 30,
                                         31, 31, 30, 31, 30, 31};
  if (day > kMonthDays[month - 1] ||
      (month == 2 && day == 29 && year % 4 != 0)) {
    return "";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string wholeDescription(const ListingEntry& entry) {
  std::string text;
  for (size_t i = 0; i < entry.description.size(); ++i) {
    text += i == 0 ? "" : "\n";
    text += entry.description[i];
  }
  return text;
}
