#include "platform/drives/link_policy.h"

#include "platform/codes/dos_codes.h"
#include "platform/drives/drive_warning.h"
#include "platform/drives/media.h"
#include "platform/drives/path_parts.h"
#include "platform/drives/path_start.h"

namespace {

bool linkReported = false;

void reportRefusedLink(const std::string& dosPath) {
  if (!linkReported) {
    linkReported = true;
    warnOfDrives("%s leads outside the drives (symbolic link); refused",
                 dosPath.c_str());
  }
}

// Where a link whose target is missing would create it: the target's
// directory resolved, and its name. False when that cannot be told, or when
// the name is there after all (another link, whose chain is not followed).
bool danglingLanding(const std::string& link, std::string* landing) {
  std::string target;
  if (media().readLink(link, &target) != 0 || target.empty()) {
    return false;
  }
  if (!hostIsAbsolute(target)) {
    target = joinHost(hostParentOf(link), target);
  }
  const std::string name = hostNameOf(target);
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  std::string parent;
  if (media().canonicalPath(hostParentOf(target), &parent) != 0) {
    return false;
  }
  *landing = joinHost(parent, name);
  HostStatus info;
  return media().status(*landing, false, &info) == kFileNotFound;
}

// Follows a symbolic link to the end: 0 when it stays inside (*targetExists
// saying whether it arrives at an entry), kAccessDenied when it leads
// outside or nowhere (a loop), else the error that kept it from being
// followed.
int checkLink(const std::string& link, const std::string& dosPath,
              bool* targetExists) {
  std::string landing;
  *targetExists = false;
  const int error = media().canonicalPath(link, &landing);
  if (error == 0) {
    *targetExists = true;
  } else if (error == kFileNotFound) {
    if (!danglingLanding(link, &landing)) {
      landing.clear();
    }
  } else if (error == kHostLinkLoop) {
    landing.clear();
  } else {
    return error;
  }
  if (landing.empty() || !isInsideDrives(landing)) {
    reportRefusedLink(dosPath);
    return kAccessDenied;
  }
  return 0;
}

}  // namespace

int describeEntry(const std::string& host, const HostStatus& entryInfo,
                  const std::string& dosPath, HostPath* result,
                  HostStatus* followed) {
  *followed = entryInfo;
  if (entryInfo.kind == HostKind::link) {
    result->isLink = true;
    bool targetExists;
    int error = checkLink(host, dosPath, &targetExists);
    if (error != 0) {
      return error;
    }
    if (!targetExists) {
      return 0;
    }
    error = media().status(host, true, followed);
    if (error != 0) {
      return isAbsence(error) ? 0 : error;
    }
  }
  result->exists = true;
  result->isDirectory = followed->kind == HostKind::directory;
  result->isRegular = followed->kind == HostKind::regular;
  return 0;
}

void forgetReportedLink() {
  linkReported = false;
}
