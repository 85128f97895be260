#include "export/export_formats.h"

#include <cstdio>
#include <cstring>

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
  return format == ExportFormat::csv
             ? "record,area,download_path,name,size,date,description\r\n"
             : "";
}

std::string exportArea(ExportFormat format, const ExportArea& area) {
  switch (format) {
    case ExportFormat::filesBbs:
      return filesBbsArea(area);
    case ExportFormat::csv:
      return csvArea(area);
    case ExportFormat::json:
      return jsonArea(area);
  }
  return "";
}

std::string isoDateOf(PackedDate date) {
  int year = 0;
  int month = 0;
  int day = 0;
  if (!unpackListingDate(date, year, month, day)) {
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
