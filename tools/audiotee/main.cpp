#include <cstdio>

int main() {
  std::fputs("audiotee: system audio capture is not available in this build\n", stderr);
  return 1;
}
