#include "archive/extractors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_descriptions.h"
#include "platform/programs.h"
#include "platform/testing/temp_drive.h"

namespace {

// CRC-16 as LHA keeps it (polynomial 0xA001, reflected).
uint16_t lhaCrc(const std::string& bytes) {
  uint16_t crc = 0;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                           : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

void putLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// An LHA archive of level-0 headers whose members are kept as they are by
// PMarc's method -pm0-, which libarchive does not read and LHA's heirs do.
std::string pmarcArchive(
    const std::vector<std::pair<std::string, std::string>>& members) {
  std::string archive;
  for (const auto& [name, data] : members) {
    std::string header = "-pm0-";
    putLittle(header, static_cast<uint32_t>(data.size()), 4);
    putLittle(header, static_cast<uint32_t>(data.size()), 4);
    putLittle(header, 0x1C2A6000, 4);  // 1994-01-10 12:00
    header += '\x20';
    header += '\0';
    header += static_cast<char>(name.size());
    header += name;
    putLittle(header, lhaCrc(data), 2);
    unsigned sum = 0;
    for (const unsigned char byte : header) {
      sum += byte;
    }
    archive += static_cast<char>(header.size());
    archive += static_cast<char>(sum & 0xFF);
    archive += header + data;
  }
  return archive + '\0';
}

uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
  }
  return ~crc;
}

// One ARJ header: its mark, size, the fixed part, a name and an empty
// comment, their CRC-32 and no extended header.
std::string arjHeader(const std::string& fixed, const std::string& name) {
  std::string basic;
  basic += static_cast<char>(fixed.size() + 1);
  basic += fixed + name + '\0' + '\0';
  std::string header = "\x60\xEA";
  putLittle(header, static_cast<uint32_t>(basic.size()), 2);
  header += basic;
  putLittle(header, crc32(basic), 4);
  return header + std::string(2, '\0');
}

// An ARJ archive of one member kept as it is (method 0), written for Unix
// (as Debian's arj writes), its name as given, `..` and all.
std::string arjArchive(const std::string& name, const std::string& data) {
  std::string main("\x0B\x01\x02\x10\x00\x02\x00", 7);
  putLittle(main, 0x1C2A6000, 4);
  putLittle(main, 0x1C2A6000, 4);
  main += std::string(18, '\0');
  std::string fixed("\x0B\x01\x02\x10\x00\x00\x00", 7);
  putLittle(fixed, 0x1C2A6000, 4);
  putLittle(fixed, static_cast<uint32_t>(data.size()), 4);
  putLittle(fixed, static_cast<uint32_t>(data.size()), 4);
  putLittle(fixed, crc32(data), 4);
  putLittle(fixed, 0, 2);       // where the name begins after its folders
  putLittle(fixed, 0x11A4, 2);  // a plain file, rw-r--r--
  fixed += std::string(18, '\0');
  return arjHeader(main, "OLD.ARJ") + arjHeader(fixed, name) + data +
         std::string("\x60\xEA\0\0", 4);
}

// An ARC archive whose members are stored (method 2), under DOS names.
std::string arcArchive(
    const std::vector<std::pair<std::string, std::string>>& members) {
  std::string archive;
  for (const auto& [name, data] : members) {
    archive += "\x1A\x02";
    std::string field = name;
    field.resize(13, '\0');
    archive += field;
    putLittle(archive, static_cast<uint32_t>(data.size()), 4);
    putLittle(archive, 0x1C2A, 2);  // 1994-01-10
    putLittle(archive, 0x6000, 2);  // 12:00
    putLittle(archive, lhaCrc(data), 2);
    putLittle(archive, static_cast<uint32_t>(data.size()), 4);
    archive += data;
  }
  return archive + std::string("\x1A\0", 2);
}

// A ZOO archive of one stored member: the archive's header, the member's
// directory entry, its bytes, and the entry that ends the chain.
std::string zooArchive(const std::string& name, const std::string& data) {
  const uint32_t tag = 0xFDC4A7DC;
  const uint32_t first = 34;
  const uint32_t entrySize = 51;
  std::string archive("ZOO 2.10 Archive.\x1A\0\0", 20);
  putLittle(archive, tag, 4);
  putLittle(archive, first, 4);
  putLittle(archive, static_cast<uint32_t>(-static_cast<int32_t>(first)), 4);
  archive += "\x02";
  archive += '\0';
  auto entry = [&](uint32_t next, uint32_t offset, const std::string& bytes,
                   const std::string& entryName) {
    putLittle(archive, tag, 4);
    archive += "\x01";
    archive += '\0';  // stored
    putLittle(archive, next, 4);
    putLittle(archive, offset, 4);
    putLittle(archive, 0x1C2A, 2);
    putLittle(archive, 0x6000, 2);
    putLittle(archive, bytes.empty() ? 0 : lhaCrc(bytes), 2);
    putLittle(archive, static_cast<uint32_t>(bytes.size()), 4);
    putLittle(archive, static_cast<uint32_t>(bytes.size()), 4);
    archive += std::string("\x01\0\0\0", 4);
    putLittle(archive, 0, 4);
    putLittle(archive, 0, 2);
    std::string field = entryName;
    field.resize(13, '\0');
    archive += field;
  };
  const uint32_t dataOffset = first + entrySize;
  entry(dataOffset + static_cast<uint32_t>(data.size()), dataOffset, data,
        name);
  archive += data;
  entry(0, 0, "", "");
  return archive;
}

const Extractor* rowOf(const char* program, ArchiveFormat format) {
  for (const Extractor& row : extractorTable()) {
    if (std::string(row.program) == program && row.format == format) {
      return &row;
    }
  }
  return nullptr;
}

TEST(ExtractorFormat, IsToldByTheFirstBytes) {
  const std::string arcStart = std::string("\x1A\x08", 2) + "FILE_ID.DIZ" +
                               std::string(2, '\0') + "....";
  const struct {
    std::string bytes;
    ArchiveFormat format;
  } cases[] = {
      {std::string("\x60\xEA\x29\x00", 4), ArchiveFormat::arj},
      {arcStart, ArchiveFormat::arc},
      {std::string("\x1A\x0A", 2) + "A.TXT" + std::string(9, '\0'),
       ArchiveFormat::arc},  // PAK's crushed
      {std::string("ZOO 2.10 Archive.\x1A\0\0\xDC\xA7\xC4\xFD", 24),
       ArchiveFormat::zoo},
      {std::string("Rar!\x1A\x07\x00", 7), ArchiveFormat::rar},
      {"RE~^....", ArchiveFormat::rar},
      {"\x22\x51-lh1-....", ArchiveFormat::lzh},
      {"\x22\x51-lz5-....", ArchiveFormat::lzh},
      {pmarcArchive({{"A", "b"}}), ArchiveFormat::lzh},
      {"PK\x03\x04....", ArchiveFormat::none},
      {std::string("\x1A\x08", 2) + "NO END OF NAME", ArchiveFormat::none},
      {std::string("\x1A\x00", 2), ArchiveFormat::none},  // an empty ARC
      {"\x1A\x08", ArchiveFormat::none},
      {"", ArchiveFormat::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.format, extractorFormat(c.bytes));
  }
}

// Every extractor of the table, each alone, reads what its archive holds;
// a name that climbs out (`..`) or starts at the root writes nothing out of
// place, since the member is printed or left in the program's own folder.
TEST(Extractors, ReadTheDescriptionTheirArchiveHolds) {
  if (!programsRunHere()) {
    GTEST_SKIP() << "this build starts no extractor";
  }
  TempDrive dir;
  TempDrive temp('T');
  ScopedEnvironment tmpdir("TMPDIR", temp.hostDir().c_str());
  const std::string text = "Game of the year\r\n  1993 shareware\r\n";
  const std::string rooted = dir.hostPath("ROOTED/FILE_ID.DIZ");
  const struct {
    const char* program;
    ArchiveFormat format;
    std::string archive;
    const char* source;
  } cases[] = {
      {"/usr/bin/lhasa", ArchiveFormat::lzh,
       pmarcArchive({{"README", "x"}, {"DESC.SDI", text}}), "DESC.SDI"},
      {"/usr/bin/lhasa", ArchiveFormat::lzh,
       pmarcArchive({{"DESC.SDI", "no"}, {"GAME\\FILE_ID.DIZ", text}}),
       "FILE_ID.DIZ"},
      {"/usr/bin/lhasa", ArchiveFormat::lzh,
       pmarcArchive({{"../FILE_ID.DIZ", text}}), "FILE_ID.DIZ"},
      {"/usr/bin/lhasa", ArchiveFormat::lzh, pmarcArchive({{rooted, text}}),
       "FILE_ID.DIZ"},
      {"/usr/bin/nomarch", ArchiveFormat::arc,
       arcArchive({{"SORT.COM", "x"}, {"FILE_ID.DIZ", text}}), "FILE_ID.DIZ"},
      {"/usr/bin/arc", ArchiveFormat::arc,
       arcArchive({{"SORT.COM", "x"}, {"DESC.SDI", text}}), "DESC.SDI"},
      {"/usr/bin/unar", ArchiveFormat::arc, arcArchive({{"FILE_ID.DIZ", text}}),
       "FILE_ID.DIZ"},
      {"/usr/bin/unar", ArchiveFormat::zoo, zooArchive("FILE_ID.DIZ", text),
       "FILE_ID.DIZ"},
      {"/usr/bin/arj", ArchiveFormat::arj, arjArchive("DESC.SDI", text),
       "DESC.SDI"},
      {"/usr/bin/arj", ArchiveFormat::arj, arjArchive("../FILE_ID.DIZ", text),
       "FILE_ID.DIZ"},
      {"/usr/bin/arj", ArchiveFormat::arj, arjArchive(rooted, text),
       "FILE_ID.DIZ"},
      {"/usr/bin/unar", ArchiveFormat::arj, arjArchive("../FILE_ID.DIZ", text),
       "FILE_ID.DIZ"},
      {"/usr/bin/unar", ArchiveFormat::lzh,
       pmarcArchive({{"../FILE_ID.DIZ", text}}), "FILE_ID.DIZ"},
      {"/usr/bin/unar", ArchiveFormat::lzh,
       pmarcArchive({{"file_id.diz", text}}), "FILE_ID.DIZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.archive);
    const Extractor* row = rowOf(c.program, c.format);
    ASSERT_NE(nullptr, row);
    if (!programInstalled(row->program)) {
      std::printf("%s is not installed; skipped\n", row->program);
      continue;
    }
    ScopedExtractorTable only({*row});
    const std::string path = dir.hostPath("IN/ARCHIVE");
    ASSERT_TRUE(writeHostFile(path, c.archive));
    const ArchiveReading reading =
        readArchiveDescription(path, ArchiveReadingOptions());
    EXPECT_EQ(c.format, reading.format);
    EXPECT_EQ("", reading.problem);
    EXPECT_TRUE(reading.found);
    EXPECT_EQ(text, reading.description);
    EXPECT_EQ(c.source, reading.source);
    EXPECT_FALSE(hostExists(dir.hostPath("FILE_ID.DIZ")));
    EXPECT_FALSE(hostExists(rooted));
    EXPECT_FALSE(hostExists(temp.hostPath("FILE_ID.DIZ")));
  }
}

// Each way of not reading is a reason named in the reading.
TEST(Extractors, NameWhyTheyReadNothing) {
  TempDrive dir;
  const std::string archive = dir.hostPath("OLD.LZH");
  ASSERT_TRUE(writeHostFile(archive, pmarcArchive({{"FILE_ID.DIZ", "x"}})));
  const std::string failing = dir.hostPath("failing");
  ASSERT_TRUE(
      writeHostFile(failing, "echo 'Archive parsing failed!' >&2\nexit 2\n"));
  const Extractor missing = {ArchiveFormat::lzh,
                             "lhasa",
                             "/nonexistent/lhasa",
                             {kExtractorArchive, kExtractorMember},
                             ExtractorOutput::standardOutput,
                             {"FILE_ID.DIZ"},
                             0};
  Extractor broken = missing;
  broken.program = "/bin/sh";
  broken.arguments = {failing.c_str(), kExtractorArchive, kExtractorMember};
  Extractor otherFormat = broken;
  otherFormat.format = ArchiveFormat::arj;
  const struct {
    std::vector<Extractor> table;
    bool useExtractors;
    const char* problem;
  } cases[] = {
      {{missing, missing}, true, "no extractor: install lhasa"},
      {{missing, otherFormat}, true, "no extractor: install lhasa"},
      {{broken}, false, "extractors are turned off"},
      {{broken}, true, "sh failed with exit status 2: Archive parsing failed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    ScopedExtractorTable table(c.table);
    ArchiveReadingOptions options;
    options.useExtractors = c.useExtractors;
    const ArchiveReading reading = readArchiveDescription(archive, options);
    EXPECT_EQ(ArchiveFormat::lzh, reading.format);
    EXPECT_FALSE(reading.found);
    EXPECT_EQ(programsRunHere() ? c.problem : "this build starts no extractor",
              reading.problem);
  }
}

}  // namespace
