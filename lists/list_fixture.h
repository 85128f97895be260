#pragma once

// Shared by the conference list tests: a scratch drive C: with the record
// store as at program start, a console that keeps what is printed, and
// builders of DIR.LST bytes.

#include <gtest/gtest.h>

#include <string>

#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

/// One 96-byte DIR.LST record from its fields, each padded with spaces.
inline std::string record(const std::string& listingPath,
                          const std::string& downloadPath,
                          const std::string& description,
                          char reserved = '\x7F') {
  auto field = [](const std::string& text, size_t width) {
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    return padded;
  };
  return field(listingPath, 30) + field(downloadPath, 30) +
         field(description, 35) + reserved;
}

/// A template list of `count` records: record n has the listing path
/// K:\DIRnnn, the download path K:\AREAnnn\ and the description
/// "Area nnn", and its number in byte 95.
inline std::string templateList(unsigned count) {
  std::string bytes;
  for (unsigned n = 1; n <= count; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%03u", n);
    bytes += record(std::string("K:\\DIR") + number,
                    std::string("K:\\AREA") + number + "\\",
                    std::string("Area ") + number, static_cast<char>(n));
  }
  return bytes;
}

/// Drive C: in a fresh directory, the record store closed and zeroed, and
/// console output kept in `screen`.
class ListTest : public ::testing::Test {
 protected:
  ListTest() { resetRecordStore(); }
  ~ListTest() override {
    closeList();
    resetRecordStore();
  }

  static void resetRecordStore() {
    recordCount = 0;
    wholeRecordCount = 0;
    currentRecordNumber = 0;
    currentRecord = {};
    listedBytesTotal = 0;
  }

  /// The host path of a file under C:, `/` separated.
  std::string host(const std::string& relative) const {
    return drive_.hostPath(relative);
  }
  void writeFile(const std::string& relative, const std::string& bytes) const {
    ASSERT_TRUE(writeHostFile(host(relative), bytes));
  }
  std::string readFile(const std::string& relative) const {
    return readHostFile(host(relative));
  }

  TempDrive drive_{'C'};
  ScriptedConsole screen;

 private:
  ScopedConsole useScreen_{screen};
};
