/*
 * Reads a page's dialog options and runs the file-open dialog. The JsonReader specialisations let
 * Args read the nested options object and its filter list. Paths the dialog returns are registered
 * with PickedPaths, and the page receives what add returns for them.
 */
#include "platform/shell/dialog_operations.h"

namespace vorn {

template <>
struct JsonReader<FileFilter> {
  static Result<FileFilter> read(const Json& v) {
    if (!v.is_object()) return fail(invalid_type(v, "struct FileFilter"));
    FileFilter filter;
    filter.name = VORN_TRY(read_field<std::string>(v, "name"));
    filter.extensions = VORN_TRY(read_field<std::vector<std::string>>(v, "extensions"));
    return filter;
  }
};

template <>
struct JsonReader<OpenDialogOptions> {
  static Result<OpenDialogOptions> read(const Json& v) {
    if (!v.is_object()) return fail(invalid_type(v, "struct OpenDialogOptions"));
    OpenDialogOptions options;
    // An absent field takes its default here; only a filter's name and extensions are required.
    options.title = VORN_TRY(read_field<std::optional<std::string>>(v, "title")).value_or("");
    options.multiple = VORN_TRY(read_field<std::optional<bool>>(v, "multiple")).value_or(false);
    options.directory = VORN_TRY(read_field<std::optional<bool>>(v, "directory")).value_or(false);
    options.filters =
        VORN_TRY(read_field<std::optional<std::vector<FileFilter>>>(v, "filters")).value_or(std::vector<FileFilter>{});
    return options;
  }
};

Result<Json> open_file_dialog(FileDialog& dialog, PickedPaths& picked, const CommandCall& call) {
  auto options = VORN_TRY(Args(call).opt<OpenDialogOptions>("options")).value_or(OpenDialogOptions{});
  auto paths = VORN_TRY(dialog.open(options, call.window));
  if (paths.empty()) return Json(nullptr);
  // Without `multiple` only the first path is kept, even when the dialog returned more.
  if (!options.multiple) paths.resize(1);
  auto page_paths = picked.add(paths);
  // The page gets the paths add returned, not the dialog's own list.
  return options.multiple ? Json(page_paths) : Json(page_paths.front());
}

}  // namespace vorn
