/*
 * Tests the release updater against a local test release server. The fixture unpacks a 1.1.2
 * package into a temporary home the way a user would. Each test then publishes manifests and
 * signed packages on the server and drives check, download, verify or install on fresh
 * ReleaseUpdater objects built from settings(). Version ordering, manifest parsing and minisign
 * verification are also tested as free functions. The install tests inspect the installed tree,
 * the replaced and staging folders derived from it, and the launcher outside it. They show that a
 * swap keeps the old tree until a restart and that a bad package changes nothing.
 */
#include "update/release_updater.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "lib/temp_folder.h"
#include "platform/linux/release_tree.h"
#include "servers/release_server.h"
#include "update/minisign.h"
#include "update/release_manifest.h"

namespace vorn {
namespace {
namespace fs = std::filesystem;
using test::quote_arg;
using test::release_comment;
using test::run_tool;

// A file that cannot be opened yields an empty string, not an error.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct ReleaseUpdaterTest : testing::Test {
  // This runs before every test body, so each test starts with a runnable 1.1.2 at tree.
  ReleaseUpdaterTest() {
    // The installed version, unpacked the way a user installs a package.
    fs::path first = home.path() / "first.tar.gz";
    std::ofstream(first, std::ios::binary) << server.make_package("1.1.2");
    // Unpacking into home puts the package's lib/vorn contents at tree and its launcher at
    // home/bin/vorn, where the install tests read them.
    run_tool(fmt::format("tar -xzf {} -C {}", quote_arg(first), quote_arg(home.path())));
  }
  // The updater fetches the test server's manifest, trusts the test CA and key, and treats 1.1.2
  // as the current version and tree as the install tree. swap_tree is set to install_release, so
  // the real release-tree code performs the swap with the version and running executable passed
  // through.
  UpdaterSettings settings() {
    UpdaterSettings settings{server.manifest_url(), key.config_text, "1.1.2", server.ca_file(), tree};
    settings.swap_tree = [](std::string_view package, const fs::path& tree, const std::string& version,
                            const fs::path& running_executable) {
      return install_release(package, {tree, version, running_executable});
    };
    return settings;
  }
  // The package is signed by the given key with the trusted comment that release_comment builds
  // for this version.
  test::ReleaseFiles release(const std::string& version, const test::SigningKey& by) {
    auto package = server.make_package(version);
    return {package, server.sign(by, package, release_comment(version))};
  }
  // Only the signature is taken from files, and it is empty when files is defaulted; the tests
  // that call install pass no files and still succeed. The URL is never fetched.
  static UpdateOffer offered(const std::string& version, const test::ReleaseFiles& files = {}) {
    return {version, "1.1.2", std::nullopt, "https://updates.example/vorn.tar.gz", files.signature, std::nullopt};
  }
  // The installed executable prints its version and a newline, so comparisons expect strings such
  // as "1.2.0\n".
  std::string installed_version() { return run_tool(quote_arg(tree / "vorn")); }

  test::ReleaseServer server;
  // key is declared after server, so make_key runs on a constructed server.
  test::SigningKey key = server.make_key("release");
  TempFolder home;
  // tree is declared after home, so home.path() is valid when tree is initialised.
  fs::path tree = home.path() / "lib" / "vorn";
};

// Numeric parts compare as numbers (1.10 above 1.9), a leading v is accepted and build metadata
// after + is ignored. A prerelease sorts below its release. Prerelease identifiers compare
// numerically when both are numbers and as text otherwise, a numeric identifier sorts below text,
// and with an equal prefix the shorter list sorts lower.
TEST(ReleaseVersions, OrderTheSemanticVersioningWay) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  const Case cases[] = {
      {"1.2.0", "1.1.9", std::strong_ordering::greater},
      {"1.10.0", "1.9.0", std::strong_ordering::greater},
      {"v2.0.0", "1.99.99", std::strong_ordering::greater},
      {"1.1.2", "1.1.2", std::strong_ordering::equal},
      {"1.1.2+build.7", "1.1.2", std::strong_ordering::equal},
      {"1.2.0-beta.1", "1.2.0", std::strong_ordering::less},
      {"1.2.0-beta.2", "1.2.0-beta.11", std::strong_ordering::less},
      {"1.2.0-beta", "1.2.0-alpha.1", std::strong_ordering::greater},
      {"1.2.0-rc.1", "1.2.0-rc.1.1", std::strong_ordering::less},
      {"1.2.0-1", "1.2.0-a", std::strong_ordering::less},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  // Each malformed version makes the comparison yield nothing: a missing or fourth part, a
  // non-number, a leading zero, an empty prerelease or an empty string.
  for (const char* bad : {"1.2", "1.2.x", "01.2.3", "1.2.3-", "", "1.2.3.4"})
    EXPECT_FALSE(compare_versions(bad, "1.0.0")) << bad;
}

// Only a version above the installed 1.1.2 is offered; publishing the same or an older version
// makes check return nullopt.
TEST_F(ReleaseUpdaterTest, ChecksOfferOnlyNewerVersions) {
  auto files = release("1.2.0", key);
  server.publish("1.1.2", "same", files);
  EXPECT_EQ(ReleaseUpdater(settings()).check().value(), std::nullopt);
  server.publish("1.1.0", "older", files);
  EXPECT_EQ(ReleaseUpdater(settings()).check().value(), std::nullopt);

  server.publish("1.2.0", "Faster start", files);
  auto offer = ReleaseUpdater(settings()).check().value();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "1.2.0");
  EXPECT_EQ(offer->current_version, "1.1.2");
  EXPECT_EQ(offer->notes, "Faster start");
  // The package URL comes from the published manifest, not from the manifest's own address.
  EXPECT_EQ(offer->url, server.backend().url() + "/vorn-1.2.0.tar.gz");
  EXPECT_EQ(offer->signature, files.signature);

  // Publishing without notes gives an offer whose notes are nullopt, not an empty string.
  server.publish("1.2.0", std::nullopt, files);
  EXPECT_EQ(ReleaseUpdater(settings()).check().value()->notes, std::nullopt);
  // The last request the server saw is the manifest fetch, and it carries an X-App-Client header.
  auto request = server.backend().requests().back();
  EXPECT_EQ(request.target, "/latest.json");
  EXPECT_TRUE(request.header("X-App-Client").has_value());
}

TEST_F(ReleaseUpdaterTest, RefusesPlainAddressesUntrustedServersAndForeignManifests) {
  auto plain = settings();
  // An http address is refused, with the address quoted in the message.
  plain.endpoint = "http://127.0.0.1:1/latest.json";
  EXPECT_EQ(ReleaseUpdater(plain).check().error(),
            "the update manifest address is not an https address: http://127.0.0.1:1/latest.json");
  auto untrusted = settings();
  // Without the test CA the server's certificate is not trusted, so check fails.
  untrusted.ca_file.reset();  // the system's anchors do not know the test CA
  EXPECT_FALSE(ReleaseUpdater(untrusted).check());

  struct Case {
    const char* manifest;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "the release manifest is not a JSON object"},
      {R"({"version":"1.2.0","platforms":{"darwin-aarch64":{"url":"https://x","signature":"eA=="}}})",
       "the release manifest has no package for "},
      {R"({"platforms":{}})", "the release manifest has no version for the release"},
  };
  // read_manifest works on manifest text for this platform, so a manifest that lists only another
  // platform has no package; the error is matched by prefix because its text continues past "no
  // package for ".
  for (const auto& c : cases) {
    auto entry = read_manifest(c.manifest, release_platform());
    ASSERT_FALSE(entry) << c.manifest;
    EXPECT_TRUE(entry.error().starts_with(c.error)) << entry.error();
  }
}

// This runs once with a stated length and once chunked. The observer receives every chunk's size,
// and the sizes must add up to the package. The total is the package size when the length is sent
// and nullopt when the reply is chunked.
TEST_F(ReleaseUpdaterTest, DownloadReportsEveryChunkWithTheTotalWhenKnown) {
  auto files = release("1.2.0", key);
  for (bool chunked : {false, true}) {
    server.publish("1.2.0", std::nullopt, files, std::nullopt, chunked);
    ReleaseUpdater updater(settings());
    auto offer = updater.check().value().value();
    std::uint64_t received = 0;
    std::vector<std::optional<std::uint64_t>> totals;
    auto package = updater.download(offer, [&](std::size_t chunk, std::optional<std::uint64_t> total) {
      received += chunk;
      totals.push_back(total);
    });
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ(*package, files.package);
    EXPECT_EQ(received, files.package.size());
    ASSERT_FALSE(totals.empty());
    for (const auto& total : totals)
      EXPECT_EQ(total, chunked ? std::nullopt : std::optional<std::uint64_t>(files.package.size()));
  }
}

TEST_F(ReleaseUpdaterTest, DownloadFailsOnAnErrorStatusOrAnOversizedPackage) {
  auto files = release("1.2.0", key);
  server.publish("1.2.0", std::nullopt, files);
  ReleaseUpdater updater(settings());
  auto offer = updater.check().value().value();
  int chunks = 0;
  auto count = [&](std::size_t, std::optional<std::uint64_t>) { ++chunks; };

  // A 404 for the package fails before any chunk is reported.
  server.answer_package_with(404);
  EXPECT_EQ(updater.download(offer, count).error(), "Download request failed with status: 404 Not Found");
  EXPECT_EQ(chunks, 0);

  struct Case {
    std::optional<std::uint64_t> manifest_size;
    std::uint64_t cap;
    bool chunked;
  };
  const std::uint64_t size = files.package.size();
  // The first case states a size one byte under the real one with a cap of twice the size. The
  // other two state no size and set the cap one under, once with a length header and once chunked.
  // Every case reports size - 1 as the limit: for a 1000-byte package the limit is 999. So when a
  // size is stated, the stated size is the limit rather than the cap.
  const Case cases[] = {{size - 1, size * 2, false}, {std::nullopt, size - 1, false}, {std::nullopt, size - 1, true}};
  for (const auto& c : cases) {
    server.publish("1.2.0", std::nullopt, files, c.manifest_size, c.chunked);
    auto capped = settings();
    capped.max_package_bytes = c.cap;
    ReleaseUpdater small(capped);
    auto download = small.download(small.check().value().value(), count);
    ASSERT_FALSE(download);
    EXPECT_EQ(download.error(), fmt::format("the update package is larger than the {} bytes allowed", size - 1));
  }
}

TEST_F(ReleaseUpdaterTest, SignatureMustComeFromTheConfiguredKeyAndCoverPackageAndComment) {
  auto package = server.make_package("1.2.0");
  auto other_key = server.make_key("stranger");
  auto comment = release_comment("1.2.0");
  auto good = server.sign(key, package, comment);
  auto tampered_comment = good;
  // Rewriting the version in the trusted comment line breaks the global signature that covers it;
  // 10 is the length of "vorn 1.2.0".
  tampered_comment.replace(tampered_comment.find("vorn 1.2.0"), 10, "vorn 9.9.9");
  struct Case {
    const char* name;
    std::string signature;
    std::string message;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"prehashed", good, package, std::nullopt},
      {"legacy", server.sign(key, package, comment, true), package, std::nullopt},
      {"other contents", server.sign(key, server.make_package("6.6.6"), comment), package,
       "the update's signature does not match its contents"},
      {"changed package", good, package + "x", "the update's signature does not match its contents"},
      {"other key", server.sign(other_key, package, comment), package,
       "the update is signed with another key than this build trusts"},
      {"tampered trusted comment", tampered_comment, package,
       "the update's trusted comment does not match its signature"},
      {"not a signature", "hello", package, "the update signature is malformed"},
  };
  // Both the prehashed and the legacy form verify, and on success verify returns the trusted
  // comment. The failures tell a different package, another key, an altered comment and
  // unparseable text apart.
  for (const auto& c : cases) {
    auto verified = minisign::verify(key.config_text, c.signature, c.message);
    EXPECT_EQ(verified ? std::nullopt : std::optional(verified.error()), c.error) << c.name;
    if (verified) {
      EXPECT_EQ(*verified, comment) << c.name;
    }
  }
  // A key text that is not a minisign public key is refused.
  EXPECT_EQ(minisign::verify("bm90IGEga2V5", good, package).error(),
            "the update public key is not a minisign public key");
}

// The manifest is not signed: a genuine older package offered as a newer version, or another platform's,
// must not get past the check.
TEST_F(ReleaseUpdaterTest, OnlyAPackageSignedAsTheOfferedVersionForThisPlatformVerifies) {
  // A genuine 1.0.0 package is signed with the trusted key in every case, and only the comment and
  // the offered version change, so each failure comes from the comment check.
  auto package = server.make_package("1.0.0");
  // This picks a platform name that is not this one.
  auto other_platform = test::platform_name() == "linux-x86_64" ? "linux-aarch64" : "linux-x86_64";
  struct Case {
    const char* name;
    std::string comment;
    const char* offered;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"as signed", release_comment("1.0.0"), "1.0.0", std::nullopt},
      {"older offered as newer", release_comment("1.0.0"), "9.9.9",
       fmt::format("the update package is signed as \"vorn 1.0.0 {0}\" where \"vorn 9.9.9 {0}\" was offered",
                   test::platform_name())},
      {"other platform", release_comment("1.0.0", other_platform), "1.0.0",
       fmt::format("the update package is signed as \"vorn 1.0.0 {}\" where \"vorn 1.0.0 {}\" was offered",
                   other_platform, test::platform_name())},
      {"free comment", "vorn release", "1.0.0",
       fmt::format("the update package is signed as \"vorn release\" where \"vorn 1.0.0 {}\" was offered",
                   test::platform_name())},
  };
  for (const auto& c : cases) {
    test::ReleaseFiles files{package, server.sign(key, package, c.comment)};
    // verify expects the trusted comment "vorn <offered version> <this platform>" and quotes both
    // the signed and the expected comment on a mismatch.
    auto verified = ReleaseUpdater(settings()).verify(offered(c.offered, files), package);
    EXPECT_EQ(verified ? std::nullopt : std::optional(verified.error()), c.error) << c.name;
  }
}

TEST_F(ReleaseUpdaterTest, InstallSwapsTheTreeAndKeepsTheOldOneUntilTheNewOneStarted) {
  std::string launcher = read_text(home.path() / "bin" / "vorn");
  auto files = release("1.2.0", key);
  // The offer carries no signature, yet install succeeds and returns the path of the new
  // executable inside tree.
  auto executable = ReleaseUpdater(settings()).install(offered("1.2.0"), files.package);
  ASSERT_TRUE(executable) << executable.error();
  EXPECT_EQ(*executable, tree / "vorn");
  EXPECT_EQ(installed_version(), "1.2.0\n");
  // Helpers under native-bin are replaced along with the application.
  EXPECT_EQ(read_text(tree / "native-bin" / "audiotee"), "helper 1.2.0");
  // The old tree is kept in the replaced folder and still runs 1.1.2.
  EXPECT_EQ(run_tool(quote_arg(replaced_folder(tree) / "vorn")), "1.1.2\n");
  // No staging folder is left after a successful swap.
  EXPECT_FALSE(fs::exists(staging_folder(tree)));
  // The launcher outside the tree is left byte for byte as it was.
  EXPECT_EQ(read_text(home.path() / "bin" / "vorn"), launcher);

  // Removing the kept old tree leaves the installed 1.2.0 in place.
  ASSERT_TRUE(remove_replaced_tree(tree));
  EXPECT_FALSE(fs::exists(replaced_folder(tree)));
  EXPECT_EQ(installed_version(), "1.2.0\n");
}

TEST_F(ReleaseUpdaterTest, ABadPackageLeavesTheInstalledTreeAsItWas) {
  struct Case {
    const char* name;
    std::string package;
    const char* error;
  };
  // Builds a 1.2.0 package with an extra file lib/vorn/evil, which the s,from,to, expression
  // renames to name, so each case puts a crafted path into the archive.
  auto with_name = [&](const std::string& name) {
    return server.make_package("1.2.0", {{"lib/vorn/evil", "x"}}, fmt::format("s,lib/vorn/evil,{},", name));
  };
  // Paths that climb out of the tree, carry an absolute remainder, or contain an empty or dot
  // component are refused. So are a package holding another version, one without lib/vorn/vorn,
  // and bytes that are not an archive.
  const Case cases[] = {
      {"escaping path", with_name("lib/vorn/../../evil"), "the update package holds an unsafe path"},
      {"absolute remainder", with_name("lib/vorn/" + (home.path() / "evil").string()),
       "the update package holds an unsafe path"},
      {"empty component", with_name("lib/vorn/native-bin//evil"), "the update package holds an unsafe path"},
      {"dot component", with_name("lib/vorn/./evil"), "the update package holds an unsafe path"},
      {"older version", server.make_package("1.0.0"), "the update package holds version 1.0.0 where 1.2.0 was offered"},
      {"no application", server.make_package("1.2.0", {}, "s,lib/vorn/vorn$,lib/vorn/other,"),
       "the update package holds no application"},
      {"not an archive", "plain bytes", "the update package is not a release archive"},
  };
  // After each failure the tree still runs 1.1.2, nothing was written outside it, and neither a
  // staging nor a replaced folder is left.
  for (const auto& c : cases) {
    auto installed = ReleaseUpdater(settings()).install(offered("1.2.0"), c.package);
    ASSERT_FALSE(installed) << c.name;
    EXPECT_TRUE(installed.error().starts_with(c.error)) << c.name << ": " << installed.error();
    EXPECT_EQ(installed_version(), "1.1.2\n") << c.name;
    EXPECT_FALSE(fs::exists(home.path() / "evil")) << c.name;
    EXPECT_FALSE(fs::exists(staging_folder(tree))) << c.name;
    EXPECT_FALSE(fs::exists(replaced_folder(tree))) << c.name;
  }
}

TEST_F(ReleaseUpdaterTest, ACopyNotFromAReleasePackageSaysSoBeforeDownloading) {
  auto files = release("1.2.0", key);
  server.publish("1.2.0", std::nullopt, files);
  auto unpackaged = settings();
  // Without an install tree there is nowhere to swap, so download refuses before fetching the
  // package: no chunk is reported, the server sees only manifest requests, and install gives the
  // same message.
  unpackaged.install_tree.reset();
  ReleaseUpdater updater(unpackaged);
  auto offer = updater.check().value().value();
  int chunks = 0;
  auto download = updater.download(offer, [&](std::size_t, std::optional<std::uint64_t>) { ++chunks; });
  ASSERT_FALSE(download);
  EXPECT_EQ(download.error(),
            "this copy of Vorn was not installed from a release package, so an update cannot replace it");
  EXPECT_EQ(chunks, 0);
  for (const auto& request : server.backend().requests()) EXPECT_EQ(request.target, "/latest.json");
  EXPECT_EQ(updater.install(offer, files.package).error(), download.error());
}

// The process that installed a version runs on from the replaced tree until it restarts; whatever the
// user tries meanwhile, that tree stays.
TEST_F(ReleaseUpdaterTest, ARetryAfterTheSwapNeverRemovesTheRunningTree) {
  auto running = settings();
  running.running_executable = home.path() / "running-vorn";
  // A hard link is the same file as tree/vorn, so after the swap it is the same file as the one in
  // the replaced tree.
  fs::create_hard_link(tree / "vorn", running.running_executable);
  ASSERT_TRUE(ReleaseUpdater(running).install(offered("1.2.0"), release("1.2.0", key).package));

  // The same offer again: already in place, nothing touched.
  EXPECT_EQ(ReleaseUpdater(running).install(offered("1.2.0"), release("1.2.0", key).package).value(), tree / "vorn");
  EXPECT_EQ(run_tool(quote_arg(replaced_folder(tree) / "vorn")), "1.1.2\n");

  // A newer offer, with the running tree where the swap left it or where a failed tidy-up left it.
  for (bool tidied : {true, false}) {
    // Moving the replaced tree to the staging folder stands for a tidy-up that stopped halfway.
    if (!tidied) fs::rename(replaced_folder(tree), staging_folder(tree));
    fs::path kept = tidied ? replaced_folder(tree) : staging_folder(tree);
    auto installed = ReleaseUpdater(running).install(offered("1.3.0"), release("1.3.0", key).package);
    ASSERT_FALSE(installed) << tidied;
    // In both layouts the newer install is refused with a request to restart, and the kept tree
    // and the installed 1.2.0 are left as they were.
    EXPECT_EQ(installed.error(), "Vorn has already installed an update: quit Vorn and start it again to use it");
    EXPECT_EQ(run_tool(quote_arg(kept / "vorn")), "1.1.2\n") << tidied;
    EXPECT_EQ(installed_version(), "1.2.0\n");
  }
}

TEST_F(ReleaseUpdaterTest, ACleanUpLeavesTheFoldersOfARunningInstallAlone) {
  fs::create_directories(staging_folder(tree) / "native-bin");
  std::ofstream(staging_folder(tree) / "native-bin" / "audiotee") << "half unpacked";
  fs::create_directories(replaced_folder(tree));
  {
    // While the lock taken with until_free is held, remove_replaced_tree leaves both the
    // half-unpacked staging folder and the replaced folder alone; the lock ends at the closing
    // brace.
    auto install = lock_release_tree(tree, LockWait::until_free).value();
    ASSERT_TRUE(install);
    ASSERT_TRUE(remove_replaced_tree(tree));
    EXPECT_EQ(read_text(staging_folder(tree) / "native-bin" / "audiotee"), "half unpacked");
    EXPECT_TRUE(fs::exists(replaced_folder(tree)));
  }
  // With the lock released, the same call removes both folders and leaves the installed 1.1.2
  // tree.
  ASSERT_TRUE(remove_replaced_tree(tree));
  EXPECT_FALSE(fs::exists(staging_folder(tree)));
  EXPECT_FALSE(fs::exists(replaced_folder(tree)));
  EXPECT_EQ(installed_version(), "1.1.2\n");
}

}  // namespace
}  // namespace vorn
