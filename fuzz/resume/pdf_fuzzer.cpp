// PDF import through poppler: text of every page and the thumbnail of the first.
#include <cstddef>
#include <cstdint>

#include "resume/readers/pdf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vorn::PdfEngineSlot slot;
  (void)slot.read({data, size});
  return 0;
}
