#include "platform/drives/dosbox_config.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The drives as LETTER=PATH (with `[image]` for an image), and the
// warnings, one a line.
std::string shown(const DosboxConfig& config) {
  std::string text;
  for (const DosboxDrive& drive : config.drives) {
    text += std::string(1, drive.letter) + "=" + drive.hostPath +
            (drive.isImage ? " [image]" : "") + "\n";
  }
  for (const std::string& warning : config.warnings) {
    text += "warning: " + warning + "\n";
  }
  return text;
}

// A host where every path is a directory but images, and a path holding
// "missing" is not there.
DosboxTarget probed(const std::string& path) {
  if (path.find("missing") != std::string::npos) {
    return DosboxTarget::missing;
  }
  const std::string end = path.size() > 4 ? path.substr(path.size() - 4) : "";
  return end == ".iso" || end == ".ISO" || end == ".img" || end == ".cue"
             ? DosboxTarget::file
             : DosboxTarget::directory;
}

DosboxConfig parsed(const char* text,
                    DosboxFlavour flavour = DosboxFlavour::classic) {
  return parseDosboxConfig(text, "/home/sysop", flavour, probed);
}

TEST(ParseDosboxConfig, TakesTheMountLinesOfTheAutoexecSection) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[autoexec]\nmount c /srv/bbs\nimgmount k /srv/q.iso -t iso\n",
       "C=/srv/bbs\nK=/srv/q.iso [image]\n"},
      // Only the autoexec section counts, its name in any case.
      {"[sdl]\nmount c /no\n[AutoExec]\nMOUNT C: /yes\n[dos]\nmount d /no\n",
       "C=/yes\n"},
      // Quotes keep blanks and go; ~ is the home directory.
      {"[autoexec]\nmount c \"/srv/my bbs\" -freesize 1024\n"
       "imgmount K \"~/cd images/q.iso\" -t cdrom -fs iso\n",
       "C=/srv/my bbs\nK=/home/sysop/cd images/q.iso [image]\n"},
      // Comments, an @, other commands and a carriage return at line ends.
      {"[autoexec]\r\n# mount c /no\r\n:: mount d /no\r\nrem mount e /no\r\n"
       "@mount f /yes\r\nc:\r\ncd \\pcb\r\n",
       "F=/yes\n"},
      // Options with values before the operands.
      {"[autoexec]\nmount -t cdrom -label QUORIN k /mnt/cd\n"
       "imgmount -t iso l /i/a.ISO\n",
       "K=/mnt/cd\nL=/i/a.ISO [image]\n"},
      // DOSBox refuses a second mount of a letter until it is unmounted.
      {"[autoexec]\nmount c /first\nmount c /second\nmount -u c\n"
       "mount c /third\n",
       "C=/third\nwarning: mount c /second: drive C: is mounted already; "
       "left out\n"},
      // What an image drive of Tarvelo cannot be.
      {"[autoexec]\nimgmount a /f/disk.img -t floppy\n"
       "imgmount c /h/hdd.img -t hdd -size 512,63,16,142\nmount\n",
       "warning: imgmount a /f/disk.img -t floppy: only CD images (-t iso) "
       "can be read; left out\n"
       "warning: imgmount c /h/hdd.img -t hdd -size 512,63,16,142: only CD "
       "images (-t iso) can be read; left out\n"
       "warning: mount: no drive letter and path; left out\n"},
      {"mount c /not/in/autoexec\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, shown(parsed(c.text)));
  }
}

TEST(ParseDosboxConfig, RefusesWhatDosboxRefusesAndLeavesTheLetterFree) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      // A mount that fails leaves its letter to the next one.
      {"[autoexec]\nmount p /srv/missing\nmount p /srv/real\n"
       "imgmount q /srv/missing.iso -t iso\nimgmount q /i/q.iso -t iso\n",
       "P=/srv/real\nQ=/i/q.iso [image]\n"
       "warning: mount p /srv/missing: DOSBox finds no directory there; left "
       "out\n"
       "warning: imgmount q /srv/missing.iso -t iso: DOSBox finds no image "
       "file there; left out\n"},
      // DOSBox 0.74 takes an image without -t as a hard disk.
      {"[autoexec]\nimgmount t /i/cd.iso\n",
       "warning: imgmount t /i/cd.iso: DOSBox takes an image without -t as a "
       "hard disk; left out\n"},
      // Z: is DOSBox's own drive.
      {"[autoexec]\nmount z /srv/z\nimgmount z /i/z.iso -t iso\n",
       "warning: mount z /srv/z: drive Z: is DOSBox's own; left out\n"
       "warning: imgmount z /i/z.iso -t iso: drive Z: is DOSBox's own; left "
       "out\n"},
      // Nothing after an exit runs.
      {"[autoexec]\nmount c /srv/c\n@EXIT\nmount d /srv/d\n", "C=/srv/c\n"},
      // The first word is the path; the rest is named.
      {"[autoexec]\nmount s /srv/s # note\nmount u /srv/cd folder -t cdrom\n"
       "imgmount v /i/one.iso /i/two.iso -t iso\n",
       "S=/srv/s\nU=/srv/cd\nV=/i/one.iso [image]\n"
       "warning: mount s /srv/s # note: /srv/s mounted; DOSBox ignores the "
       "rest of the line: # note\n"
       "warning: mount u /srv/cd folder -t cdrom: /srv/cd mounted; DOSBox "
       "ignores the rest of the line: folder\n"
       "warning: imgmount v /i/one.iso /i/two.iso -t iso: /i/one.iso mounted; "
       "the further images are not read: /i/two.iso\n"},
      // CD drives take letters in a row, below or above those before.
      {"[autoexec]\nimgmount k /i/k.iso -t iso\nmount d /srv/d -t cdrom\n"
       "mount l /srv/l -t cdrom\nmount j /srv/j -t CDROM\nmount n /srv/n\n"
       "imgmount n /i/n.iso -t iso\nmount -u l\nmount m /srv/m -t cdrom\n",
       "K=/i/k.iso [image]\nJ=/srv/j\nN=/srv/n\n"
       "warning: mount d /srv/d -t cdrom: DOSBox gives CD drives letters in a "
       "row, and D: is not next to K:; left out\n"
       "warning: imgmount n /i/n.iso -t iso: drive N: is mounted already; "
       "left out\n"
       "warning: mount m /srv/m -t cdrom: DOSBox gives CD drives letters in a "
       "row, and M: is not next to J:-K:; left out\n"},
      // A relative path is DOSBox's starting directory's, not ours.
      {"[autoexec]\nmount x rel\nimgmount y cd.iso -t iso\n",
       "warning: mount x rel: a relative path, which DOSBox takes from the "
       "directory it was started in; give the absolute path; left out\n"
       "warning: imgmount y cd.iso -t iso: a relative path, which DOSBox "
       "takes from the directory it was started in; give the absolute path; "
       "left out\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, shown(parsed(c.text)));
  }
}

TEST(ParseDosboxConfig, StagingTakesAnIsoNameAsACd) {
  const char* text = "[autoexec]\nimgmount m /i/b.iso\nimgmount e /i/x.cue\n";
  EXPECT_EQ(
      "M=/i/b.iso [image]\n"
      "warning: imgmount e /i/x.cue: DOSBox takes an image without -t "
      "as a hard disk; left out\n",
      shown(parsed(text, DosboxFlavour::staging)));
  EXPECT_EQ(DosboxFlavour::staging,
            dosboxFlavourOf("/home/s/.config/dosbox/dosbox-staging.conf"));
  EXPECT_EQ(DosboxFlavour::classic,
            dosboxFlavourOf("/home/s/.dosbox/dosbox-0.74-3.conf"));
}

TEST(ParseDosboxConfig, CutsTheLinesItNames) {
  const std::string text = "[autoexec]\nmount " + std::string(5000, 'x') + "\n";
  const DosboxConfig config =
      parseDosboxConfig(text, "/home/sysop", DosboxFlavour::classic, probed);
  ASSERT_EQ(1u, config.warnings.size());
  EXPECT_EQ("mount " + std::string(94, 'x') +
                "...: no drive letter and path; left out",
            config.warnings[0]);
}

TEST(HigherDosboxVersion, ComparesNumbersAsNumbers) {
  std::vector<std::string> names = {"dosbox-0.74.conf", "dosbox-0.8.conf",
                                    "dosbox-0.74-3.conf", "dosbox-0.74-10.conf",
                                    "dosbox-SVN.conf"};
  std::sort(names.begin(), names.end(), higherDosboxVersion);
  const std::vector<std::string> expected = {
      "dosbox-SVN.conf", "dosbox-0.74-10.conf", "dosbox-0.74-3.conf",
      "dosbox-0.74.conf", "dosbox-0.8.conf"};
  EXPECT_EQ(expected, names);
}

}  // namespace
