#include "cdmake/cd_maker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listing/listing_writer.h"
#include "platform/testing/temp_drive.h"

namespace {

HostEntry file(const std::string& path, int64_t size = 10) {
  HostEntry entry;
  entry.path = path;
  entry.isDirectory = false;
  entry.size = size;
  entry.year = 1994;
  entry.month = 5;
  entry.day = 17;
  return entry;
}

HostEntry folder(const std::string& path) {
  HostEntry entry;
  entry.path = path;
  entry.isDirectory = true;
  return entry;
}

std::string field(const char* bytes, size_t width) {
  std::string text(bytes, width);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

MadeFile made(const std::string& hostPath, const std::string& dosName) {
  return MadeFile{hostPath, dosName, 1, 1994, 5, 17};
}

Area area(const std::string& folderPath, const std::string& dosDir,
          std::vector<MadeFile> files = {}) {
  Area made;
  made.folder = folderPath;
  made.dosDir = dosDir;
  made.files = std::move(files);
  return made;
}

TEST(CdMakerNames, RefusesOrRenamesNamesDosCannotShow) {
  // In the byte order of listHostTree.
  const std::vector<HostEntry> found = {
      file("GOOD.ZIP"),          file("Good.zip"),      file("READ_ME.TXT"),
      file("aaaaaaaa1.zip"),     file("aaaaaaaa2.zip"), folder("long folder"),
      file("long folder/A.TXT"), file("read-me.txt")};
  CdMakeSettings settings;
  settings.hostDir = "h";
  {
    NamedTree tree;
    CdProblems problems;
    EXPECT_FALSE(nameEntries(found, settings, tree, problems));
    EXPECT_EQ((CdProblems{"h/Good.zip: DOS shows it as GOOD.ZIP, taken "
                          "already",
                          "h/aaaaaaaa1.zip: not a DOS 8.3 name",
                          "h/aaaaaaaa2.zip: not a DOS 8.3 name",
                          "h/long folder: not a DOS 8.3 name"}),
              problems);
  }
  {
    // Under an image, '-' is refused too; --dos-names gives names unique in
    // their folder, and what lies below a renamed folder is named.
    settings.forImage = true;
    settings.dosNames = true;
    NamedTree tree;
    CdProblems problems;
    EXPECT_FALSE(nameEntries(found, settings, tree, problems));
    EXPECT_EQ((CdProblems{"h/Good.zip: DOS shows it as GOOD.ZIP, taken "
                          "already"}),
              problems);
    std::vector<std::string> names;
    for (const NamedEntry& entry : tree.entries) {
      names.push_back(entry.dosName);
    }
    EXPECT_EQ((std::vector<std::string>{"GOOD.ZIP", "READ_ME.TXT",
                                        "AAAAAAAA.ZIP", "AAAAAA~1.ZIP",
                                        "LONG_FOL", "A.TXT", "READ_M~1.TXT"}),
              names);
    EXPECT_EQ("LONG_FOL\\", tree.dosFolders.at("long folder"));
  }
}

TEST(CdMakerAreas, CollectsTheFilesToListAndOrdersTheirFolders) {
  CdMakeSettings settings;
  settings.hostDir = "h";
  NamedTree tree;
  CdProblems problems;
  ASSERT_TRUE(nameEntries(
      {file("DIR.LST"), file("DIR001"), file("IDXB0001.$$$"), folder("B"),
       file("B/DIR.LST"), file("B/FILES.BBS"), file("B/X.ZIP"), folder("C"),
       file("C/Y.ZIP"), folder("EMPTY")},
      settings, tree, problems));
  TemplatePlace place;
  place.folders = {""};  // HOSTDIR is OUTDIR: its template is left out
  place.isTempName = [](const std::string& name) {
    return name == "IDXB0001.$$$";
  };
  const std::map<std::string, Area> areas = collectAreas(tree, settings, place);
  ASSERT_EQ(2u, areas.size());
  ASSERT_EQ(2u, areas.at("B").files.size());  // DIR.LST outside the template
  EXPECT_EQ("DIR.LST", areas.at("B").files[0].dosName);
  EXPECT_EQ("h/B/X.ZIP", areas.at("B").files[1].hostPath);
  EXPECT_EQ("C\\", areas.at("C").dosDir);

  std::vector<Area> ordered;
  ASSERT_TRUE(orderAreas(areas, readAreaList("C/\tThe C files\r\n\n"),
                         "areas.txt", settings, ordered, problems));
  ASSERT_EQ(2u, ordered.size());
  EXPECT_EQ("C", ordered[0].folder);
  EXPECT_EQ("The C files", ordered[0].description);
  EXPECT_EQ("B", ordered[1].folder);

  ordered.clear();
  EXPECT_FALSE(orderAreas(areas, readAreaList("EMPTY\tnothing\n"), "areas.txt",
                          settings, ordered, problems));
  EXPECT_EQ("areas.txt: EMPTY holds no files to list", problems.back());

  std::map<std::string, Area> many;
  for (size_t n = 0; n <= kMostAreas; ++n) {
    many[std::to_string(n)] = area(std::to_string(n), "");
  }
  ordered.clear();
  EXPECT_FALSE(orderAreas(many, {}, "", settings, ordered, problems));
  EXPECT_EQ("h: 1000 folders hold files; a conference has at most 999",
            problems.back());
}

TEST(CdMakerAreas, RefusesFoldersDeeperThanAnImageHolds) {
  CdMakeSettings settings;
  settings.hostDir = "h";
  settings.prefix = "K:\\CD\\";
  CdProblems problems;
  // The root, the prefix's CD and six below it: eight levels, the most.
  EXPECT_TRUE(checkImageDepth({area("1/2/3/4/5/6", "1\\2\\3\\4\\5\\6\\")},
                              settings, problems));
  EXPECT_FALSE(checkImageDepth({area("1/2/3/4/5/6/7", "1\\2\\3\\4\\5\\6\\7\\")},
                               settings, problems));
  EXPECT_EQ(
      "h/1/2/3/4/5/6/7: nested deeper than the 8 levels of directories an "
      "image holds (as \\CD\\1\\2\\3\\4\\5\\6\\7\\)",
      problems.back());
}

TEST(CdMakerListings, TakeEachDescriptionFromTheFirstSourceThatHasOne) {
  TempDrive drive('C');
  const std::string top = drive.hostPath("TREE");
  ASSERT_TRUE(writeHostFile(top + "/A.TXT", "a"));
  ASSERT_TRUE(writeHostFile(top + "/B.TXT", "b"));
  ASSERT_TRUE(writeHostFile(top + "/C.TXT", "c"));
  ASSERT_TRUE(writeHostFile(top + "/FILES.BBS",
                            "A.TXT  From FILES.BBS\r\n"
                            "        second line\r\n"));
  ASSERT_TRUE(
      writeHostFile(top + "/DESCRIPT.ION",
                    "A.TXT not this one\r\nB.TXT From DESCRIPT.ION\r\n"));
  CdMakeSettings settings;
  settings.hostDir = top;
  auto in = [&](const char* name) { return made(top + "/" + name, name); };
  std::vector<Area> ordered = {
      area("", "", {in("C.TXT"), in("B.TXT"), in("A.TXT")})};
  std::vector<std::string> texts;
  CdCounts counts;
  CdProblems problems;
  ASSERT_TRUE(makeListings(ordered, settings, {{"\\C.TXT", "Kept"}}, texts,
                           counts, problems));
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(
      "A.TXT               1  05-17-94  From FILES.BBS\n"
      "                               | second line\n"
      "B.TXT               1  05-17-94  From DESCRIPT.ION\n"
      "C.TXT               1  05-17-94  Kept\n",
      texts[0]);
  EXPECT_EQ(3u, counts.files);
  EXPECT_EQ(1u, counts[DescriptionSource::filesBbs]);
  EXPECT_EQ(1u, counts[DescriptionSource::descriptIon]);
  EXPECT_EQ(1u, counts[DescriptionSource::kept]);

  ordered = {area("", "", {in("A.TXT")})};
  ordered[0].files[0].year = 1975;
  EXPECT_FALSE(makeListings(ordered, settings, {}, texts, counts, problems));
  EXPECT_EQ(top + "/A.TXT: its size or date does not fit a listing line",
            problems.back());
}

TEST(CdMakerList, MakesARecordForEachAreaWithinItsFields) {
  CdMakeSettings settings;
  settings.hostDir = "h";
  settings.prefix = "K:\\CD\\";
  settings.conferenceDir = "CONF";
  std::vector<ListRecord> records;
  CdProblems problems;
  std::vector<Area> ordered = {area("", ""), area("UTIL/DOS", "UTIL\\DOS\\")};
  ordered[1].description = "Utilities for DOS";
  ASSERT_TRUE(makeRecords(ordered, settings, records, problems));
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ("K:\\CONF\\DIR001", field(records[0].listingPath, 30));
  EXPECT_EQ("\\CD\\", field(records[0].downloadPath, 30));
  EXPECT_EQ("Files", field(records[0].description, 35));
  EXPECT_EQ("K:\\CONF\\DIR002", field(records[1].listingPath, 30));
  EXPECT_EQ("\\CD\\UTIL\\DOS\\", field(records[1].downloadPath, 30));
  EXPECT_EQ("Utilities for DOS", field(records[1].description, 35));

  // 29 characters: one too many for the drive and colon of direct access.
  records.clear();
  EXPECT_FALSE(makeRecords({area("x", "ABCDEFGH\\ABCDEFGH\\ABCDEFG\\")},
                           settings, records, problems));
  EXPECT_EQ(
      "h/x: its download path \\CD\\ABCDEFGH\\ABCDEFGH\\ABCDEFG\\ is longer "
      "than 28 characters",
      problems.back());
}

// What one run writes, the next reads back for --keep; the listings of a
// larger earlier run go.
TEST(CdMakerTemplate, WritesWhatTheNextRunKeeps) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR003"), "an earlier run's"));
  CdMakeSettings settings;
  settings.hostDir = "h";
  std::vector<Area> ordered = {area("", ""), area("UTIL", "UTIL\\")};
  std::vector<ListRecord> records;
  CdProblems problems;
  ASSERT_TRUE(makeRecords(ordered, settings, records, problems));
  std::vector<std::string> texts(2);
  ASSERT_TRUE(
      formatFileEntry("A.ZIP", 10, 1994, 5, 17, {"Top file"}, texts[0]));
  ASSERT_TRUE(formatFileEntry("B.ZIP", 10, 1994, 5, 17,
                              {"First line", "Second line"}, texts[1]));
  ASSERT_TRUE(writeListings("C:\\", "out", texts, problems));
  ASSERT_TRUE(writeListFile("C:\\", records));
  EXPECT_FALSE(hostExists(drive.hostPath("DIR003")));
  const std::map<std::string, std::string> kept = keptDescriptions("C:\\");
  EXPECT_EQ((std::map<std::string, std::string>{
                {"\\A.ZIP", "Top file"},
                {"\\UTIL\\B.ZIP", "First line\nSecond line"}}),
            kept);
}

TEST(CdMakerImage, PlacesTheTemplateAndEveryFileOnce) {
  CdMakeSettings settings;
  settings.hostDir = "h";
  settings.prefix = "K:\\CD\\";
  settings.conferenceDir = "CONF";
  std::vector<Area> ordered = {
      area("u", "UTIL\\", {made("h/u/a.zip", "A.ZIP")})};
  std::vector<ImageEntry> entries;
  CdProblems problems;
  ASSERT_TRUE(
      imageEntries(ordered, 1, settings, "/src", "/out", entries, problems));
  std::vector<std::string> placed;
  for (const ImageEntry& entry : entries) {
    placed.push_back(entry.path + "=" + entry.hostFile);
  }
  EXPECT_EQ(
      (std::vector<std::string>{
          "CONF=", "CONF/DIR.LST=/out/DIR.LST",
          "CONF/QUORIN02.IDX=/out/QUORIN02.IDX", "CONF/DIR001=/out/DIR001",
          "CD=", "CD/UTIL=", "CD/UTIL/A.ZIP=/src/u/a.zip"}),
      placed);

  // A file at the place of the template's own is refused.
  settings.prefix = "K:\\";
  settings.conferenceDir.clear();
  entries.clear();
  EXPECT_FALSE(imageEntries({area("", "", {made("h/dir.lst", "DIR.LST")})}, 1,
                            settings, "/src", "/out", entries, problems));
  EXPECT_EQ("/dir.lst: the image holds DIR.LST already", problems.back());
}

TEST(CdMakerIndex, IndexesEveryFileUnderThePrefix) {
  CdMakeSettings settings;
  settings.prefix = "K:\\CD\\";
  const std::vector<IndexedFile> indexed = indexedFiles(
      {area("u", "UTIL\\",
            {made("h/u/a.zip", "A.ZIP"), made("h/u/b.zip", "B.ZIP")})},
      settings);
  ASSERT_EQ(2u, indexed.size());
  EXPECT_EQ("B.ZIP", indexed[1].name);
  EXPECT_EQ("K:\\CD\\UTIL\\", indexed[1].directory);
  EXPECT_EQ("h/u/b.zip", indexed[1].shown);
}

}  // namespace
