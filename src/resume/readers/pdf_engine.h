#pragma once
// The PDF engine as document import uses it, and the process's one-time slot that loads it on the
// first PDF import. A failed load is logged once and never retried.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "resume/readers/pdf_reader.h"

namespace vorn {

struct PdfPageSize {
  double width = 0;  // points, as displayed (the page's rotation applied)
  double height = 0;
};

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4 bytes: red, green, blue, alpha
};

// One loaded page: its text, its size and its picture all come from the same load.
class PdfPage {
 public:
  virtual ~PdfPage() = default;
  // The page's text in reading order: words apart, overprinted copies once, right-to-left runs in
  // logical order, each visual line and table row together.
  virtual std::string text() = 0;
  virtual PdfPageSize size() = 0;
  // The page drawn on opaque white at exactly width × height pixels; none on failure.
  virtual std::optional<RgbaImage> render(int width, int height) = 0;
};

class PdfDocument {
 public:
  virtual ~PdfDocument() = default;
  virtual int page_count() const = 0;
  // None when the page cannot be loaded.
  virtual std::unique_ptr<PdfPage> page(int index) = 0;
};

class PdfEngine {
 public:
  virtual ~PdfEngine() = default;
  // Opens a document from memory; the bytes must stay alive and unchanged while it is open. A
  // document that needs a user password, or a security handler the engine lacks, fails here, before
  // any page is read. The error is a short description of what is wrong with the file.
  [[nodiscard]] virtual Result<std::unique_ptr<PdfDocument>> open(std::span<const std::uint8_t> bytes) = 0;
};

struct PdfEngineLoad {
  std::string library;  // named in the log line of a failed load
  std::function<Result<std::unique_ptr<PdfEngine>>()> load;
};

// Binds poppler's C++ interface.
PdfEngineLoad poppler_engine_load();

// Reads PDFs in this process.
class PdfEngineSlot final : public PdfReader {
 public:
  explicit PdfEngineSlot(PdfEngineLoad loader = poppler_engine_load()) : loader_(std::move(loader)) {}

  // The engine, loaded by the first caller (others wait for that load); nullptr when it failed.
  PdfEngine* get();
  Result<PdfImport> read(std::span<const std::uint8_t> bytes) override;

 private:
  std::once_flag once_;
  PdfEngineLoad loader_;
  std::unique_ptr<PdfEngine> engine_;
};

}  // namespace vorn
