/*
 * Prints the message to standard error, flushes it, then exits with status 101, skipping
 * destructors and exit handlers.
 */
#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace vorn {

void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace vorn
