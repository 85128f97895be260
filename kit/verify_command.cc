#include "kit/kit_commands.h"

int runVerify(int, char**) {
  return kKitFailure;
}
