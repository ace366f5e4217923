/*
 * Answers each dialog with the next line of a file of answers, ignoring the dialog's options and
 * parent.
 */
#include "platform/answer_file_dialog.h"

#include <fmt/format.h>

#include <fstream>

namespace vorn {

Result<std::vector<std::string>> AnswerFileDialog::open(const OpenDialogOptions&, std::string_view) {
  std::lock_guard lock(mutex_);
  std::ifstream in(answers_);
  if (!in) return fail(fmt::format("cannot read the dialog answers in {}", answers_.string()));
  std::string line;
  // Each call reopens the file and reads up to line used_ (counting from zero), so the third
  // dialog returns the third line; past the end of the file the line is empty, which means cancel.
  for (std::size_t i = 0; i <= used_; ++i)
    if (!std::getline(in, line)) line.clear();
  ++used_;
  if (line.empty()) return std::vector<std::string>{};
  return std::vector<std::string>{line};
}

}  // namespace vorn
