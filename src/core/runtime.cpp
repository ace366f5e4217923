#include "core/runtime.h"

#include <malloc.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorn {

struct Runtime::Impl {
  boost::asio::io_context io;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard;
  std::vector<std::thread> workers;
  boost::asio::thread_pool blocking;
  std::once_flag stopped;

  Impl(unsigned n, unsigned blocking_threads) : guard(io.get_executor()), blocking(blocking_threads) {
    for (unsigned i = 0; i < n; ++i) workers.emplace_back([this] { io.run(); });
  }
};

// Each thread of the runtime gets a glibc arena of its own. glibc raises its threshold for serving a
// block by mmap to the size of every such block freed, so after one document import the next
// import's megabyte buffers come from the arena of whichever thread runs it, and an arena keeps its
// freed top for good (malloc_trim leaves the tops of thread arenas alone): the app grew by several
// megabytes per import. A fixed threshold keeps large blocks mapped and returned when freed.
constexpr int kLargeBlockBytes = 128 * 1024;

Runtime::Runtime(unsigned workers, unsigned blocking_threads) {
  static std::once_flag allocator;
  std::call_once(allocator, [] { ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); });
  unsigned n = workers ? workers : std::max(1u, std::thread::hardware_concurrency());
  impl_ = std::make_unique<Impl>(n, blocking_threads);
}

Runtime::~Runtime() {
  shutdown();
}

void Runtime::spawn(std::function<void()> fn) {
  boost::asio::post(impl_->io, std::move(fn));
}

void Runtime::spawn_blocking(std::function<void()> fn) {
  boost::asio::post(impl_->blocking, std::move(fn));
}

boost::asio::io_context& Runtime::io() {
  return impl_->io;
}

void Runtime::shutdown() {
  std::call_once(impl_->stopped, [this] {
    impl_->guard.reset();
    impl_->blocking.join();
    impl_->io.stop();
    for (auto& t : impl_->workers) t.join();
  });
}

}  // namespace vorn
