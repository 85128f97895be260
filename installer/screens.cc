/*
 * Composes the start-up banner and shows the help text, all through the console. The banner is
 * laid out in memory as blank lines of fixed width; art and wording are written over the blanks by
 * column, and only finished lines go out. The help needs no layout: its pages are tables of ready
 * strings written in order, each held back until a key is pressed. No state is kept between calls,
 * so the banner and the help can be shown independently.
 */
#include "installer/screens.h"

#include <cstring>
#include <string>

#include "platform/console.h"

namespace {

// The width every banner line is filled to before anything is placed on it. Art and wording must
// end by this column: the longest line beside the art starts at 38, has 40 characters and ends at
// 77.
constexpr size_t kBannerWidth = 78;

// Block letters are drawn with the double-line box characters of code page
// 437; in the tables below a stand-in ASCII character names each one.
char boxCharacter(char standIn) {
  // Blanks and other characters without a case pass through, so the gaps in the art stay gaps.
  switch (standIn) {
    case 'F':
      return '\xC9';  // top left corner
    case '7':
      return '\xBB';  // top right corner
    case 'L':
      return '\xC8';  // bottom left corner
    case 'J':
      return '\xBC';  // bottom right corner
    case '-':
      return '\xCD';  // horizontal
    case '|':
      return '\xBA';  // vertical
    case 'T':
      return '\xCB';  // tee down
    case 'W':
      return '\xCA';  // tee up
    case '>':
      return '\xCC';  // tee right
    case '<':
      return '\xB9';  // tee left
    default:
      return standIn;
  }
}

// Columns count from 1, so "F7" at column 35 fills indexes 34 and 35. The line must already reach
// that far, since characters are overwritten and never appended.
void place(std::string& line, size_t column, const char* text) {
  for (size_t i = 0; text[i] != '\0'; ++i) {
    line[column - 1 + i] = boxCharacter(text[i]);
  }
}

// Text placed as it stands, without the box-character stand-ins.
void placeText(std::string& line, size_t column, const char* text) {
  // Replacing as many characters as the text has keeps the line's length, so columns further right
  // do not shift.
  line.replace(column - 1, std::strlen(text), text);
}

// Three rows, top to bottom, each 33 characters wide; placed at column 1 they leave column 34
// blank before the small box at 35.
const char* const kNameArt[3] = {
    "-TT- F--7 F--7 T  T F--- T   F--7",
    " ||  >--< >-TJ L7FJ >--  |   |  |",
    " WW  W  W W L-  LJ  L--- L-- L--J",
};

// Rows of 28 characters; from column 4 they end at 31, clear of the wording that starts at 34.
const char* const kPublisherArt[3] = {
    "F--7 T  T F--7 F--7 FT7 F7 T",
    "| -< |  | |  | >-TJ  |  |L7|",
    "L--W L--J L--J W L- LWJ W LJ",
};

const char* const kPageOne[] = {
    "\n\n\n\n\n",
    "Program features:\n",
    "\n",
    "1-Sets up a PCBoard(tm) HardDisk Subdirectory and Builds the\n",
    "  DIR.LST and DLPATH.LST files with the correct drive/path\n",
    "  specifiers for your system.\n",
    "\n",
    "2-Corrects the CD-ROM Drive Letter in the .IDX file for use\n",
    "  on your system.\n",
    "\n",
    "3-Builds files for both PreCopy and Direct Access systems\n",
    "\n",
    "4-Build a Quick Reference Guide (DIR) PCboard @X code ready\n",
    "\n\n",
    "Usage: Tarvelo Drive&PathtoInstall DriveLetterForCD-ROM [/D]\n",
    "\n",
    "       Run from the CD-ROM Subdirectory with the Template copy of\n",
    "       DIR.LST, .IDX File and the Dir???. Text Files.\n",
    "\n",
    "Example:  TARVELO C:\\PCB\\CONF0010 K\n",
    "          TARVELO D:\\QUORIN02 J /D\n",
};

// The limit quoted here goes with kMaxTargetPath, which counts the trailing backslash: 23 typed
// characters plus the added backslash make 24 and pass, 24 typed without one make 25 and are
// refused.
const char* const kPageTwo[] = {
    "\n",
    "Required command line parameters:\n",
    "\n",
    "  1) Drive & Path to where you wish the BBS files to be installed on "
    "your\n",
    "     Hard Disk, if the path doesn't exist the program will prompt you "
    "for\n",
    "     creating it.  The length of this path MUSTBE less than 24 "
    "characters\n",
    "     in order for us to Build the DIR.LST file, or this program will "
    "tell\n",
    "     you how many characters to long you path is.\n",
    "\n",
    "  2) CD-ROM Drive Letter to set the Index file up for, and/or in Direct "
    "Mode\n",
    "     installations this will be used in the DIR.LST and the DLPATH.LST "
    "for\n",
    "     setting up the download paths drive letter.  Normally this will be "
    "the\n",
    "     current drive you are on and will be inserted into the .IDX file "
    "for\n",
    "     both installation methods.\n",
    "\n",
    "Optional command line parameters (Must follow params 1 & 2) :\n",
    "\n",
    "  /D Direct Access Setup, this modifies the setup program, telling it "
    "NOT to\n",
    "     clear the download paths in the DIR.LST but instead change the "
    "drive\n",
    "     letter to your CD-ROM drive letter and build the DIR.LST and "
    "DLPATH.LST\n",
    "     files with them listed properly.  Normally if you use the .IDX file "
    "as\n",
    "     it was intended, for High Speed File Lookup this won't be needed, "
    "but\n",
    "     may help some Sysops get CD-ROM Downloaders setup quicker.\n",
};

// Waits for the key that turns a help page; false when it was an extended
// key, whose second half is read and dropped.
bool pageKey(const char* prompt) {
  consoleWrite(prompt);
  if (waitForKey(false) == kKeyExtended) {
    // Left unread, the second half would be taken as the answer to the next key prompt.
    console().readKey(false);
    return false;
  }
  return true;
}

}  // namespace

void showBanner() {
  std::string lines[14];
  // The blanks must come first, because both placing functions need existing characters to
  // overwrite.
  for (std::string& line : lines) {
    line.assign(kBannerWidth, ' ');
  }
  for (int row = 0; row < 3; ++row) {
    place(lines[row], 1, kNameArt[row]);
    place(lines[6 + row], 4, kPublisherArt[row]);
  }
  place(lines[0], 35, "F7");
  place(lines[1], 35, "LJ");
  placeText(lines[0], 38, "Copyright (c) 1994 Quorin ROM Publishing");
  placeText(lines[2], 38, "This CD-ROM Installation Utility will");
  placeText(lines[3], 27, "Ver: 1.2");
  placeText(lines[3], 38, "copy and build the File System for BBS");
  placeText(lines[4], 38, "SysOps running PCBoard(tm) v14-15.x");
  lines[5].assign(kBannerWidth, '\xFE');
  placeText(lines[6], 34, "ROM Publishing Presents!");
  placeText(lines[8], 37, "**  The 1st in the Brisantel Series  **");
  placeText(lines[10], 1,
            "Support and orders: Quorin ROM Publishing, 1400 Harbor Way, "
            "Bayport");
  placeText(lines[11], 1,
            "Voice (555) 010-4400     Fax (555) 010-4402     BBS (555) "
            "010-4401");
  placeText(lines[12], 1,
            "Ask for the rest of the Brisantel Series at your dealer or call "
            "us");
  placeText(lines[13], 1, "Your Comments and Suggestions are Welcome!");
  // Line feeds are added only after all placing, so they stay behind column 78.
  for (std::string& line : lines) {
    line += '\n';
    consoleWrite(line.c_str());
  }
  consoleWrite("\n");
}

void showHelp() {
  // Leaving here skips both pages, while leaving at the second prompt skips only the parameters;
  // the caller is not told which happened.
  if (!pageKey("Press Any Key for Program Features & Usage...")) {
    return;
  }
  for (const char* text : kPageOne) {
    consoleWrite(text);
  }
  if (!pageKey("Press Any Key for the Command Line Parameters...")) {
    return;
  }
  for (const char* text : kPageTwo) {
    consoleWrite(text);
  }
}
