#include "installer/installer.h"

int main(int argc, char** argv) {
  return runInstallation(static_cast<int16_t>(argc), argv);
}
