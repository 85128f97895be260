#pragma once

// Private to the platform: the drives a DOSBox configuration mounts in its
// [autoexec] section, so that a sysop need not repeat them as drive
// settings.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One drive a configuration mounts.
struct DosboxDrive {
  char letter = 0;  ///< A..Z
  /// The host directory (`mount`) or ISO 9660 image (`imgmount`), `~`
  /// expanded, quotes removed.
  std::string hostPath;
  bool isImage = false;
  /// True for a CD drive: an image, or a directory mounted `-t cdrom`.
  bool isCd = false;
};

/// What a configuration says of the drives.
struct DosboxConfig {
  /// The drives in the order mounted, each letter once.
  std::vector<DosboxDrive> drives;
  /// One text per line that could not be taken (`LINE: why; left out`) or
  /// was taken in part.
  std::vector<std::string> warnings;
};

/// Whose rules a configuration is read by: DOSBox 0.74's, or DOSBox
/// Staging's, which takes an image named `.iso` as a CD without `-t`.
enum class DosboxFlavour { classic, staging };

/// What a mount line's path is on the host, as DOSBox looks before it
/// mounts.
enum class DosboxTarget { missing, directory, file };
using DosboxProbe = std::function<DosboxTarget(const std::string& hostPath)>;

/// The `mount X DIR [options]` and `imgmount X IMAGE [-t iso|cdrom]
/// [options]` lines of the [autoexec] section of a configuration's text, as
/// DOSBox runs them. Commands and options are taken in any case, values in
/// double quotes may hold blanks, `~` at the start of a path stands for
/// `home`, lines beginning with `#`, `REM` or `::` are comments, and an
/// `exit` ends the section. The first word after the letter is the path;
/// further words are named in a warning. A line DOSBox refuses maps
/// nothing and leaves its letter free, with one warning: a path the probe
/// does not find as a directory (`mount`) or a file (`imgmount`), a
/// relative path, drive Z:, a letter mounted already (`mount -u X` frees
/// it), an image DOSBox would not take as a CD, and a CD drive (an image,
/// or `mount -t cdrom`) whose letter is not just below or above those of
/// the CD drives before it.
DosboxConfig parseDosboxConfig(std::string_view text, const std::string& home,
                               DosboxFlavour flavour, const DosboxProbe& probe);

/// The rules a configuration file is read by, from its name:
/// `dosbox-staging.conf` is DOSBox Staging's, any other DOSBox 0.74's.
DosboxFlavour dosboxFlavourOf(const std::string& path);

/// A configuration file that DOSBox, DOSBox Staging or DOSBox-X reads by
/// default, found where that DOSBox looks.
struct DosboxConfigPlace {
  std::string path;
  DosboxFlavour flavour = DosboxFlavour::classic;
  /// Why it stands where it does among the others, in words for a message
  /// (`DOSBox Staging's primary configuration`).
  std::string why;
  /// A configuration that DOSBox read after this one, its [autoexec] lines
  /// run after this one's (Staging's `dosbox.conf` in the working
  /// directory); empty when there is none.
  std::string after;
};

/// The configuration files found where the DOSBoxes look, in the order
/// taken: DOSBox Staging's primary configuration (beside the `dosbox`
/// program on PATH in portable mode, the XDG configuration folder,
/// `~/.config/dosbox`, its Flatpak folder, on Windows the local application
/// data folder), DOSBox 0.74's dosbox-VERSION.conf (the highest version
/// first, its numbers compared as numbers), DOSBox-X's user configuration,
/// and last a `dosbox.conf` in the working directory alone.
std::vector<DosboxConfigPlace> defaultDosboxConfigs();

/// Where defaultDosboxConfigs looks, in words for a message
/// (`/home/u/.config/dosbox/dosbox-staging.conf, /home/u/.dosbox/dosbox-*.conf
/// and ...`).
std::string dosboxConfigPlaces();

/// The order of `dosbox-VERSION.conf` names, the higher version first:
/// numbers compare as numbers, and a version that goes on (0.74-3) is the
/// higher.
bool higherDosboxVersion(const std::string& a, const std::string& b);
