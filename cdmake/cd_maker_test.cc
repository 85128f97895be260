#include "cdmake/cd_maker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "listing/listing_writer.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/testing/forwarding_file_system.h"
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
      file("-x.zip"),        file("GOOD.ZIP"),
      file("Good.zip"),      file("READ_ME.TXT"),
      file("_X.ZIP"),        file("aaaaaaaa1.zip"),
      file("aaaaaaaa2.zip"), file("con.txt"),
      folder("long folder"), file("long folder/A.TXT"),
      file("read-me.txt")};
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
                          "h/con.txt: the name of a DOS device, which DOS "
                          "opens in place of any file",
                          "h/long folder: not a DOS 8.3 name"}),
              problems);
  }
  {
    // Under an image, '-' is refused too; --dos-names gives names unique in
    // their folder, never a device's nor one another file has as it is
    // (_X.ZIP), and what lies below a renamed folder is named.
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
    EXPECT_EQ(
        (std::vector<std::string>{
            "_X_1.ZIP", "GOOD.ZIP", "READ_ME.TXT", "_X.ZIP", "AAAAAAAA.ZIP",
            "AAAAAA_1.ZIP", "CON_.TXT", "LONG_FOL", "A.TXT", "READ_M_1.TXT"}),
        names);
    EXPECT_EQ("LONG_FOL\\", tree.dosFolders.at("long folder"));
  }
}

// Ten thousand names that cut to one still get one each.
TEST(CdMakerNames, GivesEveryNameOfAFolderItsOwn) {
  std::vector<HostEntry> found;
  for (int n = 0; n < 10001; ++n) {
    found.push_back(file("aaa file " + std::to_string(n) + ".zip"));
  }
  CdMakeSettings settings;
  settings.hostDir = "h";
  settings.dosNames = true;
  NamedTree tree;
  CdProblems problems;
  ASSERT_TRUE(nameEntries(found, settings, tree, problems));
  std::set<std::string> names;
  for (const NamedEntry& entry : tree.entries) {
    EXPECT_TRUE(names.insert(entry.dosName).second) << entry.dosName;
  }
  EXPECT_EQ(1u, names.count("AA~10000.ZIP"));
}

TEST(CdMakerAreas, CollectsTheFilesToListAndOrdersTheirFolders) {
  CdMakeSettings settings;
  settings.hostDir = "h";
  NamedTree tree;
  CdProblems problems;
  ASSERT_TRUE(nameEntries(
      {file("DIR.LST"), file("DIR001"), file("IDXB0001.$$$"), folder("B"),
       file("B/DIR.LST"), file("B/X.ZIP"), file("B/files.Bbs"), folder("C"),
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
  EXPECT_EQ("h/B/files.Bbs", areas.at("B").filesBbs);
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
  ASSERT_TRUE(writeHostFile(top + "/Files.Bbs",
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
  ordered[0].filesBbs = top + "/Files.Bbs";
  ordered[0].descriptIon = top + "/DESCRIPT.ION";
  std::vector<std::string> texts;
  CdCounts counts;
  CdWarnings warnings;
  CdProblems problems;
  ASSERT_TRUE(makeListings(ordered, settings, {{"\\C.TXT", {"Kept", false}}},
                           texts, counts, warnings, problems));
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

  EXPECT_TRUE(warnings.empty());

  // An edited listing's description comes first; an old date is raised to
  // DOS's first, said once.
  ordered = {area("", "", {in("A.TXT")})};
  ordered[0].filesBbs = top + "/Files.Bbs";
  ordered[0].files[0].year = 1975;
  texts.clear();
  ASSERT_TRUE(makeListings(ordered, settings,
                           {{"\\A.TXT", {"Edited by hand", true}}}, texts,
                           counts, warnings, problems));
  EXPECT_EQ("A.TXT               1  01-01-80  Edited by hand\n", texts.back());
  ASSERT_EQ(1u, warnings.size());
  EXPECT_EQ(CdWarningKind::oldDate, warnings[0].kind);

  // More than a listing's 32-bit size is refused by its path.
  ordered[0].files[0].size = kLargestFile + 1;
  EXPECT_FALSE(
      makeListings(ordered, settings, {}, texts, counts, warnings, problems));
  EXPECT_EQ(top +
                "/A.TXT: larger than the 4 GiB a listing and a CD image can "
                "carry",
            problems.back());
}

// A list of descriptions too large is said and left out; one that cannot be
// read stops the run.
TEST(CdMakerListings, SayWhichListOfDescriptionsWasNotRead) {
  TempDrive drive('C');
  const std::string top = drive.hostPath("TREE");
  ASSERT_TRUE(writeHostFile(top + "/A.TXT", "a"));
  ASSERT_TRUE(writeHostFile(top + "/FILES.BBS",
                            "A.TXT " + std::string(kLargestTextInput, 'x')));
  CdMakeSettings settings;
  settings.hostDir = top;
  std::vector<Area> ordered = {area("", "", {made(top + "/A.TXT", "A.TXT")})};
  ordered[0].filesBbs = top + "/FILES.BBS";
  std::vector<std::string> texts;
  CdCounts counts;
  CdWarnings warnings;
  CdProblems problems;
  ASSERT_TRUE(
      makeListings(ordered, settings, {}, texts, counts, warnings, problems));
  ASSERT_EQ(1u, warnings.size());
  EXPECT_EQ(top +
                "/FILES.BBS: larger than 8 MiB, more than a list of "
                "descriptions can be; not read",
            warnings[0].text);
  EXPECT_EQ(1u, counts[DescriptionSource::none]);

  ordered[0].descriptIon = top + "/GONE.ION";
  EXPECT_FALSE(
      makeListings(ordered, settings, {}, texts, counts, warnings, problems));
  EXPECT_EQ(top + "/GONE.ION: cannot be read (DOS error 2)", problems.back());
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

// What one run writes, the next reads back for --keep, and tells a listing
// changed by hand since.
TEST(CdMakerTemplate, KeepsWhatTheLastRunWroteAndSeesEdits) {
  TempDrive drive('C');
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
  std::vector<std::string> written;
  for (size_t n = 0; n < texts.size(); ++n) {
    written.push_back(listingBytes(texts[n]));
    ASSERT_TRUE(
        writeHostFile(drive.hostPath(listingName(n + 1)), written.back()));
  }
  ASSERT_TRUE(writeListFile("C:\\DIR.LST", records));
  const RunRecord last = readRunRecord(runRecordText(written));

  std::vector<std::string> changed;
  ASSERT_TRUE(changedListings("C:\\", "out", last, changed, problems));
  EXPECT_TRUE(changed.empty());
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR002"),
                            listingBytes(texts[1]) + "Added by hand\r\n"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR003"), "not ours"));
  ASSERT_TRUE(changedListings("C:\\", "out", last, changed, problems));
  EXPECT_EQ((std::vector<std::string>{"DIR002", "DIR003"}), changed);
  EXPECT_EQ((std::vector<std::string>{"C:\\DIR003"}),
            listingsBeyond("C:\\", 2));

  std::map<std::string, KeptDescription> kept;
  ASSERT_TRUE(keptDescriptions("C:\\", "out", changed, kept, problems));
  ASSERT_EQ(2u, kept.size());
  EXPECT_EQ("Top file", kept["\\A.ZIP"].text);
  EXPECT_FALSE(kept["\\A.ZIP"].isEdited);
  EXPECT_EQ("First line\nSecond line", kept["\\UTIL\\B.ZIP"].text);
  EXPECT_TRUE(kept["\\UTIL\\B.ZIP"].isEdited);

  // A DIR.LST cut short keeps nothing, and says so.
  ASSERT_TRUE(writeHostFile(drive.hostPath("DIR.LST"), std::string(150, ' ')));
  kept.clear();
  EXPECT_FALSE(keptDescriptions("C:\\", "out", changed, kept, problems));
  EXPECT_EQ(
      "out/DIR.LST: cut short or damaged, so the descriptions of its "
      "listings cannot be kept",
      problems.back());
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
  const std::vector<TemplateFile> templateFiles = {
      {"DIR.LST", "/out/A"}, {"QUORIN02.IDX", "/out/B"}, {"DIR001", "/out/C"}};
  ASSERT_TRUE(imageEntries(ordered, templateFiles, settings, "/src", entries,
                           problems));
  std::vector<std::string> placed;
  for (const ImageEntry& entry : entries) {
    placed.push_back(entry.path + "=" + entry.hostFile);
  }
  EXPECT_EQ((std::vector<std::string>{
                "CONF=", "CONF/DIR.LST=/out/A", "CONF/QUORIN02.IDX=/out/B",
                "CONF/DIR001=/out/C",
                "CD=", "CD/UTIL=", "CD/UTIL/A.ZIP=/src/u/a.zip"}),
            placed);

  // A file at the place of the template's own is refused.
  settings.prefix = "K:\\";
  settings.conferenceDir.clear();
  entries.clear();
  EXPECT_FALSE(imageEntries({area("", "", {made("h/dir.lst", "DIR.LST")})},
                            templateFiles, settings, "/src", entries,
                            problems));
  EXPECT_EQ("h/dir.lst: the image holds DIR.LST already", problems.back());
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

namespace {

// Fails the first rename of a file to one name: the new file's.
class RefusingRename : public ForwardingFileSystem {
 public:
  RefusingRename(FileSystem& target, std::string to)
      : ForwardingFileSystem(target), to_(std::move(to)) {}
  int renameFile(const char* from, const char* to) override {
    if (to_ == to && !refused_) {
      refused_ = true;
      return kAccessDenied;
    }
    return ForwardingFileSystem::renameFile(from, to);
  }

 private:
  std::string to_;
  bool refused_ = false;
};

// The set goes in whole or not at all: a step that fails puts back every
// file done, whichever step it is.
TEST(CdMakerCommit, PutsTheSetInPlaceWholeOrNotAtAll) {
  TempDrive drive('C');
  auto prepare = [&] {
    for (const char* name : {"DIR.LST", "DIR001", "DIR003"}) {
      ASSERT_TRUE(
          writeHostFile(drive.hostPath(name), std::string("old ") + name));
    }
    for (const char* name : {"NEW1.TMP", "NEW2.TMP", "NEW3.TMP"}) {
      ASSERT_TRUE(writeHostFile(drive.hostPath(name), name));
    }
  };
  const std::vector<Replacement> set = {
      {"C:\\NEW1.TMP", "C:\\DIR001", "out/DIR001"},
      {"C:\\NEW2.TMP", "C:\\QUORIN02.IDX", "out/QUORIN02.IDX"},
      {"C:\\NEW3.TMP", "C:\\DIR.LST", "out/DIR.LST"}};
  auto files = [&] {
    std::vector<std::string> found;
    std::vector<HostEntry> entries;
    listHostTree(drive.hostDir().c_str(), entries);
    for (const HostEntry& entry : entries) {
      found.push_back(entry.path + "=" +
                      readHostFile(drive.hostPath(entry.path)));
    }
    return found;
  };
  for (const char* failing :
       {"C:\\DIR001", "C:\\QUORIN02.IDX", "C:\\DIR.LST"}) {
    SCOPED_TRACE(failing);
    prepare();
    RefusingRename refusing(fileSystem(), failing);
    ScopedFileSystem use(refusing);
    CdProblems problems;
    CdProblems leftBehind;
    EXPECT_FALSE(commitOutputs(set, {"C:\\DIR003"}, problems, leftBehind));
    EXPECT_TRUE(leftBehind.empty());
    EXPECT_EQ(
        (std::vector<std::string>{"DIR.LST=old DIR.LST", "DIR001=old DIR001",
                                  "DIR003=old DIR003"}),
        files());
  }
  prepare();
  CdProblems problems;
  CdProblems leftBehind;
  EXPECT_TRUE(commitOutputs(set, {"C:\\DIR003"}, problems, leftBehind));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ((std::vector<std::string>{"DIR.LST=NEW3.TMP", "DIR001=NEW1.TMP",
                                      "QUORIN02.IDX=NEW2.TMP"}),
            files());
}

}  // namespace
