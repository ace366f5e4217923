/*
 * Assembles the fixed GeneratedContext from constants and the asset table, optionally on a
 * dedicated pthread with an 8 MiB stack that is joined before returning. The version string is
 * parsed into major, minor and patch. The facility settings JSON repeats the deep-link schemes and
 * the updater fields, and the icon is drawn pixel by pixel. A throw while building on that thread
 * ends the process with code 101; only thread creation and join failures come back as Result
 * errors.
 */
#include "config/generated_context.h"

#include <pthread.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "config/build_settings.h"

namespace vorn {
namespace {

constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;

// Needs exactly three decimal parts joined by dots, with nothing left over. "1.1.2" gives 1, 1, 2.
// "1.1" fails at the missing second dot, "1..2" fails on the empty part, and "1.1.2x" fails the
// final end check.
SemanticVersion parse_version(std::string_view text) {
  SemanticVersion v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    auto [next, ec] = std::from_chars(p, end, *parts[i]);
    if (ec != std::errc() || (i < 2 && (next == end || *next != '.'))) throw std::runtime_error("bad version");
    // Skips the dot after each of the first two parts; after the third, p stays where parsing
    // stopped, for the leftover check.
    p = i < 2 ? next + 1 : next;
  }
  if (p != end) throw std::runtime_error("bad version");
  return v;
}

// The window icon: the product's violet disc on a transparent square.
std::vector<std::uint8_t> default_icon() {
  // Every pixel starts fully transparent, and only pixels inside the disc are written.
  std::vector<std::uint8_t> rgba(kDefaultIconSide * kDefaultIconSide * 4, 0);
  // For side 32 the centre is 15.5, halfway between pixels 15 and 16, so the disc is symmetric. A
  // pixel is kept when its squared distance is at most 240.25.
  const double centre = (kDefaultIconSide - 1) / 2.0;
  for (int y = 0; y < kDefaultIconSide; ++y)
    for (int x = 0; x < kDefaultIconSide; ++x) {
      double dx = x - centre, dy = y - centre;
      if (dx * dx + dy * dy > centre * centre) continue;
      // Row-major index with four bytes per pixel, in R, G, B, A order.
      auto* px = &rgba[(y * kDefaultIconSide + x) * 4];
      px[0] = 0x7c, px[1] = 0x3a, px[2] = 0xed, px[3] = 0xff;
    }
  return rgba;
}

}  // namespace

GeneratedContext build_generated_context(const AssetTable& assets) {
  GeneratedContext ctx;
  ctx.product_name = "vorn";
  ctx.version = "1.1.2";
  ctx.identifier = "com.vorn.app";

  WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = "Vorn";
  main.width = 1200;
  main.height = 800;
  main.resizable = false;
  main.transparent = true;
  main.visible = false;
  main.decorations = false;
  main.always_on_top = true;
  main.content_protected = true;
  ctx.windows.push_back(main);

  ctx.dev_url = "http://localhost:5173/";
  ctx.deep_link_schemes = {"vorn"};
  ctx.updater = {std::string(kUpdateEndpoint), std::string(kUpdatePubkey)};
  ctx.facility_settings = Json::object();
  // Copies the schemes and updater values assigned just above, so those must be set first.
  ctx.facility_settings["deep-link"] = {{"desktop", {{"schemes", ctx.deep_link_schemes}}}};
  ctx.facility_settings["updater"] = {{"endpoints", Json::array({ctx.updater.endpoint})},
                                      {"pubkey", ctx.updater.pubkey}};
  // Throws on a malformed version string; on the config thread that exits the process.
  ctx.package_version = parse_version(ctx.version);
  ctx.default_icon = default_icon();
  ctx.assets = &assets;
  return ctx;
}

Result<GeneratedContext> build_context_on_config_thread(const AssetTable& assets) {
  // Shared with the worker thread. The worker fills result, and this thread reads it only after
  // pthread_join has returned.
  struct Job {
    const AssetTable* assets;
    std::optional<GeneratedContext> result;
  } job{&assets, std::nullopt};

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigThreadStack);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* arg) -> void* {
        auto* job = static_cast<Job*>(arg);
        try {
          job->result = build_generated_context(*job->assets);
        } catch (...) {
          std::fputs("The generated context failed during creation\n", stderr);
          std::_Exit(101);
        }
        return nullptr;
      },
      &job);
  // Attributes are only read when the thread is created, so they can be destroyed before the join.
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  if (int jrc = pthread_join(thread, nullptr); jrc != 0)
    return fail(std::string("failed to join thread: ") + std::strerror(jrc));
  // result is set whenever this line is reached, because the worker either assigns it or exits the
  // process.
  return std::move(*job.result);
}

}  // namespace vorn
