// The PDF engine on poppler's C++ interface.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "resume/readers/pdf_engine.h"

namespace vorn {
namespace {

// poppler reports every oddity of a damaged file on standard error unless given a handler. While a
// document opens on this thread, its messages are kept: they tell why a locked document is locked.
thread_local std::vector<std::string>* opening_messages = nullptr;

void poppler_message(const std::string& message, void*) {
  try {
    if (opening_messages) opening_messages->push_back(message);
  } catch (...) {
  }
}

// poppler locks a document whose security handler it lacks ("Couldn't find the 'X' security
// handler") or whose standard handler has a version it cannot read, as it locks one that needs a
// password; only its messages tell the two apart.
bool names_unsupported_security(const std::vector<std::string>& messages) {
  return std::ranges::any_of(messages, [](std::string_view m) {
    return m.find(" security handler") != std::string_view::npos &&
           (m.find("Couldn't find the ") != std::string_view::npos || m.find("Unsupported ") != std::string_view::npos);
  });
}

class PopplerPage final : public PdfPage {
 public:
  explicit PopplerPage(std::unique_ptr<poppler::page> page) : page_(std::move(page)) {}

  // poppler's reading order, the one pdftotext gives by default: neither the raw content-stream
  // order (which joins justified words, repeats overprinted bold and reverses right-to-left lines)
  // nor the physical layout (which pads columns with spaces). It keeps turned lines whole too.
  std::string text() override {
    poppler::ustring units = page_->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
    auto decoded = utf8::from_utf16({reinterpret_cast<const char16_t*>(units.data()), units.size()});
    // Text that is not valid UTF-16 counts as an empty page.
    std::string text = decoded ? std::move(*decoded) : std::string();
    // poppler ends every page with a form feed, after the line breaks that close its last block.
    if (text.ends_with('\f')) text.pop_back();
    while (text.ends_with('\n')) text.pop_back();
    return text;
  }

  PdfPageSize size() override {
    poppler::rectf box = page_->page_rect();
    PdfPageSize size{box.width(), box.height()};
    auto turned = page_->orientation();
    if (turned == poppler::page::landscape || turned == poppler::page::seascape) std::swap(size.width, size.height);
    return size;
  }

  std::optional<RgbaImage> render(int width, int height) override {
    PdfPageSize page_size = size();
    if (page_size.width <= 0 || width <= 0 || height <= 0) return std::nullopt;
    poppler::page_renderer renderer;
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    double dpi = 72.0 * width / page_size.width;
    poppler::image image = renderer.render_page(page_.get(), dpi, dpi, 0, 0, width, height);
    if (!image.is_valid() || image.width() != width || image.height() != height) return std::nullopt;
    // argb32 is one native-endian 32-bit word per pixel: blue, green, red, alpha in memory here.
    RgbaImage out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint8_t*>(image.const_data()) + std::size_t(y) * image.bytes_per_row();
      std::uint8_t* dst = out.pixels.data() + std::size_t(y) * width * 4;
      for (int x = 0; x < width; ++x) {
        dst[4 * x + 0] = row[4 * x + 2];
        dst[4 * x + 1] = row[4 * x + 1];
        dst[4 * x + 2] = row[4 * x + 0];
        dst[4 * x + 3] = row[4 * x + 3];
      }
    }
    return out;
  }

 private:
  std::unique_ptr<poppler::page> page_;
};

class PopplerDocument final : public PdfDocument {
 public:
  explicit PopplerDocument(std::unique_ptr<poppler::document> doc) : doc_(std::move(doc)) {}

  int page_count() const override { return doc_->pages(); }

  std::unique_ptr<PdfPage> page(int index) override {
    std::unique_ptr<poppler::page> page(doc_->create_page(index));
    if (!page) return nullptr;
    return std::make_unique<PopplerPage>(std::move(page));
  }

 private:
  std::unique_ptr<poppler::document> doc_;
};

class PopplerEngine final : public PdfEngine {
 public:
  Result<std::unique_ptr<PdfDocument>> open(std::span<const std::uint8_t> bytes) override {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("the file is too large to open (file error)");
    std::vector<std::string> messages;
    opening_messages = &messages;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    opening_messages = nullptr;
    if (!doc) return fail("the file is not a PDF or is damaged (format error)");
    if (doc->is_locked() && names_unsupported_security(messages))
      return fail("the document uses a security scheme this app cannot open (security error)");
    if (doc->is_locked()) return fail("the document needs a password to be opened (password error)");
    return std::make_unique<PopplerDocument>(std::move(doc));
  }
};

}  // namespace

PdfEngineLoad poppler_engine_load() {
  return {"libpoppler-cpp.so.0", []() -> Result<std::unique_ptr<PdfEngine>> {
            poppler::set_debug_error_function(poppler_message, nullptr);
            return std::make_unique<PopplerEngine>();
          }};
}

}  // namespace vorn
