// Opens the input as a ZIP archive and reads every entry under a small cap.
#include <cstddef>
#include <cstdint>

#include "resume/readers/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = vorn::ZipArchive::open({data, size});
  if (!archive) return 0;
  for (const auto& entry : archive->entries()) {
    auto opened = archive->open_entry(entry.name);
    if (opened) (void)vorn::ZipArchive::read(*opened, 1 << 20);
  }
  return 0;
}
