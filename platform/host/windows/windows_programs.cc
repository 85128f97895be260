// The Windows host half of starting a program: none is started here. The
// extractors the toolkit knows are Debian's programs; a Windows build says
// that it runs none.

#include "platform/codes/dos_codes.h"
#include "platform/host/host_programs.h"

int hostMakePrivateFolder(std::string*) {
  return kInvalidFunction;
}

int hostRemoveFolder(const std::string&) {
  return kInvalidFunction;
}

HostProgramRun hostRunProgram(const std::string&,
                              const std::vector<std::string>&,
                              const std::string&, const HostProgramLimits&) {
  HostProgramRun run;
  run.end = HostProgramEnd::unsupported;
  return run;
}

bool hostMayExecute(const std::string&) {
  return false;
}

bool hostStartsPrograms() {
  return false;
}
