#pragma once
// The fixed configuration: everything the application knows about itself before it starts.
// Built once from constants on a thread of its own, then read-only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/asset_table.h"
#include "core/json.h"
#include "core/result.h"

namespace vorn {

struct WindowConfig {
  std::string label;
  std::string url;  // a page of the embedded bundle
  std::string title;
  int width = 0;
  int height = 0;
  bool resizable = true;
  bool transparent = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool content_protected = false;
  bool focus = true;
  bool focusable = true;
  bool closable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool shadow = true;
  bool drag_drop = true;
};

struct SemanticVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

struct UpdaterConfig {
  std::string endpoint;  // HTTPS address of latest.json; empty: updates are off
  std::string pubkey;    // minisign public key, base64 of the two-line key file; empty: updates are off
  bool enabled() const { return !endpoint.empty() && !pubkey.empty(); }
};

struct GeneratedContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;  // exactly "main"
  std::string dev_url;
  std::vector<std::string> deep_link_schemes;
  UpdaterConfig updater;
  Json facility_settings;  // {"deep-link": ..., "updater": ...}, in that order
  SemanticVersion package_version;
  std::vector<std::uint8_t> default_icon;  // 32 x 32 RGBA
  const AssetTable* assets = nullptr;
};

inline constexpr int kDefaultIconSide = 32;

[[nodiscard]] GeneratedContext build_generated_context(const AssetTable& assets);

// Runs build_generated_context on a thread whose stack holds 8 MiB and waits for it. The error is the
// fatal text ("unable to create thread with 8MiB stack: ...", "failed to join thread: ...").
[[nodiscard]] Result<GeneratedContext> build_context_on_config_thread(const AssetTable& assets);

}  // namespace vorn
