#pragma once

// Private to the platform: which host directory or image file each drive
// stands for.

#include <string>

/// The setting of each drive: TARVELO_DRIVE_<X> when set, else the drive a
/// DOSBox configuration (TARVELO_DOSBOX_CONF) mounts, else the host's own
/// drive of that letter where there is one. A setting that names an image
/// file makes that image the drive's.
void mediaDriveDirectories(std::string (&dirs)[26]);
std::string mediaDriveDirectory(char letter);

/// Takes a host file as an ISO 9660 image whose tree stands below its path.
/// 0, or 30 when it is no readable image (told once to the drive warnings in
/// force).
int mediaTakeImage(const std::string& hostPath);

/// The DOSBox configuration the drives were read from, or empty.
std::string dosboxConfigInForce();

/// The letters of the CD drives that configuration mounts, in the order
/// mounted; empty without one.
std::string dosboxCdLetters();
