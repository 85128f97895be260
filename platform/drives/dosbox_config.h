#pragma once

// Private to the platform: the drives a DOSBox configuration mounts in its
// [autoexec] section, so that a sysop need not repeat them as drive
// settings.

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
};

/// What a configuration says of the drives.
struct DosboxConfig {
  /// The drives in the order mounted, each letter once.
  std::vector<DosboxDrive> drives;
  /// One text per line that could not be taken: `LINE: why; left out`.
  std::vector<std::string> warnings;
};

/// The `mount X DIR [options]` and `imgmount X IMAGE [-t iso|cdrom]
/// [options]` lines of the [autoexec] section of a configuration's text.
/// Commands and options are taken in any case, values in double quotes may
/// hold blanks, `~` at the start of a path stands for `home`, and lines
/// beginning with `#`, `REM` or `::` are comments. A second mount of a
/// letter, `mount -u X` aside, is left out as DOSBox refuses it; floppy and
/// hard disk images and several images on one letter are left out with a
/// warning each.
DosboxConfig parseDosboxConfig(std::string_view text, const std::string& home);

/// The configuration files DOSBox reads by default, in the order looked
/// for: DOSBox Staging's primary configuration, then DOSBox's own
/// (dosbox-VERSION.conf, the highest version first), under the home
/// directory or, on Windows, the local application data directory.
std::vector<std::string> defaultDosboxConfigs();
