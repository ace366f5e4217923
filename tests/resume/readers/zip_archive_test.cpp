/*
 * Tests that ZipArchive opens archives and decodes their entries across the stored, Deflate,
 * Deflate64, bzip2, zstd, xz and LZMA methods. The archives come either from test::write_zip, with
 * bytes compressed here, or from the 7zz and zip command-line tools. Each read goes open, then
 * open_entry by name, then ZipArchive::read with a byte cap, and read_entry chains the three,
 * passing on the first error. Other tests pin the exact error text for damaged and unsupported
 * archives, the CRC check, the cap against entries that lie about their size, and the peak memory
 * of reading bombs and large entries. The last two tests drive the Deflate64 decoder directly with
 * bit streams built by BitWriter.
 */
#include "resume/readers/zip_archive.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zstd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>

#include "lib/temp_folder.h"
#include "resume/fixture_files.h"
#include "resume/readers/deflate64_decoder.h"
#include "resume/zip_writer.h"

namespace vorn {
namespace {

using test::bytes_of;

// Builds text of at least size bytes from numbered words picked by a seeded pseudo-random
// sequence, so equal seeds give equal text; the last word can carry it past size by up to one
// word.
std::string random_words(std::size_t size, std::uint32_t seed) {
  std::string text;
  while (text.size() < size) {
    // Each step updates the seed, and bits 16 and up, modulo 5000, pick the word number, so the
    // same few thousand words recur.
    seed = seed * 1103515245 + 12345;
    // Each word carries a two-byte é, so the text is not plain ASCII.
    text += fmt::format("word{} résumé ", (seed >> 16) % 5000);
  }
  return text;
}

// Repeats near and between 32 and 64 KiB back (Deflate64's distance codes 30 and 31), and a long run.
std::string sample_text() {
  // The second copy of a starts about 50,000 bytes after the first (20,000 plus 30,000, plus each
  // part's overshoot), beyond plain Deflate's 32 KiB window; the whole text is about 1.3 MB.
  std::string a = random_words(20'000, 7), b = random_words(30'000, 11);
  return a + b + a + std::string(1 << 20, '\0') + random_words(200'000, 13);
}

std::string bzip2_of(const std::string& data) {
  // The buffer is the input plus a hundredth plus 600 bytes, e.g. 1,010,600 for a million input
  // bytes; len goes in as that capacity and comes back as the bytes written, which resize keeps.
  std::string out(data.size() + data.size() / 100 + 600, '\0');
  auto len = static_cast<unsigned>(out.size());
  // Block size 9, no verbosity, default work factor.
  BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()), static_cast<unsigned>(data.size()), 9, 0,
                           0);
  out.resize(len);
  return out;
}

std::string zstd_of(const std::string& data) {
  std::string out(ZSTD_compressBound(data.size()), '\0');
  // Level 3; ZSTD_compress returns the compressed length, which trims the bound-sized buffer.
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
  return out;
}

std::string xz_of(const std::string& data) {
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  std::size_t pos = 0;
  // Preset 6 with a CRC-64 check; pos starts at 0 and ends at the number of bytes written.
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                          reinterpret_cast<std::uint8_t*>(out.data()), &pos, out.size());
  out.resize(pos);
  return out;
}

// Deflate64 data as 7-Zip writes it: the one entry of an archive it made.
std::string deflate64_of(const std::string& data) {
  // The file is named data inside a temporary folder, so the archive's entry is called data, which
  // open_entry then finds.
  TempFolder dir;
  test::write_file(dir.path() / "data", data);
  std::string zip = (dir.path() / "d.zip").string();
  // Returns an empty string when 7zz cannot run or fails.
  if (!test::run(fmt::format("cd '{}' && 7zz a -tzip -mm=Deflate64 '{}' data", dir.path().string(), zip))) return {};
  std::string bytes = test::read_file(zip);
  auto archive = ZipArchive::open(bytes_of(bytes));
  // entry->data is the entry's still-compressed payload, which is what callers pass back to
  // write_zip under method 9.
  auto entry = archive->open_entry("data");
  return std::string(reinterpret_cast<const char*>(entry->data.data()), entry->data.size());
}

// Runs open, open_entry and read in turn, returning the first error; the default cap is 64 << 20,
// 67,108,864 bytes.
Result<std::string> read_entry(const std::string& zip, const std::string& name, std::size_t max = 64 << 20) {
  auto archive = ZipArchive::open(bytes_of(zip));
  if (!archive) return std::unexpected(archive.error());
  auto entry = archive->open_entry(name);
  if (!entry) return std::unexpected(entry.error());
  return ZipArchive::read(*entry, max);
}

// Every method must give back the same sample text; stored and deflate pass no bytes, leaving them
// to test::write_zip, while the others pass bytes compressed above.
TEST(ZipArchive, DecodesEveryMethodWrittenByOurWriter) {
  const std::string text = sample_text();
  struct Case {
    const char* what;
    std::uint16_t method;
    std::optional<std::string> data;
  } cases[] = {
      {"stored", 0, std::nullopt}, {"deflate", 8, std::nullopt}, {"bzip2", 12, bzip2_of(text)},
      {"zstd", 93, zstd_of(text)}, {"xz", 95, xz_of(text)},      {"deflate64 by 7-Zip", 9, deflate64_of(text)},
  };
  for (const auto& c : cases) {
    // A small entry goes first, so the document is not the archive's first entry and must be found
    // by name.
    std::string zip = test::write_zip({{"a.txt", "x"}, {"word/document.xml", text, c.method, c.data}});
    auto read = read_entry(zip, "word/document.xml");
    ASSERT_TRUE(read) << c.what << ": " << read.error();
    EXPECT_EQ(*read, text) << c.what;
  }
}

// The archives here come from external tools run in a temporary folder, covering ZIP64 records and
// streamed output whose sizes follow the data in descriptors.
TEST(ZipArchive, DecodesArchivesWrittenByZipTools) {
  TempFolder dir;
  const std::string text = sample_text();
  test::write_file(dir.path() / "word/document.xml", text);
  struct Case {
    const char* what;
    const char* command;  // writes out.zip in the folder
  } cases[] = {
      {"7-Zip Deflate", "7zz a -tzip -mm=Deflate out.zip word/document.xml"},
      {"7-Zip Deflate64", "7zz a -tzip -mm=Deflate64 out.zip word/document.xml"},
      {"7-Zip BZip2", "7zz a -tzip -mm=BZip2 out.zip word/document.xml"},
      {"7-Zip LZMA", "7zz a -tzip -mm=LZMA out.zip word/document.xml"},
      {"7-Zip XZ", "7zz a -tzip -mm=XZ out.zip word/document.xml"},
      {"Info-ZIP ZIP64 records", "zip -fz out.zip word/document.xml"},
      {"Info-ZIP streamed, with data descriptors", "zip - word/document.xml > out.zip"},
  };
  for (const auto& c : cases) {
    // Removing the previous out.zip makes each command write a new archive instead of adding to
    // the last one.
    std::filesystem::remove(dir.path() / "out.zip");
    // Running inside the folder stores the entry under its relative path word/document.xml.
    ASSERT_TRUE(test::run(fmt::format("cd '{}' && {}", dir.path().string(), c.command))) << c.what;
    auto read = read_entry(test::read_file(dir.path() / "out.zip"), "word/document.xml");
    ASSERT_TRUE(read) << c.what << ": " << read.error();
    EXPECT_EQ(*read, text) << c.what;
  }
}

// Each case either fails to open with open_error, or opens and then fails open_entry with
// entry_error, compared as exact strings. The cut-short case keeps the bytes before the central
// directory and the final 22, the end record with no comment, so that record points at a directory
// that is gone.
TEST(ZipArchive, ReportsDamageInItsErrorForms) {
  const std::string good = test::write_zip({{"word/document.xml", "<w:p/>"}});
  std::string bad_signature = good;
  // Overwrites the first byte of the first central directory header signature.
  bad_signature[good.find("PK\x01\x02")] = 'X';
  struct Case {
    const char* what;
    std::string zip;
    const char* open_error;  // nullptr: the archive opens
    const char* entry_error;
  } cases[] = {
      {"not an archive", "%PDF-1.4 hello", "invalid Zip archive: Could not find EOCD", nullptr},
      {"empty", "", "invalid Zip archive: Could not find EOCD", nullptr},
      {"directory cut short", good.substr(0, good.find("PK\x01\x02")) + good.substr(good.size() - 22),
       "invalid Zip archive: Invalid central directory size or offset", nullptr},
      {"central header damaged", bad_signature, "invalid Zip archive: Invalid Central Directory header", nullptr},
      {"missing entry", good, nullptr, "specified file not found in archive"},
      {"encrypted entry", test::write_zip({{"word/document.xml", "x", 0, std::nullopt, 1}}), nullptr,
       "unsupported Zip archive: Encrypted files are not supported"},
      {"PPMd entry", test::write_zip({{"word/document.xml", "x", 98, std::string("??")}}), nullptr,
       "unsupported Zip archive: Compression method 98 not supported"},
  };
  for (const auto& c : cases) {
    auto archive = ZipArchive::open(bytes_of(c.zip));
    if (c.open_error) {
      ASSERT_FALSE(archive) << c.what;
      EXPECT_EQ(archive.error(), c.open_error) << c.what;
      continue;
    }
    ASSERT_TRUE(archive) << c.what << ": " << archive.error();
    // Only the missing-entry case asks for a name the archive lacks; the others fail on the entry
    // itself.
    auto name = std::string(c.what) == "missing entry" ? "other.xml" : "word/document.xml";
    auto entry = archive->open_entry(name);
    ASSERT_FALSE(entry) << c.what;
    EXPECT_EQ(entry.error(), c.entry_error) << c.what;
  }
}

TEST(ZipArchive, ChecksTheCrcOfWhatItRead) {
  // The sixth field gives 0x12345678 as the stored CRC, which does not match hello, so the read
  // decompresses the entry and then fails the comparison.
  std::string zip = test::write_zip({{"word/document.xml", "hello", 8, std::nullopt, 0, 0x12345678u}});
  auto read = read_entry(zip, "word/document.xml");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Invalid checksum");
}

// 8 MiB of zeros against a 1 MiB cap; 1 << 20 is 1,048,576 bytes, the number in the expected
// error.
TEST(ZipArchive, StopsEveryDecoderAtTheCapWhateverTheEntryDeclares) {
  const std::string zeros(8 << 20, '\0');
  constexpr std::size_t kCap = 1 << 20;
  struct Case {
    const char* what;
    std::uint16_t method;
    std::optional<std::string> data;
  } cases[] = {
      {"stored", 0, std::nullopt},  {"deflate", 8, std::nullopt}, {"bzip2", 12, bzip2_of(zeros)},
      {"zstd", 93, zstd_of(zeros)}, {"xz", 95, xz_of(zeros)},     {"deflate64", 9, deflate64_of(zeros)},
  };
  for (const auto& c : cases) {
    // The entry claims 100 bytes; only the cap stops the decoder.
    std::string zip = test::write_zip({{"word/document.xml", zeros, c.method, c.data, 0, std::nullopt, 100u}});
    auto read = read_entry(zip, "word/document.xml", kCap);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error(), "i/o error: the entry decompresses to more than 1048576 bytes") << c.what;
  }
}

// Raw Deflate and bzip2 of `size` zero bytes, compressed a mebibyte at a time, with their CRC-32.
struct Compressed {
  // Compressed bytes, ready to pass as an entry's data.
  std::string data;
  // CRC-32 of the uncompressed zeros, for the entry's header.
  std::uint32_t crc = 0;
};

// One shared mebibyte of zeros feeds every chunk, so the generators never hold the full
// uncompressed size, which reaches 2 GiB.
const std::string& zero_mebibyte() {
  static const std::string zeros(1 << 20, '\0');
  return zeros;
}

// Chains zlib's crc32 over mebibyte chunks, starting from 0, with the last chunk cut to what is
// left: for 2.5 MiB the chunks are 1, 1 and 0.5 MiB.
std::uint32_t crc_of_zeros(std::uint64_t size) {
  uLong crc = 0;
  for (std::uint64_t done = 0; done < size; done += zero_mebibyte().size())
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(zero_mebibyte().data()),
                  static_cast<uInt>(std::min<std::uint64_t>(size - done, zero_mebibyte().size())));
  return static_cast<std::uint32_t>(crc);
}

Compressed deflated_zeros(std::uint64_t size) {
  z_stream zs{};
  // Level 1 and negative window bits give raw Deflate with no zlib header or trailer, as ZIP
  // entries store it.
  deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  char buffer[1 << 16];
  // Feeds one mebibyte at a time; for a size of 0 the first pass has n of 0 and finishes at once.
  for (std::uint64_t left = size;;) {
    auto n = static_cast<uInt>(std::min<std::uint64_t>(left, zero_mebibyte().size()));
    left -= n;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zero_mebibyte().data()));
    zs.avail_in = n;
    // Only the last chunk asks deflate to finish the stream.
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer);
      zs.avail_out = sizeof buffer;
      rc = deflate(&zs, flush);
      out.append(buffer, sizeof buffer - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&zs);
  return {out, crc_of_zeros(size)};
}

Compressed bzip2_zeros(std::uint64_t size) {
  bz_stream bs{};
  // Block size 9, no verbosity, default work factor, as in bzip2_of.
  BZ2_bzCompressInit(&bs, 9, 0, 0);
  std::string out;
  char buffer[1 << 16];
  for (std::uint64_t left = size;;) {
    auto n = static_cast<unsigned>(std::min<std::uint64_t>(left, zero_mebibyte().size()));
    left -= n;
    bs.next_in = const_cast<char*>(zero_mebibyte().data());
    bs.avail_in = n;
    int action = left == 0 ? BZ_FINISH : BZ_RUN;
    int rc;
    do {
      bs.next_out = buffer;
      bs.avail_out = sizeof buffer;
      rc = BZ2_bzCompress(&bs, action);
      out.append(buffer, sizeof buffer - bs.avail_out);
    } while (action == BZ_FINISH ? rc != BZ_STREAM_END : bs.avail_in > 0);
    if (left == 0) break;
  }
  BZ2_bzCompressEnd(&bs);
  return {out, crc_of_zeros(size)};
}

// How far this process's peak resident memory rises above its resident memory while `work` runs.
std::int64_t peak_rise(const std::function<void()>& work) {
  // Reads the number after a field name in /proc/self/status, where it is in KiB, or gives -1 if
  // the field is absent.
  auto status_kib = [](const char* field) -> std::int64_t {
    std::string status = test::read_file("/proc/self/status");
    auto at = status.find(field);
    return at == std::string::npos ? -1 : std::stoll(status.substr(at + std::strlen(field)));
  };
  // Writing 5 to clear_refs resets the peak resident size, VmHWM, to the current resident size.
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  std::int64_t before = status_kib("VmRSS:");
  work();
  // Peak minus the resident size at the start, converted from KiB to bytes.
  return (status_kib("VmHWM:") - before) * 1024;
}

// Each read runs under a 128 MiB cap, 134,217,728 bytes as in the expected error, and its peak
// memory rise must stay within what it has to hold plus kSlack.
TEST(ZipArchive, HoldsNoMoreThanTheCapForBombsAndOnlyTheOutputForLargeEntries) {
  constexpr std::size_t kCap = std::size_t{128} << 20;
  // The decoders' state and the sanitizer's shadow of the output (an eighth of it).
  constexpr std::int64_t kSlack = std::int64_t{40} << 20;
  constexpr std::uint64_t kLarge = std::uint64_t{100} << 20;
  // 2 GiB of zeros whose entry declares 0x80000000, its true size, so the cap, not a size
  // mismatch, is what stops it.
  auto deflate_bomb = deflated_zeros(std::uint64_t{2} << 30);
  // 256 MiB of zeros whose entry declares 8 GiB through the ZIP64 size, still twice the cap of
  // real output.
  auto bzip2_bomb = bzip2_zeros(std::uint64_t{256} << 20);
  // 100 MiB fits under the cap, so it must be read whole and cost about its own size.
  auto large = deflated_zeros(kLarge);
  struct Case {
    const char* what;
    std::string zip;
    std::optional<std::uint64_t> size;  // of the content read; none: refused at the cap
  } cases[] = {
      {"2 GiB Deflate bomb",
       test::write_zip({{"word/document.xml", "", 8, deflate_bomb.data, 0, deflate_bomb.crc, 0x80000000u}}),
       std::nullopt},
      {"bzip2 bomb declaring 8 GiB in ZIP64",
       test::write_zip(
           {{"word/document.xml", "", 12, bzip2_bomb.data, 0, bzip2_bomb.crc, std::nullopt, std::uint64_t{8} << 30}}),
       std::nullopt},
      {"100 MiB Deflate entry", test::write_zip({{"word/document.xml", "", 8, large.data, 0, large.crc, kLarge}}),
       kLarge},
  };
  for (const auto& c : cases) {
    std::int64_t rise = peak_rise([&] {
      auto read = read_entry(c.zip, "word/document.xml", kCap);
      if (c.size) {
        ASSERT_TRUE(read) << c.what << ": " << read.error();
        EXPECT_EQ(read->size(), *c.size) << c.what;
      } else {
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.error(), "i/o error: the entry decompresses to more than 134217728 bytes") << c.what;
      }
    });
    // The allowance is the content size or the cap: 100 plus 40 MiB of slack for the large entry,
    // 128 plus 40 MiB for each bomb.
    std::int64_t held = c.size ? static_cast<std::int64_t>(*c.size) : std::int64_t{kCap};
    EXPECT_LE(rise, held + kSlack) << c.what;
    // Printed for information; the limit is the expectation above.
    std::cout << c.what << ": " << c.zip.size() << " bytes, peak memory +" << (rise >> 10) << " KiB\n";
  }
}

// 7zz writes an LZMA entry with no end marker from text that is mostly 8 MiB of spaces, and the
// reader must still stop at the right length and return the text whole.
TEST(ZipArchive, ReadsAnLzmaEntryWithoutEndMarkerThatCompressesBetterThan64To1) {
  TempFolder dir;
  const std::string text = random_words(10'000, 3) + std::string(8 << 20, ' ') + random_words(10'000, 5);
  test::write_file(dir.path() / "word/document.xml", text);
  ASSERT_TRUE(
      test::run(fmt::format("cd '{}' && 7zz a -tzip -mm=LZMA:eos=off out.zip word/document.xml", dir.path().string())));
  std::string zip = test::read_file(dir.path() / "out.zip");
  auto archive = ZipArchive::open(bytes_of(zip));
  ASSERT_TRUE(archive) << archive.error();
  auto entry = archive->open_entry("word/document.xml");
  ASSERT_TRUE(entry) << entry.error();
  // Bit 1 of the general-purpose flags marks an LZMA end marker; it must be clear for this case to
  // test anything.
  ASSERT_EQ(entry->entry->flags & 2, 0) << "the entry has an end marker";
  // The text must exceed 64 times the compressed payload; e.g. a 100 KB payload needs more than
  // 6.4 MB of text.
  ASSERT_GT(text.size(), entry->data.size() * 64);
  // Cap 64 MiB, well above the roughly 8.4 MB text.
  auto read = ZipArchive::read(*entry, 64 << 20);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, text);
}

// Writes deflate bits: plain values least significant bit first, Huffman codes most significant first.
struct BitWriter {
  // Bytes written so far; the last one may be only partly filled.
  std::string out;
  // Bits already used in the last byte; 0 means the next bit starts a new byte.
  int used = 0;
  void bits(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
      if (used == 0) out.push_back(0);
      // ORs bit i of value in at the next free position, counting from the byte's low end.
      out.back() = static_cast<char>(out.back() | (((value >> i) & 1) << used));
      used = (used + 1) % 8;
    }
  }
  void code(std::uint32_t code, int n) {
    // Sends the code's bits from the top down, one at a time, which is how Huffman codes are
    // packed.
    for (int i = n - 1; i >= 0; --i) bits((code >> i) & 1, 1);
  }
};

// With the fixed codes, b and a are literals, and Deflate64's length code 285 means 3 plus 16
// extra bits, here 40,000. Copied from distance 1, that gives 40,001 a's. Then 3 bytes are copied
// from distance 40,002, which is the whole output so far, bringing back the leading baa.
TEST(Deflate64Decoder, DecodesTheLongLengthAndTheFarDistanceCodes) {
  BitWriter w;
  w.bits(1, 1);                   // final block
  w.bits(1, 2);                   // fixed codes
  w.code(0x30 + 'b', 8);          // literal b
  w.code(0x30 + 'a', 8);          // literal a
  w.code(0xC0 + (285 - 280), 8);  // length 3 + 16 extra bits
  // 39,997 in the extra bits plus the base of 3 gives length 40,000.
  w.bits(40'000 - 3, 16);
  w.code(0, 5);          // distance 1
  w.code(257 - 256, 7);  // length 3
  w.code(30, 5);         // distance 32769 + 14 extra bits, back to the b
  // 7,233 in the extra bits plus the base of 32,769 gives distance 40,002.
  w.bits(40'002 - 32'769, 14);
  w.code(0, 7);  // end of block
  // A 1 MiB cap, far above the 40,005 output bytes.
  auto out = inflate_raw(bytes_of(w.out), InflateVariant::deflate64, 1 << 20);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(*out, "b" + std::string(40'001, 'a') + "baa");
  // In plain Deflate the same codes mean length 258 and an invalid distance.
  EXPECT_FALSE(inflate_raw(bytes_of(w.out), InflateVariant::deflate, 1 << 20));
}

// Output of test::deflate_raw must decode to its input, and every malformed or cut-off stream must
// be refused by the Deflate64 variant.
TEST(Deflate64Decoder, AgreesWithZlibOnPlainDeflateAndRejectsGarbage) {
  const std::string text = sample_text();
  auto ours = inflate_raw(bytes_of(test::deflate_raw(text)), InflateVariant::deflate, 64 << 20);
  ASSERT_TRUE(ours) << ours.error();
  EXPECT_EQ(*ours, text);
  // Four 0xFF bytes, an empty stream and the first 100 bytes of a valid stream.
  for (std::string garbage : {std::string("\xff\xff\xff\xff"), std::string(), test::deflate_raw(text).substr(0, 100)}) {
    auto bad = inflate_raw(bytes_of(garbage), InflateVariant::deflate64, 1 << 20);
    EXPECT_FALSE(bad);
  }
}

}  // namespace
}  // namespace vorn
