#pragma once

// Shared by the index module's tests: a scratch drive C: that is also the
// working directory, and small builders of index bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "index/index_builder.h"
#include "index/index_file.h"
#include "index/lookup.h"
#include "platform/testing/temp_drive.h"

/// Drive C: in a fresh directory that is also the working directory, with the
/// index module's settings as at program start.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override { resetIndexModule(); }
  void TearDown() override {
    closeIndex();
    resetIndexModule();
  }

  static void resetIndexModule() {
    indexError = 0;
    driveFilter[0] = '\0';
    compareLength = 11;
  }

  /// The host path of a file in the root of C:.
  std::string host(const char* name) const { return drive_.hostPath(name); }
  /// Writes a file in the root of C:.
  void writeFile(const char* name, const std::string& bytes) const {
    ASSERT_TRUE(writeHostFile(host(name), bytes));
  }
  std::string readFile(const char* name) const {
    return readHostFile(host(name));
  }

  /// Builds C:\NAME with the builder from texts in order: a text holding a
  /// backslash is a path command, any other a file name.
  bool build(const char* name, std::initializer_list<const char*> texts) {
    const std::string path = std::string("C:\\") + name;
    bool built = openIndex(path.c_str(), "w+b") && indexBuildCommand("OPEN");
    for (const char* text : texts) {
      if (std::strchr(text, '\\') != nullptr) {
        built = indexBuildCommand(text) && built;
      } else {
        built = addIndexName(text) && built;
      }
    }
    built = indexBuildCommand("CLOSE") && built;
    closeIndex();
    return built;
  }

 private:
  TempDrive drive_{'C'};
  ScopedWorkingDirectory workingDirectory_{drive_.hostDir()};
};

/// 128 header bytes: little-endian nameCount and letterStart, reserved zero.
inline std::string headerBytes(uint16_t nameCount,
                               std::initializer_list<uint16_t> letterStart) {
  IndexHeader header = {};
  header.nameCount = nameCount;
  int k = 0;
  for (uint16_t start : letterStart) {
    header.letterStart[k++] = start;
  }
  unsigned char bytes[kIndexHeaderSize];
  encodeIndexHeader(header, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

/// One 13-byte name record: the key padded with spaces, then the path number.
inline std::string nameRecordBytes(const char* key, uint16_t pathNumber) {
  std::string bytes(key);
  bytes.resize(kNameKeySize, ' ');
  bytes += static_cast<char>(pathNumber & 0xFF);
  bytes += static_cast<char>(pathNumber >> 8);
  return bytes;
}

/// One 64-byte path record: the text, then zero bytes.
inline std::string pathRecordBytes(const std::string& text) {
  std::string bytes(text);
  bytes.resize(kPathRecordSize, '\0');
  return bytes;
}
