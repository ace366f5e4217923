#pragma once
// PDF import in a child process: the pdfreader helper reads the file under limits of memory, CPU
// time, wall-clock time and reply size, so that a hostile file costs only that child.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "resume/readers/pdf_reader.h"

namespace vorn {

inline constexpr const char* kPdfReaderResource = "native-bin/pdfreader";
inline constexpr const char* kPdfTooDemanding =
    "Couldn't open this PDF: reading it needs more memory or time than an import may use (resource error)";
inline constexpr const char* kPdfReaderFailed = "Couldn't open this PDF: the PDF reader stopped (unspecified error)";

struct PdfChildLimits {
  std::uint64_t memory_bytes = std::uint64_t{1} << 30;  // address space of the child
  std::uint64_t cpu_seconds = 10;
  std::chrono::milliseconds wall{20'000};  // then the child is killed, whatever it does
  std::size_t reply_bytes = std::size_t{64} << 20;
};

class PdfChildReader final : public PdfReader {
 public:
  // `helper` is the pdfreader program; none: the one shipped beside the app.
  explicit PdfChildReader(std::optional<std::filesystem::path> helper = std::nullopt, PdfChildLimits limits = {})
      : helper_(std::move(helper)), limits_(limits) {}

  // Runs one child per call, on the calling thread, and always kills and reaps it before returning.
  // Errors beyond the engine's: kPdfTooDemanding when a limit ended the child, kPdfReaderFailed when
  // it ended without a whole reply, kPdfEngineUnavailable when it cannot be started.
  Result<PdfImport> read(std::span<const std::uint8_t> bytes) override;

 private:
  std::optional<std::filesystem::path> helper_;
  PdfChildLimits limits_;
};

}  // namespace vorn
