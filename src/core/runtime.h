#pragma once
// The async runtime: an io_context run by a couple of threads for network and timer work, and a
// separate pool for blocking work (HTTP transfers, PDF rendering, image encoding, async commands).
// Asio stays out of this header; code that needs the io_context includes <boost/asio.hpp> itself.
#include <chrono>
#include <functional>
#include <memory>

namespace boost::asio {
class io_context;
}

namespace vorn {

class Runtime {
 public:
  // The io_context's handlers only start work and wait on timers and descriptors, so `workers` threads
  // serve it whatever the machine; a second one keeps a handler that writes a file from holding up the
  // others. The blocking pool starts a thread only when every one it has is busy, up to
  // `blocking_threads`, and a thread ends once it has sat idle for `idle_life`: an app at rest keeps none.
  explicit Runtime(unsigned workers = 2, unsigned blocking_threads = 32,
                   std::chrono::milliseconds idle_life = std::chrono::seconds(10));
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(std::function<void()> fn);
  void spawn_blocking(std::function<void()> fn);
  boost::asio::io_context& io();
  // Ends both pools after the work already queued has run, work that it queues in turn included; work
  // handed to the blocking pool after that is dropped. Idempotent.
  void shutdown();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn
