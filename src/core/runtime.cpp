#include "core/runtime.h"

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

Runtime::Runtime(unsigned workers, unsigned blocking_threads) {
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
