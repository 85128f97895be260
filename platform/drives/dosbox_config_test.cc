#include "platform/drives/dosbox_config.h"

#include <gtest/gtest.h>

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
      // Options with values before the operands; no -t on an .ISO name.
      {"[autoexec]\nmount -t cdrom -label QUORIN k /mnt/cd\n"
       "imgmount -t iso l /i/a.ISO\nimgmount m /i/b.iso\n",
       "K=/mnt/cd\nL=/i/a.ISO [image]\nM=/i/b.iso [image]\n"},
      // DOSBox refuses a second mount of a letter until it is unmounted.
      {"[autoexec]\nmount c /first\nmount c /second\nmount -u c\n"
       "mount c /third\n",
       "C=/third\nwarning: mount c /second: drive C: is mounted already; "
       "left out\n"},
      // What an image drive of Tarvelo cannot be.
      {"[autoexec]\nimgmount a /f/disk.img -t floppy\n"
       "imgmount c /h/hdd.img -t hdd -size 512,63,16,142\n"
       "imgmount d /i/one.iso /i/two.iso -t iso\nimgmount e /i/x.cue\n"
       "mount\n",
       "warning: imgmount a /f/disk.img -t floppy: only CD images (-t iso) "
       "can be read; left out\n"
       "warning: imgmount c /h/hdd.img -t hdd -size 512,63,16,142: only CD "
       "images (-t iso) can be read; left out\n"
       "warning: imgmount d /i/one.iso /i/two.iso -t iso: several images on "
       "one drive; left out\n"
       "warning: imgmount e /i/x.cue: only CD images (-t iso) can be read; "
       "left out\n"
       "warning: mount: no drive letter and path; left out\n"},
      {"mount c /not/in/autoexec\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, shown(parseDosboxConfig(c.text, "/home/sysop")));
  }
}

}  // namespace
