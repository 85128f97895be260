#include "platform/programs.h"

#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/host/host.h"
#include "platform/host/host_programs.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"

namespace {

// Takes the first of the names asked for that lies at the folder's top as a
// regular file. A member the program left as a link (to /etc/passwd, say)
// is never opened: the open refuses to follow it, and its status must say a
// regular file.
void collectFile(const std::string& folder, const ProgramCall& call,
                 ProgramRun* run) {
  std::vector<std::string> names;
  std::vector<HostKind> kinds;
  if (hostListEntries(folder, &names, &kinds) != 0) {
    return;
  }
  for (const std::string& wanted : call.collect) {
    for (const std::string& name : names) {
      if (!equalsIgnoringCase(name, wanted)) {
        continue;
      }
      HostStatus status;
      const int handle =
          hostOpen(folder + "/" + name, kOpenRead, false, &status);
      if (handle < 0) {
        continue;
      }
      if (status.kind != HostKind::regular) {
        hostClose(handle);
        continue;
      }
      std::string bytes;
      char buffer[16384];
      long got;
      while ((got = hostRead(handle, buffer, sizeof buffer)) > 0 &&
             bytes.size() <= call.limits.outputBytes) {
        bytes.append(buffer, static_cast<size_t>(got));
      }
      hostClose(handle);
      if (bytes.size() > call.limits.outputBytes) {
        run->end = ProgramEnd::outputFull;
        return;
      }
      run->fileName = name;
      run->file = std::move(bytes);
      return;
    }
  }
}

std::string programName(const std::string& program) {
  const size_t slash = program.find_last_of('/');
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

std::string sizeText(int64_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) {
    return std::to_string(bytes / 1024) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool programsRunHere() {
  return hostStartsPrograms();
}

bool programInstalled(const std::string& program) {
  return hostIsAbsolute(program) && hostMayExecute(program);
}

ProgramRun runProgram(const ProgramCall& call) {
  ProgramRun run;
  if (!programsRunHere()) {
    run.end = ProgramEnd::notOnThisHost;
    return run;
  }
  if (!hostIsAbsolute(call.program)) {
    return run;
  }
  std::string folder;
  if (hostMakePrivateFolder(&folder) != 0) {
    return run;
  }
  const std::string placeholder = kProgramFolder;
  std::vector<std::string> arguments = {programName(call.program)};
  for (const std::string& argument : call.arguments) {
    if (argument.compare(0, placeholder.size(), placeholder) == 0) {
      arguments.push_back(folder + argument.substr(placeholder.size()));
    } else {
      arguments.push_back(argument);
    }
  }
  HostProgramLimits limits;
  limits.milliseconds = call.limits.milliseconds;
  limits.outputBytes = call.limits.outputBytes;
  limits.folderBytes = call.limits.folderBytes;
  const HostProgramRun host =
      hostRunProgram(call.program, arguments, folder, limits);
  run.status = host.status;
  run.output = host.output;
  const std::string firstLine =
      host.errorOutput.substr(0, host.errorOutput.find('\n'));
  run.errorLine = printableText(firstLine);
  switch (host.end) {
    case HostProgramEnd::exited:
      run.end = ProgramEnd::exited;
      break;
    case HostProgramEnd::signalled:
      run.end = ProgramEnd::crashed;
      break;
    case HostProgramEnd::timedOut:
      run.end = ProgramEnd::timedOut;
      break;
    case HostProgramEnd::outputFull:
      run.end = ProgramEnd::outputFull;
      break;
    case HostProgramEnd::folderFull:
      run.end = ProgramEnd::folderFull;
      break;
    case HostProgramEnd::notStarted:
      run.end = ProgramEnd::notStarted;
      break;
    case HostProgramEnd::unsupported:
      run.end = ProgramEnd::notOnThisHost;
      break;
  }
  if (run.end == ProgramEnd::exited && !call.collect.empty()) {
    collectFile(folder, call, &run);
  }
  hostRemoveFolder(folder);
  return run;
}

std::string programEndText(const ProgramRun& run, const ProgramLimits& limits) {
  switch (run.end) {
    case ProgramEnd::exited:
      if (run.status == 0) {
        return "";
      }
      return "failed with exit status " + std::to_string(run.status) +
             (run.errorLine.empty() ? "" : ": " + run.errorLine);
    case ProgramEnd::crashed:
      return "was ended by signal " + std::to_string(run.status);
    case ProgramEnd::timedOut:
      return "took more than " +
             (limits.milliseconds % 1000 == 0
                  ? std::to_string(limits.milliseconds / 1000) + " seconds"
                  : std::to_string(limits.milliseconds) + " ms") +
             " and was stopped";
    case ProgramEnd::outputFull:
      return "gave more than " +
             sizeText(static_cast<int64_t>(limits.outputBytes)) +
             " and was stopped";
    case ProgramEnd::folderFull:
      return "wrote more than " + sizeText(limits.folderBytes) +
             " and was stopped";
    case ProgramEnd::notStarted:
      return "could not be started";
    case ProgramEnd::notOnThisHost:
      return "cannot be started by this build";
  }
  return "";
}

int readHostFileStart(const std::string& hostPath, size_t count,
                      std::string* bytes) {
  bytes->clear();
  HostStatus status;
  const int handle = hostOpen(hostPath, kOpenRead, true, &status);
  if (handle < 0) {
    return -handle;
  }
  if (status.kind != HostKind::regular) {
    hostClose(handle);
    return kAccessDenied;
  }
  bytes->resize(count);
  size_t have = 0;
  while (have < count) {
    const long got = hostRead(handle, bytes->data() + have, count - have);
    if (got < 0) {
      hostClose(handle);
      return static_cast<int>(-got);
    }
    if (got == 0) {
      break;
    }
    have += static_cast<size_t>(got);
  }
  bytes->resize(have);
  hostClose(handle);
  return 0;
}

std::string programPathArgument(const std::string& hostPath) {
  if (hostIsAbsolute(hostPath)) {
    return hostPath;
  }
  std::string dir;
  if (!hostWorkingDirectory(&dir)) {
    return "";
  }
  return dir.back() == '/' ? dir + hostPath : dir + "/" + hostPath;
}
