#include "version/version.h"

// The build hands the project's one version number to this file alone, so
// that the two programs cannot tell different ones.
#ifndef TARVELO_VERSION
#error "the build defines TARVELO_VERSION"
#endif

const char* tarveloVersion() {
  return TARVELO_VERSION;
}
