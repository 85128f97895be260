#pragma once

// Shared by the listing toolkit's tests: drive C: in a fresh directory that
// is also the working directory, the listing state and the record store as
// at program start, and builders of listing lines.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "listing/listing_line.h"
#include "listing/walker.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

/// A file entry line in PCBoard's columns: the name in 0 to 11, the size
/// right-aligned up to column 20, the date in 23 to 30, the description
/// from 33.
inline std::string entryLine(const std::string& name, const std::string& size,
                             const std::string& date,
                             const std::string& description) {
  std::string line = name;
  line.resize(12, ' ');
  line += std::string(size.size() < 9 ? 9 - size.size() : 0, ' ') + size;
  return line + "  " + date + "  " + description;
}

/// Drive C: as the working directory; the listing state, the record store
/// and lineKind zeroed; console output kept in `screen`.
class ListingTest : public ::testing::Test {
 protected:
  ListingTest() { resetState(); }
  ~ListingTest() override {
    closeListing();
    closeList();
    resetState();
  }

  static void resetState() {
    listingFilePath[0] = '\0';
    downloadDir[0] = '\0';
    descriptionText[0] = '\0';
    listingLineNumber = 0;
    listingEndReached = 0;
    listingTotal = 0;
    std::memset(entryName, 0, sizeof entryName);
    entrySize = 0;
    entryDate = 0;
    lineKind = LineKind::ShortLine;
    recordCount = 0;
    currentRecordNumber = 0;
    currentRecord = {};
    listedBytesTotal = 0;
    std::memset(lineBuffer, 0, sizeof lineBuffer);
  }

  /// Puts a line into lineBuffer as a read would leave it.
  static void setLine(const std::string& line) {
    std::memset(lineBuffer, 0, sizeof lineBuffer);
    std::memcpy(lineBuffer, line.data(), std::min<size_t>(line.size(), 255));
  }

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
  ScopedWorkingDirectory workingDirectory_{drive_.hostDir()};
  ScriptedConsole screen;

 private:
  ScopedConsole useScreen_{screen};
};
