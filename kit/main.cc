#include "kit/kit_commands.h"

int main(int argc, char** argv) {
  return runKit(argc, argv);
}
