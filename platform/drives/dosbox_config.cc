#include "platform/drives/dosbox_config.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host/host.h"
#include "platform/names/dos_path_parts.h"

namespace {

std::string lowerAsciiOf(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The words of a command line; a double-quoted part may hold blanks and
// loses its quotes, as DOSBox's shell takes it.
std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    std::string word;
    bool quoted = false;
    while (at < line.size() &&
           (quoted || (line[at] != ' ' && line[at] != '\t'))) {
      if (line[at] == '"') {
        quoted = !quoted;
      } else {
        word += line[at];
      }
      ++at;
    }
    words.push_back(word);
  }
  return words;
}

// The options of mount and imgmount that take a value.
bool takesValue(const std::string& option) {
  static const char* const kValued[] = {
      "-t",   "-label", "-size", "-freesize", "-fs",
      "-chs", "-ide",   "-z",    "-pr",       "-reservecyl"};
  return std::any_of(std::begin(kValued), std::end(kValued),
                     [&](const char* valued) { return option == valued; });
}

// A drive letter as a mount line gives it (`K` or `k:`), or 0.
char letterOf(const std::string& word) {
  const std::string drive = word.size() == 1 ? word + ":" : word;
  return drive.size() == 2 ? dosPathParts(drive).drive : 0;
}

std::string expandedHome(const std::string& path, const std::string& home) {
  if (!home.empty() && !path.empty() && path[0] == '~' &&
      (path.size() == 1 || path[1] == '/' || path[1] == '\\')) {
    return home + path.substr(1);
  }
  return path;
}

bool endsWithIso(const std::string& path) {
  return path.size() > 4 &&
         lowerAsciiOf(path.substr(path.size() - 4)) == ".iso";
}

// A line as a warning names it: cut where it would fill the screen.
std::string cutLine(std::string_view line) {
  constexpr size_t kShown = 100;
  return line.size() <= kShown ? std::string(line)
                               : std::string(line.substr(0, kShown)) + "...";
}

bool isAbsolute(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    return true;
  }
  // A Windows path with its drive: C:\ or C:/.
  const DosPathParts parts = dosPathParts(path);
  return parts.drive != 0 && parts.isRooted();
}

// A version's numbers and the separators between them, compared part by
// part: 0.74-3 over 0.74, 0.74 over 0.8 never (74 > 8).
std::vector<std::string> versionParts(const std::string& name) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < name.size()) {
    size_t end = at;
    const bool digits = name[at] >= '0' && name[at] <= '9';
    while (end < name.size() &&
           (name[end] >= '0' && name[end] <= '9') == digits) {
      ++end;
    }
    parts.push_back(name.substr(at, end - at));
    at = end;
  }
  return parts;
}

}  // namespace

bool higherDosboxVersion(const std::string& a, const std::string& b) {
  const std::vector<std::string> left = versionParts(lowerAsciiOf(a));
  const std::vector<std::string> right = versionParts(lowerAsciiOf(b));
  for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
    const std::string& x = left[i];
    const std::string& y = right[i];
    if (x == y) {
      continue;
    }
    const bool numbers = !x.empty() && !y.empty() && x[0] >= '0' &&
                         x[0] <= '9' && y[0] >= '0' && y[0] <= '9';
    if (numbers) {
      const size_t xStart = std::min(x.find_first_not_of('0'), x.size());
      const size_t yStart = std::min(y.find_first_not_of('0'), y.size());
      const size_t xLength = x.size() - xStart;
      const size_t yLength = y.size() - yStart;
      if (xLength != yLength) {
        return xLength > yLength;
      }
      return x.compare(xStart, xLength, y, yStart, yLength) > 0;
    }
    // Where one version goes on and the other ends (".conf"), the one that
    // goes on is the higher.
    if (x == ".conf" || y == ".conf") {
      return y == ".conf";
    }
    return x > y;
  }
  return left.size() > right.size();
}

DosboxConfig parseDosboxConfig(std::string_view text, const std::string& home,
                               DosboxFlavour flavour,
                               const DosboxProbe& probe) {
  DosboxConfig config;
  bool mounted[26] = {};
  // The CD drives' letters, lowest first: DOSBox's CD-ROM extension takes
  // a further one only just below or just above them.
  std::vector<char> cdLetters;
  bool inAutoexec = false;
  bool exited = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = trimmed(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.front() == '[') {
      const size_t close = line.find(']');
      inAutoexec =
          close != std::string_view::npos &&
          lowerAsciiOf(trimmed(line.substr(1, close - 1))) == "autoexec";
      continue;
    }
    if (!inAutoexec || exited || line.empty() || line.front() == '#' ||
        line.substr(0, 2) == "::") {
      continue;
    }
    std::vector<std::string> words = wordsOf(line);
    if (!words.empty() && !words[0].empty() && words[0][0] == '@') {
      words[0].erase(0, 1);
    }
    if (words.empty()) {
      continue;
    }
    const std::string command = lowerAsciiOf(words[0]);
    if (command == "exit") {
      // DOSBox leaves the shell here and runs nothing after it.
      exited = true;
      continue;
    }
    if (command != "mount" && command != "imgmount") {
      continue;
    }
    const std::string shown = cutLine(line);
    std::vector<std::string> operands;
    std::string type;
    char unmount = 0;
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string option = lowerAsciiOf(words[i]);
      if (option == "-u" && i + 1 < words.size()) {
        unmount = letterOf(words[++i]);
      } else if (!option.empty() && option[0] == '-') {
        if (takesValue(option) && i + 1 < words.size()) {
          const std::string value = lowerAsciiOf(words[++i]);
          if (option == "-t") {
            type = value;
          }
        }
      } else {
        operands.push_back(words[i]);
      }
    }
    if (unmount != 0) {
      mounted[unmount - 'A'] = false;
      cdLetters.erase(std::remove(cdLetters.begin(), cdLetters.end(), unmount),
                      cdLetters.end());
      config.drives.erase(
          std::remove_if(
              config.drives.begin(), config.drives.end(),
              [&](const DosboxDrive& d) { return d.letter == unmount; }),
          config.drives.end());
      continue;
    }
    if (operands.size() < 2 || letterOf(operands[0]) == 0) {
      config.warnings.push_back(shown + ": no drive letter and path; left out");
      continue;
    }
    DosboxDrive drive;
    drive.letter = letterOf(operands[0]);
    drive.hostPath = expandedHome(operands[1], home);
    drive.isImage = command == "imgmount";
    const auto refuse = [&](const std::string& why) {
      config.warnings.push_back(shown + ": " + why + "; left out");
    };
    if (drive.letter == 'Z') {
      refuse("drive Z: is DOSBox's own");
      continue;
    }
    if (mounted[drive.letter - 'A']) {
      refuse(std::string("drive ") + drive.letter + ": is mounted already");
      continue;
    }
    if (drive.isImage) {
      const bool byName =
          flavour == DosboxFlavour::staging && endsWithIso(drive.hostPath);
      const bool isCd =
          type == "iso" || type == "cdrom" || (type.empty() && byName);
      if (!isCd) {
        refuse(type.empty() ? "DOSBox takes an image without -t as a hard disk"
                            : "only CD images (-t iso) can be read");
        continue;
      }
    }
    if (!isAbsolute(drive.hostPath)) {
      refuse(
          "a relative path, which DOSBox takes from the directory it was "
          "started in; give the absolute path");
      continue;
    }
    const DosboxTarget target = probe(drive.hostPath);
    if (target !=
        (drive.isImage ? DosboxTarget::file : DosboxTarget::directory)) {
      refuse(drive.isImage ? "DOSBox finds no image file there"
                           : "DOSBox finds no directory there");
      continue;
    }
    const bool isCdDrive = drive.isImage || type == "cdrom";
    drive.isCd = isCdDrive;
    if (isCdDrive && !cdLetters.empty() &&
        drive.letter + 1 != cdLetters.front() &&
        drive.letter - 1 != cdLetters.back()) {
      refuse(std::string("DOSBox gives CD drives letters in a row, and ") +
             drive.letter + ": is not next to " + cdLetters.front() +
             (cdLetters.size() > 1 ? std::string(":-") + cdLetters.back()
                                   : std::string()) +
             ":");
      continue;
    }
    if (isCdDrive) {
      cdLetters.insert(
          std::lower_bound(cdLetters.begin(), cdLetters.end(), drive.letter),
          drive.letter);
    }
    if (operands.size() > 2) {
      std::string rest;
      for (size_t i = 2; i < operands.size(); ++i) {
        rest += (rest.empty() ? "" : " ") + operands[i];
      }
      config.warnings.push_back(
          shown + ": " + cutLine(operands[1]) + " mounted; " +
          (drive.isImage ? "the further images are not read: "
                         : "DOSBox ignores the rest of the line: ") +
          cutLine(rest));
    }
    mounted[drive.letter - 'A'] = true;
    config.drives.push_back(std::move(drive));
  }
  return config;
}

DosboxFlavour dosboxFlavourOf(const std::string& path) {
  const std::string name = lowerAsciiOf(dosPathParts(path).name);
  return name == "dosbox-staging.conf" ? DosboxFlavour::staging
                                       : DosboxFlavour::classic;
}

namespace {

// Where the DOSBoxes keep their configurations on this machine.
struct ConfigFolders {
  // DOSBox Staging's primary configuration, each folder with why.
  std::vector<std::pair<std::string, std::string>> staging;
  std::string classic;  // DOSBox 0.74's dosbox-VERSION.conf
  std::string x;        // DOSBox-X's
};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Windows names its roots with a drive (`C:/`); only there is PATH split at
// semicolons and a program named with `.exe`.
bool onWindowsHost() {
  return hostRootSize("C:/") == 3;
}

// The folder of the first `dosbox` on PATH, as a shell would start it;
// empty when there is none.
std::string dosboxProgramFolder() {
  const std::string path = environment("PATH");
  const char separator = onWindowsHost() ? ';' : ':';
  const char* program = onWindowsHost() ? "/dosbox.exe" : "/dosbox";
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find(separator, at);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string folder = path.substr(at, end - at);
    HostStatus status;
    if (!folder.empty() && hostIsAbsolute(folder) &&
        hostStatus(folder + program, true, &status) == 0 &&
        status.kind == HostKind::regular) {
      return folder;
    }
    at = end + 1;
  }
  return "";
}

ConfigFolders dosboxConfigFolders() {
  ConfigFolders folders;
  const std::string program = dosboxProgramFolder();
  if (!program.empty()) {
    folders.staging.push_back(
        {program,
         "DOSBox Staging's primary configuration in portable mode, beside "
         "the dosbox program on PATH"});
  }
  const std::string local = environment("LOCALAPPDATA");
  if (!local.empty()) {
    // Windows keeps them in the local application data.
    folders.staging.push_back(
        {local + "/DOSBox", "DOSBox Staging's primary configuration"});
    folders.classic = local + "/DOSBox";
    folders.x = local + "/DOSBox-X";
    return folders;
  }
  const std::string home = environment("HOME");
  const std::string xdg = environment("XDG_CONFIG_HOME");
  const std::string config = home + "/.config";
  if (!xdg.empty() && xdg != config) {
    folders.staging.push_back(
        {xdg + "/dosbox",
         "DOSBox Staging's primary configuration, in XDG_CONFIG_HOME"});
  }
  folders.staging.push_back(
      {config + "/dosbox", "DOSBox Staging's primary configuration"});
  folders.staging.push_back(
      {home + "/.var/app/io.github.dosbox-staging/config/dosbox",
       "DOSBox Staging's primary configuration, as its Flatpak keeps it"});
  folders.classic = home + "/.dosbox";
  folders.x = (!xdg.empty() ? xdg : config) + "/dosbox-x";
  return folders;
}

bool isRegularHostFile(const std::string& path) {
  HostStatus status;
  return hostStatus(path, true, &status) == 0 &&
         status.kind == HostKind::regular;
}

// The `PREFIX-VERSION.conf` files of a folder, the highest version first.
std::vector<std::string> versionedConfigs(const std::string& folder,
                                          const std::string& prefix) {
  std::vector<std::string> names;
  std::vector<std::string> found;
  if (hostListDirectory(folder, &names) != 0) {
    return found;
  }
  std::vector<std::string> versions;
  for (const std::string& name : names) {
    const std::string lower = lowerAsciiOf(name);
    if (lower.size() > prefix.size() + 5 &&
        lower.compare(0, prefix.size(), prefix) == 0 &&
        lower.compare(lower.size() - 5, 5, ".conf") == 0 &&
        lower != "dosbox-staging.conf" &&
        !(prefix == "dosbox-" && lower.compare(0, 9, "dosbox-x-") == 0)) {
      versions.push_back(name);
    }
  }
  std::sort(versions.begin(), versions.end(), higherDosboxVersion);
  for (const std::string& name : versions) {
    if (isRegularHostFile(folder + "/" + name)) {
      found.push_back(folder + "/" + name);
    }
  }
  return found;
}

}  // namespace

std::string dosboxConfigPlaces() {
  const ConfigFolders folders = dosboxConfigFolders();
  std::string places;
  // The folder beside the program is named only where there is one.
  for (const auto& [folder, why] : folders.staging) {
    if (why.find("portable") == std::string::npos) {
      places += folder + "/dosbox-staging.conf, ";
    }
  }
  return places + folders.classic + "/dosbox-*.conf, " + folders.x +
         "/dosbox-x*.conf and dosbox.conf in the working directory";
}

std::vector<DosboxConfigPlace> defaultDosboxConfigs() {
  const ConfigFolders folders = dosboxConfigFolders();
  std::string local;
  if (std::string cwd;
      hostWorkingDirectory(&cwd) && isRegularHostFile(cwd + "/dosbox.conf")) {
    local = cwd + "/dosbox.conf";
  }
  std::vector<DosboxConfigPlace> found;
  for (const auto& [folder, why] : folders.staging) {
    const std::string path = folder + "/dosbox-staging.conf";
    if (isRegularHostFile(path)) {
      found.push_back({path, DosboxFlavour::staging,
                       why + (local.empty() ? ""
                                            : ", then the working directory's "
                                              "dosbox.conf, as Staging reads "
                                              "them"),
                       local});
      // Staging reads one primary configuration: the first it finds.
      break;
    }
  }
  const std::vector<std::string> classic =
      versionedConfigs(folders.classic, "dosbox-");
  for (size_t i = 0; i < classic.size(); ++i) {
    found.push_back({classic[i], DosboxFlavour::classic,
                     i == 0 ? "DOSBox's own configuration of the highest "
                              "version"
                            : "DOSBox's own configuration of an older version",
                     ""});
  }
  std::vector<std::string> x = versionedConfigs(folders.x, "dosbox-x-");
  if (isRegularHostFile(folders.x + "/dosbox-x.conf")) {
    x.push_back(folders.x + "/dosbox-x.conf");
  }
  for (const std::string& path : x) {
    found.push_back(
        {path, DosboxFlavour::classic, "DOSBox-X's user configuration", ""});
  }
  const bool stagingFound =
      !found.empty() && found.front().flavour == DosboxFlavour::staging;
  if (!local.empty() && !stagingFound) {
    found.push_back({local, DosboxFlavour::classic,
                     "the dosbox.conf that DOSBox reads when started in the "
                     "working directory",
                     ""});
  }
  return found;
}
