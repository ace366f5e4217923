#pragma once
// The reply of the PDF helper program on its standard output, as bytes: 'T', the text's length (8
// bytes, little-endian), the text, then 0 for no thumbnail or 1, the PNG's length and its bytes; or
// 'E' followed by the error text.
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "resume/readers/pdf_reader.h"

namespace vorn {

// The helper's exit status when an allocation failed under its memory limit.
inline constexpr int kPdfReaderOutOfMemory = 3;

std::string encode_pdf_reply(const Result<PdfImport>& reply);

// None when the bytes are not one whole reply.
std::optional<Result<PdfImport>> decode_pdf_reply(std::string_view bytes);

}  // namespace vorn
