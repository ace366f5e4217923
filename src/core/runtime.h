#pragma once
// The async runtime: an io_context run by one thread per core for network and timer work, and a
// separate pool for blocking work (HTTP transfers, PDF rendering, image encoding, async commands).
// Asio stays out of this header; code that needs the io_context includes <boost/asio.hpp> itself.
#include <functional>
#include <memory>

namespace boost::asio {
class io_context;
}

namespace vorn {

class Runtime {
 public:
  // workers == 0 means one per core.
  explicit Runtime(unsigned workers = 0, unsigned blocking_threads = 32);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(std::function<void()> fn);
  void spawn_blocking(std::function<void()> fn);
  boost::asio::io_context& io();
  // Ends both pools after the work already queued has run; idempotent.
  void shutdown();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn
