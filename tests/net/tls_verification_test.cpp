// The helper verifies the server's certificate: a TLS server with a self-signed one is refused.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <memory>
#include <thread>

#include "net/http_client.h"

namespace vorn::http {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};

// A server holding a fresh self-signed certificate for 127.0.0.1, answering one handshake.
struct SelfSignedServer {
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
  std::thread thread;

  SelfSignedServer() {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, CertDeleter> cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    X509_set_pubkey(cert.get(), key.get());
    X509_sign(cert.get(), key.get(), EVP_sha256());
    SSL_CTX_use_certificate(tls.native_handle(), cert.get());
    SSL_CTX_use_PrivateKey(tls.native_handle(), key.get());
    thread = std::thread([this] {
      asio::ssl::stream<tcp::socket> stream(io, tls);
      boost::system::error_code ec;
      acceptor.accept(stream.lowest_layer(), ec);
      if (!ec) stream.handshake(asio::ssl::stream_base::server, ec);
    });
  }
  ~SelfSignedServer() {
    boost::system::error_code ec;
    tcp::socket waker(io);  // releases the accept if the client never came
    waker.connect(acceptor.local_endpoint(), ec);
    waker.close(ec);
    thread.join();
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()); }
};

TEST(TlsVerification, ASelfSignedServerIsRefused) {
  SelfSignedServer server;
  auto response = send({Method::get, server.url() + "/api/auth/get-session"});
  ASSERT_FALSE(response);
  EXPECT_NE(response.error().find("SSL certificate problem"), std::string::npos) << response.error();
}

}  // namespace
}  // namespace vorn::http
