// The stand-in backend and realtime provider for end-to-end runs of the real app, driven from a script.
// Prints one JSON line {"api", "realtime", "ca"} on stdout, then one JSON line per thing it played.
// Plays a fixed Listen session by itself: once audio arrives, two transcriptions (the second one a
// question); once the app asks for an answer, the answer in deltas, then the end of the response. Each
// close frame of the app is reported ({"closed": CODE}), and the next session is played anew.
// Commands on stdin, one per line:
//   bench COUNT INTERVAL_MS [PARAGRAPH]   COUNT answer deltas "w<i> ", each reported with its wall-clock
//   send time; with PARAGRAPH, every PARAGRAPH-th delta ends its paragraph, as real answers do
// Exits when stdin closes.
#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "core/json.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"
#include "servers/test_realtime_server.h"

namespace {

using namespace std::chrono_literals;
using vorn::Json;

constexpr std::size_t kAppendsBeforeSpeech = 3;  // about half a second of captured audio
const char* const kFirstWords = "So tell me,";
const char* const kQuestion = "how would you scale a Postgres database?";
const std::vector<std::string> kAnswer = {"Start with ",   "read replicas ",   "for query load, ", "then partition ",
                                          "large tables ", "and add a cache ", "such as Redis."};

std::mutex out_mutex;
void report(const Json& line) {
  std::lock_guard lock(out_mutex);
  std::cout << line.dump() << std::endl;
}

double wall_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double, std::milli>(since).count();
}

std::string event(const char* type, const char* key, const std::string& value) {
  return Json{{"type", type}, {key, value}}.dump();
}

// Runs the scripted replies one after another on its own thread, so the server's thread never waits.
class Player {
 public:
  Player() : thread_([this] { loop(); }) {}
  ~Player() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void play(std::function<void()> step) {
    {
      std::lock_guard lock(mutex_);
      steps_.push_back(std::move(step));
    }
    wake_.notify_all();
  }

 private:
  void loop() {
    for (;;) {
      std::function<void()> step;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return done_ || !steps_.empty(); });
        if (done_) return;
        step = std::move(steps_.front());
        steps_.pop_front();
      }
      step();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> steps_;
  bool done_ = false;
  std::thread thread_;
};

void speak(vorn::test::TestRealtimeServer& server) {
  server.send(event("conversation.item.input_audio_transcription.delta", "delta", kFirstWords));
  server.send(event("conversation.item.input_audio_transcription.completed", "transcript", kFirstWords));
  std::this_thread::sleep_for(300ms);
  server.send(event("conversation.item.input_audio_transcription.completed", "transcript", kQuestion));
  report({{"played", "transcript"}});
}

void answer(vorn::test::TestRealtimeServer& server) {
  for (const auto& piece : kAnswer) {
    server.send(event("response.output_text.delta", "delta", piece));
    std::this_thread::sleep_for(60ms);
  }
  server.send(R"({"type":"response.done","response":{"usage":{"total_tokens":321}}})");
  report({{"played", "answer"}});
}

void bench(vorn::test::TestRealtimeServer& server, int count, int interval_ms, int paragraph) {
  for (int i = 0; i < count; ++i) {
    auto delta = fmt::format("w{}{}", i, paragraph > 0 && (i + 1) % paragraph == 0 ? "\n\n" : " ");
    double at = wall_ms();
    server.send(event("response.output_text.delta", "delta", delta));
    report({{"delta", i}, {"at", at}});
    std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
  }
  server.send(R"({"type":"response.done","response":{"usage":{"total_tokens":1}}})");
  report({{"played", "bench"}});
}

vorn::test::Reply backend_reply(const vorn::test::RecordedRequest& request) {
  using vorn::test::Reply;
  if (request.target == "/api/ai/openai/realtime-session")
    return Reply::json(R"({"client_secret":{"value":"ek_journey"},"reservationId":"res-journey"})");
  if (request.target == "/api/ai/openai/stream") {
    // The session note, as the model would write it.
    std::string note = R"({"title":"Scaling Postgres","content":"<p>Replicas, partitions and a cache.</p>"})";
    Json delta{{"choices", Json::array({Json{{"delta", Json{{"content", note}}}}})}};
    return Reply::sse({"data: " + delta.dump() + "\n\n", "data: [DONE]\n\n"});
  }
  return Reply::json("{}");
}

}  // namespace

int main() {
  const auto& certs = vorn::test::TestCertificates::shared();
  vorn::test::TestBackend backend;
  backend.set_handler(backend_reply);
  vorn::test::TestRealtimeServer server{{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file}};
  Player player;

  std::mutex seen_mutex;
  std::size_t appends = 0;
  server.on_frame([&](const vorn::test::RecordedFrame& frame) {
    if (frame.kind == vorn::test::RecordedFrame::Kind::close) {
      std::lock_guard lock(seen_mutex);
      appends = 0;
      report({{"closed", frame.close_code ? Json(*frame.close_code) : Json(nullptr)}});
      return;
    }
    if (frame.kind != vorn::test::RecordedFrame::Kind::text) return;
    Json message = Json::parse(frame.payload, nullptr, false);
    if (!message.is_object() || !message.contains("type")) return;
    std::string type = message["type"].is_string() ? message["type"].get<std::string>() : "";
    std::lock_guard lock(seen_mutex);
    if (type == "input_audio_buffer.append" && ++appends == kAppendsBeforeSpeech)
      player.play([&] { speak(server); });
    else if (type == "response.create")
      player.play([&] { answer(server); });
  });

  report({{"api", backend.url()}, {"realtime", server.url()}, {"ca", certs.ca_file}});
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    int count = 0;
    int interval_ms = 0;
    int paragraph = 0;
    if (words >> command >> count >> interval_ms && command == "bench" && count > 0 && interval_ms >= 0) {
      words >> paragraph;
      player.play([&server, count, interval_ms, paragraph] { bench(server, count, interval_ms, paragraph); });
    } else
      report({{"error", "unknown command: " + line}});
  }
  server.on_frame({});  // no frame may reach the player once it is gone
  return 0;
}
