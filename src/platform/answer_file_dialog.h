#pragma once
// The file dialog of automation runs: each dialog takes the next line of a file of answers (one path per
// line, a blank line or the end of the file meaning cancel) instead of asking anyone.
#include <filesystem>
#include <mutex>

#include "platform/file_dialog.h"

namespace vorn {

class AnswerFileDialog final : public FileDialog {
 public:
  explicit AnswerFileDialog(std::filesystem::path answers) : answers_(std::move(answers)) {}
  Result<std::vector<std::string>> open(const OpenDialogOptions& options, std::string_view parent) override;

 private:
  std::filesystem::path answers_;
  std::mutex mutex_;
  std::size_t used_ = 0;
};

}  // namespace vorn
