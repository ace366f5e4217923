/*
 * Sets up a temporary folder and an HTTPS test backend, builds minisign keys, tar packages and
 * signatures there by running shell tools, and keeps the published release in fields that the
 * backend's handler reads under `mutex_`. A test makes a key, makes a package, signs it, then
 * calls `publish`, which sets the manifest, package path, bytes and status in one locked step.
 * `answer_package_with` changes only the status, and a later `publish` puts it back to 200.
 */
#include "servers/release_server.h"

#include <fmt/format.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

#include "core/json.h"

namespace vorn::test {
namespace fs = std::filesystem;
namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Parent folders are made first so that nested package paths such as "lib/vorn/vorn" can be
// written into a fresh tree.
void write_file(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace

std::string platform_name() {
#if defined(__x86_64__)
  return "linux-x86_64";
#else
  return "linux-aarch64";
#endif
}

std::string release_comment(const std::string& version, const std::string& platform) {
  return fmt::format("vorn {} {}", version, platform);
}

// Wraps the text in single quotes for the shell and turns each quote into '\'' (close, escaped
// quote, reopen), so "it's" becomes 'it'\''s'.
std::string quote_arg(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads the whole standard output before `pclose`, which waits for the command, and any nonzero
// exit status aborts the program after printing the command and what it wrote.
std::string run_tool(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    std::cerr << "cannot run: " << command << "\n";
    std::abort();
  }
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  if (::pclose(pipe) != 0) {
    std::cerr << "failed: " << command << "\n" << output << "\n";
    std::abort();
  }
  return output;
}

// `mkdtemp` replaces the XXXXXX in place, which is why the pattern is passed as a writable buffer.
ReleaseServer::ReleaseServer()
    : certs_(TestCertificates::shared()),
      dir_([] {
        std::string pattern = (fs::temp_directory_path() / "vorn-release-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
      }()),
      backend_(ServerIdentity{certs_.signed_by_ca.cert_file, certs_.signed_by_ca.key_file}) {
  backend_.set_handler([this](const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    // The manifest is served at "/latest.json", the package only at the path from the last
    // `publish`, and any other target gets a 404.
    if (request.target == "/latest.json") return Reply::json(manifest_);
    if (request.target != package_path_) return Reply::json("{}", 404);
    Reply reply;
    reply.status = package_status_;
    reply.headers = {{"Content-Type", "application/gzip"}};
    if (package_status_ != 200) return reply;
    // A chunked reply splits the package into 4096-byte pieces, so a 10000-byte package goes out
    // as 4096, 4096 and 1808 bytes.
    if (!chunked_) {
      reply.body = files_.package;
      return reply;
    }
    // A few pieces, so the reader sees the body arrive in parts.
    for (std::size_t at = 0; at < files_.package.size(); at += 4096)
      reply.chunks.push_back(files_.package.substr(at, 4096));
    return reply;
  });
}

SigningKey ReleaseServer::make_key(const std::string& name) {
  SigningKey key{dir_ / (name + ".key"), dir_ / (name + ".pub"), {}};
  run_tool(fmt::format("minisign -G -W -f -p {} -s {} 2>&1", quote_arg(key.public_file), quote_arg(key.secret_file)));
  key.config_text = run_tool(fmt::format("base64 -w0 {}", quote_arg(key.public_file)));
  return key;
}

std::string ReleaseServer::make_package(const std::string& version, const std::map<std::string, std::string>& extra,
                                        const std::string& rename) {
  // `made_` is shared with `sign`, so every package folder, archive and signed copy gets its own
  // number.
  fs::path root = dir_ / fmt::format("package-{}", ++made_);
  write_file(root / "lib/vorn/vorn", fmt::format("#!/bin/sh\necho {}\n", version));
  // The packaged program is made executable, as the launcher in bin/vorn runs it.
  fs::permissions(root / "lib/vorn/vorn", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  write_file(root / "lib/vorn/.vorn-release", version + "\n");
  write_file(root / "lib/vorn/native-bin/audiotee", "helper " + version);
  write_file(root / "bin/vorn", "#!/bin/sh\nexec \"$HOME/.local/lib/vorn/vorn\" \"$@\"\n");
  for (const auto& [path, contents] : extra) write_file(root / path, contents);
  fs::path archive = dir_ / fmt::format("package-{}.tar.gz", made_);
  // With -P, tar does not strip leading slashes from names that the transform produces.
  std::string transform = rename.empty() ? "" : "-P --transform " + quote_arg(rename);
  // Ownership is stored as user and group 0, and "." archives the tree's contents relative to its
  // root.
  run_tool(fmt::format("tar -czf {} -C {} --owner=0 --group=0 {} .", quote_arg(archive), quote_arg(root), transform));
  return read_file(archive);
}

std::string ReleaseServer::sign(const SigningKey& key, const std::string& package, const std::string& comment,
                                bool legacy) {
  fs::path file = dir_ / fmt::format("signed-{}.tar.gz", ++made_);
  write_file(file, package);
  // -t sets the trusted comment and -l asks for a legacy signature; minisign writes the signature
  // beside the file with ".minisig" added.
  run_tool(fmt::format("minisign -S {} -s {} -m {} -t {} 2>&1", legacy ? "-l" : "", quote_arg(key.secret_file),
                       quote_arg(file), quote_arg(comment)));
  return read_file(file.string() + ".minisig");
}

void ReleaseServer::publish(const std::string& version, const std::optional<std::string>& notes,
                            const ReleaseFiles& files, std::optional<std::uint64_t> size, bool chunked) {
  fs::path signature_file = dir_ / "published.minisig";
  // The signature goes through a file so that `base64 -w0` can put it on one line in the manifest.
  write_file(signature_file, files.signature);
  Json entry{{"url", fmt::format("{}/vorn-{}.tar.gz", backend_.url(), version)},
             {"signature", run_tool(fmt::format("base64 -w0 {}", quote_arg(signature_file)))}};
  if (size) entry["size"] = *size;
  std::lock_guard lock(mutex_);
  Json manifest{{"version", version}};
  if (notes) manifest["notes"] = *notes;
  manifest["pub_date"] = "2026-12-01T10:00:00Z";
  manifest["platforms"] = Json{{platform_name(), entry}};
  manifest_ = manifest.dump();
  package_path_ = fmt::format("/vorn-{}.tar.gz", version);
  files_ = files;
  chunked_ = chunked;
  // Publishing always puts the status back to 200, so `answer_package_with` takes effect only when
  // it is called after `publish`.
  package_status_ = 200;
}

void ReleaseServer::answer_package_with(int status) {
  std::lock_guard lock(mutex_);
  package_status_ = status;
}

}  // namespace vorn::test
