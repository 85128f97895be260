#include "platform/drives/drive_settings.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/drives/dosbox_config.h"
#include "platform/drives/drive_warning.h"
#include "platform/drives/images.h"
#include "platform/host/host.h"
#include "platform/names/printable_text.h"

namespace {

// A drive's own setting is this and its letter.
constexpr char kDriveVariable[] = "TARVELO_DRIVE_";

// Settings found to be host directories, so that they are not looked at
// again for every path.
std::vector<std::string> directorySettings;

// ---- The DOSBox configuration

struct ConfigInForce {
  bool loaded = false;
  std::string setting;  // TARVELO_DOSBOX_CONF as it was read
  std::string path;     // the file read, or empty
  DosboxConfig config;
};
ConfigInForce configInForce;

// A DOSBox configuration is some kilobytes; one past this is no
// configuration.
constexpr int64_t kMaxConfigBytes = 1 << 20;
// A path is echoed cut to this many characters (the parser cuts the
// lines it names), and no more warnings than this are given for one file.
constexpr size_t kMaxEchoedChars = 120;
constexpr size_t kMaxConfigWarnings = 20;

// Reads a regular file of at most kMaxConfigBytes. 0, a DOS error, or -1
// with `why` set when the file is of another kind or too big.
int readConfigFile(const std::string& path, std::string* text,
                   const char** why) {
  HostStatus status;
  // The kind is looked at before the open, which would wait on a FIFO.
  if (const int error = hostStatus(path, true, &status); error != 0) {
    return error;
  }
  if (status.kind != HostKind::regular) {
    *why = "is not a regular file";
    return -1;
  }
  const int handle = hostOpen(path, kOpenRead, true);
  if (handle < 0) {
    return -handle;
  }
  int result = 0;
  if (hostHandleStatus(handle, &status) != 0 ||
      status.kind != HostKind::regular) {
    *why = "is not a regular file";
    result = -1;
  }
  char block[16384];
  while (result == 0) {
    const long got = hostRead(handle, block, sizeof block);
    if (got < 0) {
      result = static_cast<int>(-got);
    } else if (got == 0) {
      break;
    } else if (static_cast<int64_t>(text->size()) + got > kMaxConfigBytes) {
      *why = "is over 1 MiB, too big for a DOSBox configuration";
      result = -1;
    } else {
      text->append(block, static_cast<size_t>(got));
    }
  }
  hostClose(handle);
  return result;
}

std::string cutForEcho(const std::string& text) {
  const std::string shown = printableText(text);
  return shown.size() <= kMaxEchoedChars
             ? shown
             : shown.substr(0, kMaxEchoedChars) + "...";
}

DosboxTarget probedTarget(const std::string& hostPath) {
  HostStatus status;
  if (hostStatus(hostPath, true, &status) != 0) {
    return DosboxTarget::missing;
  }
  switch (status.kind) {
    case HostKind::directory:
      return DosboxTarget::directory;
    case HostKind::regular:
      return DosboxTarget::file;
    default:
      return DosboxTarget::missing;
  }
}

const DosboxConfig& dosboxConfig() {
  const char* value = std::getenv("TARVELO_DOSBOX_CONF");
  const std::string setting = value != nullptr ? value : "";
  ConfigInForce& in = configInForce;
  if (in.loaded && in.setting == setting) {
    return in.config;
  }
  in = ConfigInForce();
  in.loaded = true;
  in.setting = setting;
  if (setting.empty()) {
    return in.config;
  }
  const bool automatic = setting == "auto";
  std::vector<DosboxConfigPlace> candidates;
  if (automatic) {
    candidates = defaultDosboxConfigs();
  } else {
    candidates.push_back({setting, dosboxFlavourOf(setting), "", ""});
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    home = std::getenv("USERPROFILE");
  }
  for (const DosboxConfigPlace& place : candidates) {
    const std::string& candidate = place.path;
    std::string text;
    const char* why = nullptr;
    const int error = readConfigFile(candidate, &text, &why);
    if (error != 0) {
      if (!automatic || why != nullptr) {
        if (why != nullptr) {
          warnOfDrives("TARVELO_DOSBOX_CONF: %s %s; not read",
                       cutForEcho(candidate).c_str(), why);
        } else {
          warnOfDrives("TARVELO_DOSBOX_CONF: %s cannot be read (DOS error %d)",
                       cutForEcho(candidate).c_str(), error);
        }
      }
      continue;
    }
    // The [autoexec] lines of a configuration read after this one run after
    // its own, as one section.
    std::string after;
    const char* afterWhy = nullptr;
    if (!place.after.empty() &&
        readConfigFile(place.after, &after, &afterWhy) == 0) {
      text += "\n[autoexec]\n" + after;
    }
    if (automatic && candidates.size() > 1) {
      std::string others;
      for (const DosboxConfigPlace& other : candidates) {
        if (&other != &place) {
          others += (others.empty() ? "" : ", ") + cutForEcho(other.path);
        }
      }
      warnOfDrives(
          "TARVELO_DOSBOX_CONF=auto: %s read: %s, the first found in the "
          "order looked for (DOSBox Staging's, DOSBox 0.74's, DOSBox-X's); "
          "also found %s",
          cutForEcho(candidate).c_str(), place.why.c_str(), others.c_str());
    }
    in.path = candidate;
    in.config = parseDosboxConfig(text, home != nullptr ? home : "",
                                  place.flavour, probedTarget);
    const std::vector<std::string>& warnings = in.config.warnings;
    for (size_t i = 0; i < warnings.size() && i < kMaxConfigWarnings; ++i) {
      warnOfDrives("warning: %s: %s", cutForEcho(candidate).c_str(),
                   printableText(warnings[i]).c_str());
    }
    if (warnings.size() > kMaxConfigWarnings) {
      warnOfDrives(
          "warning: %s: %lu more warnings not shown",
          cutForEcho(candidate).c_str(),
          static_cast<unsigned long>(warnings.size() - kMaxConfigWarnings));
    }
    break;
  }
  if (automatic && in.path.empty()) {
    warnOfDrives(
        "TARVELO_DOSBOX_CONF=auto: no DOSBox configuration found (looked for "
        "%s); the drives are those TARVELO_DRIVE_X names",
        printableText(dosboxConfigPlaces()).c_str());
  }
  return in.config;
}

// Takes a setting that names an image file as that image's drive.
void noteSetting(const std::string& setting) {
  if (setting.empty() || driveImages().isTaken(setting)) {
    return;
  }
  for (const std::string& dir : directorySettings) {
    if (dir == setting) {
      return;
    }
  }
  HostStatus status;
  if (hostStatus(setting, true, &status) != 0) {
    return;
  }
  if (status.kind == HostKind::regular) {
    mediaTakeImage(setting);
  } else if (status.kind == HostKind::directory) {
    directorySettings.push_back(setting);
  }
}

// The drive's own setting wins, then the DOSBox configuration's mount, then
// the host's own drive of that letter.
std::string settingOf(char letter, const DosboxConfig& config) {
  std::string own = hostPathVariable(std::string(kDriveVariable) + letter);
  if (!own.empty()) {
    return own;
  }
  for (const DosboxDrive& drive : config.drives) {
    if (drive.letter == letter) {
      return drive.hostPath;
    }
  }
  return hostOwnDrive(letter);
}

}  // namespace

int mediaTakeImage(const std::string& hostPath) {
  return driveImages().take(hostPath);
}

void mediaDriveDirectories(std::string (&dirs)[26]) {
  // As settingOf, for every drive with one pass over the environment.
  std::string own[26];
  hostPathVariables(kDriveVariable, own);
  hostOwnDrives(dirs);
  for (const DosboxDrive& drive : dosboxConfig().drives) {
    dirs[drive.letter - 'A'] = drive.hostPath;
  }
  for (size_t i = 0; i < 26; ++i) {
    if (!own[i].empty()) {
      dirs[i] = std::move(own[i]);
    }
  }
  for (const std::string& dir : dirs) {
    noteSetting(dir);
  }
}

std::string mediaDriveDirectory(char letter) {
  const std::string setting = settingOf(letter, dosboxConfig());
  noteSetting(setting);
  return setting;
}

std::string dosboxConfigInForce() {
  dosboxConfig();
  return configInForce.path;
}

std::string dosboxCdLetters() {
  std::string letters;
  for (const DosboxDrive& drive : dosboxConfig().drives) {
    if (drive.isCd) {
      letters += drive.letter;
    }
  }
  return letters;
}

void forgetMedia() {
  driveImages().forget();
  directorySettings.clear();
  configInForce = ConfigInForce();
}
