#include "platform/linux/app_registration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/owned.h"

namespace vorn {
namespace {

constexpr const char* kId = "dev.vorn.RegistrationTest";
constexpr const char* kPath = "/dev/vorn/RegistrationTest";

constexpr const char* kActionsInterface = R"(<node><interface name="org.gtk.Actions">
  <method name="DescribeAll"><arg type="a{s(bgav)}" direction="out"/></method>
</interface></node>)";

// A running instance on a connection of its own, on a thread of its own: it owns the application's name
// and answers the question a new instance asks it first, or, quitting, drops its connection instead.
class RunningInstance {
 public:
  enum class Answer { describes_its_actions, quits_without_answering };

  explicit RunningInstance(Answer answer) : answer_(answer) {
    thread_ = std::thread([this] { serve(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return owns_name_ || failed_; });
  }
  ~RunningInstance() {
    g_main_loop_quit(loop_.get());
    thread_.join();
  }
  bool owns_name() const { return owns_name_; }
  bool asked() const { return asked_; }

 private:
  void serve() {
    Owned<GMainContext, g_main_context_unref> context(g_main_context_new());
    g_main_context_push_thread_default(context.get());
    loop_.reset(g_main_loop_new(context.get(), FALSE));
    Owned<gchar, g_free> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    connection_.reset(
        g_dbus_connection_new_for_address_sync(address.get(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr));
    Owned<GDBusNodeInfo, g_dbus_node_info_unref> node(g_dbus_node_info_new_for_xml(kActionsInterface, nullptr));
    static const GDBusInterfaceVTable vtable{&RunningInstance::on_call, nullptr, nullptr, {}};
    bool registered = connection_ && g_dbus_connection_register_object(connection_.get(), kPath, node->interfaces[0],
                                                                       &vtable, this, nullptr, nullptr) != 0;
    Owned<GVariant, g_variant_unref> reply(
        registered ? g_dbus_connection_call_sync(connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "RequestName",
                                                 g_variant_new("(su)", kId, 4u /* do not queue */),
                                                 G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr)
                   : nullptr);
    guint outcome = 0;
    if (reply) g_variant_get(reply.get(), "(u)", &outcome);
    {
      std::lock_guard lock(mutex_);
      owns_name_ = outcome == 1;  // the primary owner
      failed_ = !owns_name_;
    }
    changed_.notify_all();
    if (owns_name_) g_main_loop_run(loop_.get());
    if (connection_) g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
    connection_.reset();
    g_main_context_pop_thread_default(context.get());
  }

  static void on_call(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                      GDBusMethodInvocation* invocation, gpointer self_ptr) {
    auto* self = static_cast<RunningInstance*>(self_ptr);
    self->asked_ = true;
    if (self->answer_ == Answer::describes_its_actions) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{s(bgav)})", nullptr));
      return;
    }
    g_object_unref(invocation);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
  }

  Answer answer_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool owns_name_ = false, failed_ = false;
  std::atomic<bool> asked_ = false;
  Owned<GMainLoop, g_main_loop_unref> loop_;
  Owned<GDBusConnection, g_object_unref> connection_;
};

class AppRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_.reset(g_test_dbus_new(G_TEST_DBUS_NONE));
    g_test_dbus_up(bus_.get());
  }
  void TearDown() override { g_test_dbus_down(bus_.get()); }
  // A new start of the application, registered on the bus; none when registration failed.
  static Owned<GApplication, g_object_unref> registered() {
    Owned<GApplication, g_object_unref> app(g_application_new(kId, G_APPLICATION_DEFAULT_FLAGS));
    GError* error = nullptr;
    if (gtk::register_application(app.get(), &error)) return app;
    Owned<GError, g_error_free> failure(error);
    ADD_FAILURE() << failure->message;
    return nullptr;
  }
  Owned<GTestDBus, g_object_unref> bus_;
};

TEST_F(AppRegistration, TakesOverFromAnInstanceThatQuitsWithoutAnswering) {
  RunningInstance quitting(RunningInstance::Answer::quits_without_answering);
  ASSERT_TRUE(quitting.owns_name());
  auto app = registered();
  ASSERT_TRUE(app);
  EXPECT_TRUE(quitting.asked());
  EXPECT_FALSE(g_application_get_is_remote(app.get()));
}

TEST_F(AppRegistration, HandsOverToAnInstanceThatAnswers) {
  RunningInstance running(RunningInstance::Answer::describes_its_actions);
  ASSERT_TRUE(running.owns_name());
  auto app = registered();
  ASSERT_TRUE(app);
  EXPECT_TRUE(g_application_get_is_remote(app.get()));
}

}  // namespace
}  // namespace vorn
