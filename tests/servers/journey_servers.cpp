// The stand-in backend and realtime provider for end-to-end runs of the real app, driven from a script.
// Prints one JSON line {"api", "realtime", "ca"} on stdout, then one JSON line per thing it played.
// Plays a fixed Listen session by itself: once audio arrives, two transcriptions (the second one a
// question); once the app asks for an answer, the answer in deltas, then the end of the response. Each
// close frame of the app is reported ({"closed": CODE}), and the next session is played anew.
// Answers a screenshot analysis and a chat that carries the live transcript (Ask), and reports what each
// received: {"vision": {prompt, jpeg, length}} and {"ask": messages}.
// Commands on stdin, one per line:
//   bench COUNT INTERVAL_MS [SHAPE]   COUNT answer deltas, each carrying its number "w<i>" and reported
//   with its wall-clock send time; SHAPE is how the answer is laid out: paragraph (one growing paragraph,
//   the default), paragraphs, bullets, code (one fenced block) or table
//   session COUNT INTERVAL_MS ANSWER_EVERY ANSWER_DELTAS   a long live session: COUNT finished
//   transcriptions INTERVAL_MS apart, each carrying its number "t<i>" and reported with its send time,
//   and after every ANSWER_EVERY-th one an answer of ANSWER_DELTAS deltas 20 ms apart, as if asked for
// Exits when stdin closes.
#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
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

// Delta i of a COUNT-delta answer laid out as SHAPE, or nothing for an unknown shape.
std::optional<std::string> bench_delta(const std::string& shape, int i, int count) {
  auto word = fmt::format("w{}", i);
  if (shape == "paragraph") return word + " ";
  if (shape == "paragraphs") return word + (i % 20 == 19 ? "\n\n" : " ");
  if (shape == "bullets") return (i % 10 == 0 ? "- " : "") + word + (i % 10 == 9 ? "\n" : " ");
  if (shape == "code")
    return (i == 0 ? "```python\n" : "") + word + (i % 10 == 9 ? "\n" : " ") + (i == count - 1 ? "\n```" : "");
  if (shape == "table")
    return (i == 0 ? "| a | b | c | d |\n| - | - | - | - |\n" : "") + std::string(i % 4 == 0 ? "| " : "") + word +
           (i % 4 == 3 ? " |\n" : " | ");
  return std::nullopt;
}

void bench(vorn::test::TestRealtimeServer& server, int count, int interval_ms, const std::string& shape) {
  for (int i = 0; i < count; ++i) {
    double at = wall_ms();
    server.send(event("response.output_text.delta", "delta", *bench_delta(shape, i, count)));
    report({{"delta", i}, {"at", at}});
    std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
  }
  server.send(R"({"type":"response.done","response":{"usage":{"total_tokens":1}}})");
  report({{"played", "bench"}});
}

// One sentence of everyday meeting talk, about five seconds of speech, never a question.
std::string spoken_line(int i) {
  static const std::vector<std::string> kLines = {
      "and then we went through the figures for the second quarter with the whole team",
      "the migration of the billing service is planned for the week after the release",
      "we agreed to keep the old dashboard running until every customer has moved over",
      "the load tests showed that the cache takes most of the pressure off the database",
      "I will send the notes from the design review to everyone before the end of the day",
      "the support queue went down after we fixed the sign in problem on the mobile app",
  };
  return fmt::format("t{} {}", i, kLines[static_cast<std::size_t>(i) % kLines.size()]);
}

void session(vorn::test::TestRealtimeServer& server, int count, int interval_ms, int answer_every, int answer_deltas) {
  for (int i = 0; i < count; ++i) {
    std::string line = spoken_line(i);
    server.send(event("conversation.item.input_audio_transcription.delta", "delta", line));
    double at = wall_ms();
    server.send(event("conversation.item.input_audio_transcription.completed", "transcript", line));
    report({{"transcript", i}, {"at", at}});
    std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
    if ((i + 1) % answer_every != 0) continue;
    for (int d = 0; d < answer_deltas; ++d) {
      server.send(event("response.output_text.delta", "delta", *bench_delta("paragraphs", d, answer_deltas)));
      std::this_thread::sleep_for(20ms);
    }
    server.send(R"({"type":"response.done","response":{"usage":{"total_tokens":250}}})");
    report({{"answer", (i + 1) / answer_every}, {"at", wall_ms()}});
  }
  report({{"played", "session"}});
}

const std::vector<std::string> kVisionAnswer = {"A terminal ", "on a dark desktop, ", "waiting for **input**."};
const std::vector<std::string> kAskAnswer = {"Shard by tenant ", "once the replicas ", "are not enough."};

// OpenAI-shaped stream events, one per piece.
vorn::test::Reply openai_pieces(const std::vector<std::string>& pieces) {
  std::vector<std::string> chunks;
  for (const auto& piece : pieces) {
    Json delta{{"choices", Json::array({Json{{"delta", Json{{"content", piece}}}}})}};
    chunks.push_back("data: " + delta.dump() + "\n\n");
  }
  chunks.push_back("data: [DONE]\n\n");
  return vorn::test::Reply::sse(std::move(chunks));
}

bool carries_transcript(const Json& body) {
  if (!body.contains("messages") || !body["messages"].is_array()) return false;
  for (const auto& m : body["messages"])
    if (m.value("role", "") == "system" && m.value("content", "").find("Recent live transcript:") != std::string::npos)
      return true;
  return false;
}

vorn::test::Reply backend_reply(const vorn::test::RecordedRequest& request) {
  using vorn::test::Reply;
  if (request.target == "/api/ai/openai/vision") {
    Json body = Json::parse(request.body, nullptr, false);
    std::string image = body.is_object() ? body.value("imageData", "") : "";
    // A JPEG begins with FF D8 FF, which base64 writes as "/9j/".
    bool jpeg = image.starts_with("data:image/jpeg;base64,/9j/");
    report(
        {{"vision",
          {{"prompt", body.is_object() ? body.value("prompt", "") : ""}, {"jpeg", jpeg}, {"length", image.size()}}}});
    return openai_pieces(kVisionAnswer);
  }
  if (request.target == "/api/ai/openai/stream") {
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_object() && carries_transcript(body)) {
      report({{"ask", body["messages"]}});
      return openai_pieces(kAskAnswer);
    }
  }
  if (request.target == "/api/ai/openai/realtime-session")
    return Reply::json(R"({"client_secret":{"value":"ek_journey"},"reservationId":"res-journey"})");
  if (request.target == "/api/ai/openai/stream") {
    // Any other chat is the session note, as the model would write it.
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
    std::string shape;
    int answer_every = 0;
    int answer_deltas = 0;
    bool read = static_cast<bool>(words >> command >> count >> interval_ms) && count > 0 && interval_ms >= 0;
    if (read && command == "session" && words >> answer_every >> answer_deltas && answer_every > 0 &&
        answer_deltas > 0) {
      player.play([&server, count, interval_ms, answer_every, answer_deltas] {
        session(server, count, interval_ms, answer_every, answer_deltas);
      });
      continue;
    }
    if (read && command == "bench") {
      if (!(words >> shape)) shape = "paragraph";
    }
    if (!shape.empty() && bench_delta(shape, 0, count)) {
      player.play([&server, count, interval_ms, shape] { bench(server, count, interval_ms, shape); });
    } else
      report({{"error", "unknown command: " + line}});
  }
  server.on_frame({});  // no frame may reach the player once it is gone
  return 0;
}
