#pragma once

#include <string>

/// A fresh host directory mapped as a DOS drive (TARVELO_DRIVE_<letter>) for
/// the guard's lifetime; the mapping that was there before comes back and the
/// directory is removed afterwards.
class TempDrive {
 public:
  explicit TempDrive(char letter = 'C');
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  /// The host directory that stands for the drive.
  const std::string& hostDir() const { return hostDir_; }
  /// The host path of a relative path under the drive's root, `/` separated.
  std::string hostPath(const std::string& relative) const;

 private:
  char letter_;
  std::string hostDir_;
  bool hadPrevious_ = false;
  std::string previous_;
};

/// Makes a host directory the working directory for the guard's lifetime.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& hostDir);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::string previous_;
};

/// Sets an environment variable (or clears it, for a null value) for the
/// guard's lifetime; what was there before comes back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool hadPrevious_ = false;
  std::string previous_;
};

/// Writes bytes to a host file, creating its directories; true on success.
bool writeHostFile(const std::string& hostPath, const std::string& bytes);
/// The bytes of a host file; empty when it cannot be read.
std::string readHostFile(const std::string& hostPath);
/// True when the host path exists.
bool hostExists(const std::string& hostPath);
/// Sets or clears the owner write bit of a host file (DOS's read-only).
void setHostReadOnly(const std::string& hostPath, bool readOnly);
