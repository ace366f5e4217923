/*
 * Hands the arguments to vorn::run and exits with its result.
 */
#include "lib/run.h"

int main(int argc, char** argv) {
  return vorn::run(argc, argv);
}
