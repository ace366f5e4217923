/*
 * Checks the HTTP client's send and send_streamed against a local TestBackend that records each
 * request's head, headers and body and replays queued Reply objects. The tests pin down the exact
 * request head and header order, and header-value checks that fail before any connection is made.
 * They also confirm that any status counts as a response, that redirects are not followed, and the
 * error texts for deadlines, dropped transfers, refused connections and bad urls. Streaming tests
 * cover the whole-call deadline, the idle deadline, the body size limit, stopping early by
 * returning false from the chunk callback, and exceptions thrown from it. The last tests cover
 * status_text, is_success and decode_json.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include "account/http/request_headers.h"
#include "servers/test_backend.h"

namespace vorn::http {
namespace {

using test::Reply;
using test::TestBackend;
using namespace std::chrono_literals;

TEST(HttpClient, SendsTheConventionHeadersInOrderAndTheBodyBytes) {
  TestBackend backend;
  backend.enqueue(Reply::json(R"({"ok":true})"));
  // Headers are given as bearer, content type and client tag; the expected head keeps that order,
  // after Host and Accept.
  Request request{Method::post,
                  backend.url() + "/api/auth/electron/exchange",
                  {bearer("tok-1"), json_content_type(), app_client()},
                  R"({"code":"é"})"};
  auto response = send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, R"({"ok":true})");

  ASSERT_EQ(backend.requests().size(), 1u);
  auto got = backend.requests()[0];
  // The port is everything after the last colon of the url, needed to build the expected Host
  // line.
  auto port = backend.url().substr(backend.url().rfind(':') + 1);
  // Content-Length is 13 because the body has 12 characters and é takes two bytes in UTF-8.
  EXPECT_EQ(got.head,
            "POST /api/auth/electron/exchange HTTP/1.1\r\n"
            "Host: 127.0.0.1:" +
                port +
                "\r\n"
                "Accept: */*\r\n"
                "Authorization: Bearer tok-1\r\n"
                "Content-Type: application/json\r\n"
                "X-App-Client: VornApp/1.1.2 webkitgtk\r\n"
                "Content-Length: 13\r\n\r\n");
  EXPECT_EQ(got.body, R"({"code":"é"})");
}

TEST(HttpClient, GetCarriesTheExplicitContentTypeAndNoBody) {
  TestBackend backend;
  // A GET sends an explicit content type as given, but with no body it sends no Content-Length.
  auto response = send({Method::get, backend.url() + "/api/auth/get-session", {bearer("t"), json_content_type()}});
  ASSERT_TRUE(response) << response.error();
  auto got = backend.requests().at(0);
  EXPECT_EQ(got.method, "GET");
  EXPECT_EQ(got.header("Content-Type"), "application/json");
  EXPECT_FALSE(got.header("Content-Length"));
  EXPECT_EQ(got.body, "");
}

TEST(HttpClient, ABodyWithoutContentTypeIsSentAsJsonAndNeverAsForm) {
  TestBackend backend;
  // With no Content-Type given, the client adds application/json, sends no Expect header and puts
  // Content-Length last.
  ASSERT_TRUE(send({Method::post, backend.url() + "/api/ai/openai/stream", {bearer("t"), app_client()}, "{}"}));
  auto got = backend.requests().at(0);
  EXPECT_EQ(got.header("Content-Type"), "application/json");
  EXPECT_FALSE(got.header("Expect"));
  EXPECT_EQ(got.headers.back().first, "Content-Length");
}

TEST(HttpClient, HeaderValuesWithLineBreaksOrNulAreRefusedBeforeSending) {
  TestBackend backend;
  // CR, LF, NUL and the control bytes 0x01 and 0x7f each fail with the header's name, and the
  // backend receives nothing; NUL needs the explicit length to stay in the string.
  for (std::string token : {std::string("a\rb"), std::string("a\nX-Evil: 1"), std::string("a\0b", 3),
                            std::string("a\x01"), std::string("a\x7f")}) {
    auto response = send({Method::get, backend.url() + "/x", {bearer(token)}});
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error(), "invalid HTTP header value for Authorization");
  }
  EXPECT_TRUE(backend.requests().empty());
}

TEST(HttpClient, AnyStatusIsAResponseAndRedirectsAreNotFollowed) {
  TestBackend backend;
  // The 302 comes back as is; the next queued reply answers /b, which shows /elsewhere was never
  // requested.
  Reply moved = Reply::json("", 302);
  moved.headers.emplace_back("Location", backend.url() + "/elsewhere");
  backend.enqueue(moved);
  backend.enqueue(Reply::json("nope", 401));
  auto first = send({Method::get, backend.url() + "/a"});
  auto second = send({Method::get, backend.url() + "/b"});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 302);
  EXPECT_EQ(second->status, 401);
  EXPECT_EQ(second->body, "nope");
  EXPECT_EQ(second->header("Content-Type"), "application/json");
  // Header lookup ignores case, so location finds Location.
  EXPECT_EQ(first->header("location"), backend.url() + "/elsewhere");
  ASSERT_EQ(backend.requests().size(), 2u);
  EXPECT_EQ(backend.requests()[1].target, "/b");
}

TEST(HttpClient, TransportFailuresCarryTheClientText) {
  TestBackend backend;
  Reply slow = Reply::json("{}");
  // The head is held back 2 s, against a 200 ms deadline on the request.
  slow.head_delay = 2s;
  backend.enqueue(slow);
  Reply dropped = Reply::json(std::string(100, 'x'));
  // The connection closes after 10 of the 100 body bytes, hence the 90 remaining in the client's
  // message.
  dropped.drop_after = 10;
  backend.enqueue(dropped);

  Request timed{Method::get, backend.url() + "/slow"};
  timed.timeout = 200ms;
  auto late = send(timed);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "the server did not finish answering within 200 ms");

  auto cut = send({Method::get, backend.url() + "/drop"});
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.error().find("transfer closed with 90 bytes remaining"), std::string::npos) << cut.error();

  // A url the test backend provides on which connecting fails.
  auto refused = send({Method::get, TestBackend::refused_url() + "/x"});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("Failed to connect to 127.0.0.1"), std::string::npos) << refused.error();

  // An empty url, a path with no scheme or host, and an ftp url each fail with some non-empty
  // text.
  for (const char* url : {"", "/api/auth/get-session", "ftp://127.0.0.1/x"}) {
    auto bad = send({Method::get, url});
    ASSERT_FALSE(bad) << url;
    EXPECT_FALSE(bad.error().empty());
  }
}

TEST(HttpClient, AReplyLongerThanTheLimitFails) {
  TestBackend backend;
  backend.set_fallback(Reply::json(std::string(1000, 'x')));
  Request request{Method::get, backend.url() + "/big"};
  // A limit equal to the body size passes; one byte less fails with the limit named in the text.
  request.max_body_bytes = 1000;
  EXPECT_EQ(send(request).value().body.size(), 1000u);
  request.max_body_bytes = 999;
  EXPECT_EQ(send(request), fail("response body longer than 999 bytes"));
}

TEST(HttpClient, EveryCallHasADeadlineAndAStreamAnIdleOne) {
  // Servers that never finish: silent before the head, silent after the head and a first piece, and
  // one that keeps sending a little for ever (the test server's pauses end when it stops).
  Reply no_head = Reply::json("{}");
  // An hour is far beyond either deadline, so only the client's own timers can end each call.
  no_head.head_delay = 1h;
  Reply stalled = Reply::sse({"data: 1\n", "data: 2\n"});
  stalled.pause = 1h;
  // 100000 pieces 50 ms apart would take about 83 minutes, so the 1500 ms total deadline ends the
  // call while the hour-long idle deadline never trips.
  Reply trickle = Reply::sse(std::vector<std::string>(100'000, "data: 1\n"));
  trickle.pause = 50ms;
  struct Case {
    const char* name;
    Reply reply;
    std::chrono::milliseconds timeout;
    std::chrono::seconds idle;
    const char* error;
  };
  // Each case sets one deadline to an hour so that the other one trips; the error text names
  // which.
  const Case cases[] = {
      {"silent before the head", no_head, 1h, 1s, "the server sent nothing for 1 s"},
      {"silent after the head", stalled, 1h, 1s, "the server sent nothing for 1 s"},
      {"never finishing", trickle, 1500ms, 1h, "the server did not finish answering within 1500 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend backend;
    backend.enqueue(c.reply);
    Request request{Method::post, backend.url() + "/s", {}, "{}"};
    request.timeout = c.timeout;
    request.idle_timeout = c.idle;
    std::string seen;
    auto head = send_streamed(request, [&](const ResponseHead&, std::string_view chunk) {
      seen += chunk;
      return true;
    });
    ASSERT_FALSE(head);
    EXPECT_EQ(head.error(), c.error);
    // Where the server paused after a piece, that piece reached the callback before the deadline
    // ended the call.
    if (c.reply.pause.count() > 0) {
      EXPECT_TRUE(seen.starts_with("data: 1\n")) << seen;
    }
  }
}

TEST(HttpClient, AStreamLongerThanTheLimitFails) {
  TestBackend backend;
  // Two 600-byte pieces exceed the 1000-byte limit: the call fails, and the callback is handed at
  // most 1000 bytes.
  backend.enqueue(Reply::sse({std::string(600, 'a'), std::string(600, 'b')}));
  Request request{Method::get, backend.url() + "/s"};
  request.max_body_bytes = 1000;
  std::size_t handed = 0;
  auto head = send_streamed(request, [&](const ResponseHead&, std::string_view chunk) {
    handed += chunk.size();
    return true;
  });
  EXPECT_EQ(head, fail("response body longer than 1000 bytes"));
  EXPECT_LE(handed, 1000u);
}

TEST(HttpClient, StreamsChunksAndStopsEarlyWithoutAnError) {
  TestBackend backend;
  Reply stream = Reply::sse({"data: 1\n", "data: 2\n", "data: 3\n"});
  // The pauses keep the pieces apart, so each arrives as its own chunk.
  stream.pause = 20ms;
  backend.enqueue(stream);
  backend.enqueue(Reply::sse({"one", "two", "three"}));

  std::vector<std::string> pieces;
  auto status = send_streamed({Method::post, backend.url() + "/s", {}, "{}"},
                              [&](const ResponseHead& head, std::string_view chunk) {
                                EXPECT_EQ(head.status, 200);
                                EXPECT_EQ(head.header("content-type"), "text/event-stream");
                                pieces.emplace_back(chunk);
                                return true;
                              });
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(pieces, (std::vector<std::string>{"data: 1\n", "data: 2\n", "data: 3\n"}));

  std::string seen;
  // Returning false ends the transfer successfully, with the head's status; only the first three
  // bytes are checked, since more than one piece may arrive in the first chunk.
  auto stopped = send_streamed({Method::get, backend.url() + "/s"}, [&](const ResponseHead&, std::string_view chunk) {
    seen += chunk;
    return false;
  });
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, 200);
  EXPECT_EQ(seen.substr(0, 3), "one");
}

TEST(HttpClient, AnExceptionInTheChunkCallbackBecomesTheError) {
  TestBackend backend;
  auto status = send_streamed({Method::get, backend.url() + "/s"}, [](const ResponseHead&, std::string_view) -> bool {
    // The exception's text becomes the call's error string.
    throw std::runtime_error("reader broke");
  });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "reader broke");
}

TEST(HttpStatus, TextsAndSuccessRange) {
  EXPECT_EQ(status_text(401), "401 Unauthorized");
  EXPECT_EQ(status_text(404), "404 Not Found");
  // A code with no known reason phrase gets an unknown marker; success is exactly 200 to 299.
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_FALSE(is_success(199));
  EXPECT_TRUE(is_success(200));
  EXPECT_TRUE(is_success(299));
  EXPECT_FALSE(is_success(300));
}

TEST(HttpStatus, DecodingErrorsNameTheClient) {
  auto bad = decode_json("not json");
  ASSERT_FALSE(bad);
  // rfind at position 0 checks that the error starts with the prefix.
  EXPECT_EQ(bad.error().rfind("error decoding response body: ", 0), 0u) << bad.error();
  EXPECT_EQ(decode_json(R"({"a":[1]})").value()["a"][0], 1);
}

}  // namespace
}  // namespace vorn::http
