/*
 * Loads the PDF engine once per slot, on first use, and reads PDFs through it in this process.
 */
#include "core/log.h"
#include "resume/readers/pdf_engine.h"
#include "resume/readers/pdf_text.h"

namespace vorn {

PdfEngine* PdfEngineSlot::get() {
  // call_once makes concurrent first callers wait for the single load. After a failure engine_
  // stays null, so each later read gives kPdfEngineUnavailable.
  std::call_once(once_, [this] {
    auto engine = loader_.load();
    if (engine) {
      engine_ = std::move(*engine);
    } else {
      log::target("app_lib::resume")->error("Failed to load PDF library at {}: {}", loader_.library, engine.error());
    }
  });
  return engine_.get();
}

Result<PdfImport> PdfEngineSlot::read(std::span<const std::uint8_t> bytes) {
  PdfEngine* engine = get();
  if (!engine) return fail(kPdfEngineUnavailable);
  return extract_pdf(*engine, bytes);
}

}  // namespace vorn
