/*
 * Sets up WebKit for the app's pages. One web context keeps its own data and cache folders, serves
 * the app scheme from the asset table and shares one settings object across all views. create_view
 * gives each view its own content manager with the page scripts and connects its signals.
 * Navigation policy keeps pages on the app origin and sends clicked web links to the opener.
 * Permission requests are decided by allow_page_permission. Script messages on the "vorn" channel
 * go to the bridge router, together with a reply slot that may be answered from any thread. In
 * automation mode the context accepts WebDriver sessions, and automation_view_ answers each
 * session's request for a view.
 */
#include "platform/linux/web_engine.h"

#include <libsoup/soup.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/main_thread.h"
#include "platform/link_parts.h"
#include "platform/linux/bridge_reply.h"
#include "platform/linux/page_scripts.h"
#include "platform/linux/print_file.h"
#include "platform/opener.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_request.h"
#include "platform/shell/page_permission.h"

namespace vorn::gtk {
namespace {

// What the bridge's signal handler needs to know about the view that owns a content manager.
struct MessageSource {
  WebEngine* engine;
  std::string label;
  // GObject sets this to null when the view is finalised; on_script_message checks it before
  // touching the view.
  WebKitWebView* view = nullptr;  // weak: cleared when the view goes
};

// Runs when the signal handler is dropped. It removes the weak pointer while the view is still
// alive, so GObject never writes into the freed source.
void free_message_source(gpointer data, GClosure*) {
  std::unique_ptr<MessageSource> source(static_cast<MessageSource*>(data));
  if (source->view) g_object_remove_weak_pointer(G_OBJECT(source->view), reinterpret_cast<gpointer*>(&source->view));
}

using UserScriptPtr = Owned<WebKitUserScript, webkit_user_script_unref>;
using BytesPtr = Owned<GBytes, g_bytes_unref>;
using ApplicationInfoPtr = Owned<WebKitApplicationInfo, webkit_application_info_unref>;
using Body = std::vector<std::uint8_t>;

void add_user_script(WebKitUserContentManager* manager, std::string_view source,
                     WebKitUserContentInjectedFrames frames) {
  // Copied because WebKit needs a NUL-terminated string and a string_view need not end in one.
  std::string text(source);
  UserScriptPtr script(
      webkit_user_script_new(text.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

void add_page_scripts(WebKitUserContentManager* manager, const ViewSpec& window_spec) {
  // The window's own init script follows the prelude and, like it, runs only in the top frame, at
  // document start.
  add_user_script(manager, top_frame_prelude(window_spec.label, window_spec.opaque_page) + window_spec.init_script,
                  WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  // The frame guard is injected into every frame, subframes included.
  add_user_script(manager, frame_guard(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

// The bytes of a body without a copy: the GBytes owns the vector from here on.
BytesPtr bytes_of(Body body) {
  // Moved to the heap so the data pointer stays fixed. The free function deletes the vector when
  // the last reference to the GBytes drops.
  auto owned = std::make_unique<Body>(std::move(body));
  auto* data = owned->data();
  auto size = owned->size();
  return BytesPtr(g_bytes_new_with_free_func(
      data, size, [](gpointer p) { std::unique_ptr<Body>(static_cast<Body*>(p)); }, owned.release()));
}

bool is_external_link(std::string_view uri) {
  // Only these three schemes are handed to the opener; every other refused address is only logged.
  return uri.starts_with("http://") || uri.starts_with("https://") || uri.starts_with("mailto:");
}

// The views one automation session asked for: a driver that attaches to the running app (after its web
// process crashed) starts a session of its own, with a start page of its own.
struct SessionViews {
  WebEngine* engine;
  // Flips to true at the session's first view request.
  bool started = false;
};

// Where a page may go: the app's own origin, exactly. The page has no frames, so no srcdoc document.
bool is_app_uri(std::string_view uri) {
  // Used for navigation actions only; new-window actions are refused even for app addresses.
  return is_app_origin(uri) || uri == "about:blank";
}

}  // namespace

WebEngine::WebEngine(const AssetTable& assets, const std::filesystem::path& data_dir, AutomationMode automation,
                     std::string content_security_policy, BridgeRouter& router, MainThread& main)
    : assets_(assets),
      automation_(automation),
      content_security_policy_(std::move(content_security_policy)),
      router_(router),
      main_(main) {
  // WebKit's data goes under data_dir/webkit and its cache under data_dir/webkit-cache, so the
  // app's state stays inside its own data folder.
  std::string data = (data_dir / "webkit").string(), cache = (data_dir / "webkit-cache").string();
  data_manager_ = GObjectPtr<WebKitWebsiteDataManager>(
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr)));
  context_ = GObjectPtr<WebKitWebContext>(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager_.get(), nullptr)));
  // The document-viewer model is the one in which WebKit caches least.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  std::string scheme(kAppScheme);
  // The handler receives this engine as its user data, with no destroy notify.
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), &WebEngine::on_scheme_request, this, nullptr);
  auto* security = webkit_web_context_get_security_manager(context_.get());
  // Treating the scheme as secure gives pages a secure context, which media capture requires.
  // Enabling CORS lets requests made under CORS rules reach the scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  // One settings object for every view; GPU compositing off roughly halves the memory of the web
  // process (bench/ measures both policies).
  settings_ = GObjectPtr<WebKitSettings>(webkit_settings_new());
  webkit_settings_set_hardware_acceleration_policy(settings_.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Media capture is allowed here; each request is still decided in on_permission_request.
  webkit_settings_set_enable_media_stream(settings_.get(), TRUE);
  // Developer tools and console output to stdout are on only in automation mode.
  webkit_settings_set_enable_developer_extras(settings_.get(), automation == AutomationMode::on);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings_.get(), automation == AutomationMode::on);

  if (automation == AutomationMode::on) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&WebEngine::on_automation_started), this);
  }
}

WebEngine::~WebEngine() = default;

GObjectPtr<WebKitWebView> WebEngine::create_view(const ViewSpec& window_spec, WebKitWebView* relative) {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  add_page_scripts(manager.get(), window_spec);
  // The handler is registered with a reply and a null world name, so pages in the default world
  // post to "vorn" and receive a reply.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(), "vorn", nullptr);

  // Applied only to unrelated views; a related view takes its mode from the view it relates to.
  gboolean automated = automation_ == AutomationMode::on;
  // Our own pages play their sounds without waiting for a click (the tour's welcome).
  GObjectPtr<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  // A related view takes the context and the automation mode from the view it relates to.
  GObject* object = relative ? static_cast<GObject*>(g_object_new(
                                   WEBKIT_TYPE_WEB_VIEW, "related-view", relative, "settings", settings_.get(),
                                   "user-content-manager", manager.get(), "website-policies", policies.get(), nullptr))
                             : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                                                  "settings", settings_.get(), "user-content-manager",
                                                                  manager.get(), "website-policies", policies.get(),
                                                                  "is-controlled-by-automation", automated, nullptr));
  // WebKitWebView is a GtkWidget and starts with a floating reference; sinking it gives `owned` a
  // normal reference.
  GObjectPtr<WebKitWebView> owned(WEBKIT_WEB_VIEW(g_object_ref_sink(object)));
  WebKitWebView* view = owned.get();

  // The signal closure owns the source from here on, and free_message_source deletes it.
  auto source = std::make_unique<MessageSource>(MessageSource{this, window_spec.label, view});
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&source->view));
  g_signal_connect_data(manager.get(), "script-message-with-reply-received::vorn",
                        G_CALLBACK(&WebEngine::on_script_message), source.release(), &free_message_source,
                        GConnectFlags(0));
  // Only the engine is passed; the policy handler learns nothing about which window asked.
  g_signal_connect(view, "decide-policy", G_CALLBACK(&WebEngine::on_decide_policy), this);
  // Passed no user data, since the handler needs only the view's current URI.
  g_signal_connect(view, "permission-request", G_CALLBACK(&WebEngine::on_permission_request), nullptr);
  propose_print_file(view);

  // A clear background lets a transparent window show through wherever the page draws nothing.
  if (window_spec.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  // Loading has already started when the caller receives the view.
  webkit_web_view_load_uri(view, window_spec.url.c_str());
  return owned;
}

void WebEngine::set_opaque_page(WebKitWebView* view, const ViewSpec& window_spec) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  // The scripts are replaced so that later loads see the new opaque_page value; the evaluation
  // below applies it to the page loaded now, and its result is ignored.
  webkit_user_content_manager_remove_all_scripts(manager);
  add_page_scripts(manager, window_spec);
  std::string now = opaque_page_script(window_spec.opaque_page);
  webkit_web_view_evaluate_javascript(view, now.c_str(), static_cast<gssize>(now.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void WebEngine::on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
  auto* self = static_cast<WebEngine*>(self_ptr);
  try {
    std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    auto served = serve_asset(self->assets_, uri);
    if (!served) {
      log::app()->error("{}", served.error());
      // The reason goes both to the log and into the not-found error that WebKit receives.
      GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str()));
      webkit_uri_scheme_request_finish_error(request, error.get());
      return;
    }
    // The body is moved into the GBytes, so the asset's bytes are not copied.
    BytesPtr bytes = bytes_of(std::move(served->body));
    auto size = static_cast<gint64>(g_bytes_get_size(bytes.get()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
    // Created here; set_http_headers takes ownership, so they are not freed in this function.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    std::string origin(kAppOrigin);
    soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
    // Cross-origin reads are allowed only for the app's own origin.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
    // The security policy is sent only with pages, not with their scripts, images or other assets.
    if (served->is_page) {
      soup_message_headers_append(headers, "Content-Security-Policy", self->content_security_policy_.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  } catch (const std::exception& e) {
    // Even an exception finishes the request with an error.
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what()));
    webkit_uri_scheme_request_finish_error(request, error.get());
  }
}

gboolean WebEngine::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self_ptr) {
  auto* self = static_cast<WebEngine*>(self_ptr);
  // Responses and other decision types return FALSE, so WebKit applies its default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  try {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string_view uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Only navigation to an app address is used; window.open and target links fall through and are
    // ignored, so no new view is created.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_uri(uri)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    // Pages never leave the app: a link to the web opens in the desktop's browser instead.
    webkit_policy_decision_ignore(decision);
    // A navigation not started by the user, such as a script redirect to the web, is logged and
    // refused rather than opened.
    bool clicked = webkit_navigation_action_is_user_gesture(action);
    if (clicked && is_external_link(uri) && self->opener_) {
      // The opener's reason may quote the whole address, which can carry a token: only its origin is logged.
      if (!self->opener_->open(uri)) log::app()->warn("could not open the link to {}", scheme_and_host(uri));
    } else {
      log::app()->warn("refused navigation to {}", scheme_and_host(uri));
    }
  } catch (...) {
    // If anything throws, the navigation is refused.
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

gboolean WebEngine::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  try {
    // Example: microphone and camera together give video_capture, the microphone alone gives
    // audio_capture, screen sharing counts as video, and every other request stays "other".
    auto ask = PermissionAsk::other;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
      auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
      bool video = webkit_user_media_permission_is_for_video_device(media) ||
                   webkit_user_media_permission_is_for_display_device(media);
      bool audio = webkit_user_media_permission_is_for_audio_device(media);
      if (audio && !video) ask = PermissionAsk::audio_capture;
      if (video) ask = PermissionAsk::video_capture;
    }
    const char* uri = webkit_web_view_get_uri(view);
    // The decision depends on the page's current address; with no address, an empty string is
    // checked.
    if (allow_page_permission(ask, uri ? uri : ""))
      webkit_permission_request_allow(request);
    else
      webkit_permission_request_deny(request);
  } catch (...) {
    webkit_permission_request_deny(request);
  }
  // Returning TRUE tells WebKit the request has been handled, so its default does not run.
  return TRUE;
}

gboolean WebEngine::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                      gpointer source_ptr) {
  auto* source = static_cast<MessageSource*>(source_ptr);
  try {
    // Created first so that every path below, including a closed window, answers the reply.
    auto pending = BridgeReplySlot::create(reply, jsc_value_get_context(value), source->engine->main_);
    // Once the view is gone, the message is answered with an error and never reaches the router.
    if (!source->view) {
      pending->answer(fail("the window has closed"));
      return TRUE;
    }
    // Strings are passed as they are; any other value is serialised to JSON.
    GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
    const char* uri = webkit_web_view_get_uri(source->view);
    // The router may finish on another thread, so the callback answers through
    // answer_from_any_thread.
    source->engine->router_.route(
        source->label, uri ? uri : "", text ? text.get() : "",
        [pending](Result<Json> result) { pending->answer_from_any_thread(std::move(result)); });
  } catch (const std::exception& e) {
    // If building the request throws, the reply gets the exception's message directly.
    webkit_script_message_reply_return_error_message(reply, e.what());
  }
  return TRUE;
}

void WebEngine::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  ApplicationInfoPtr info(webkit_application_info_new());
  // The driver sees the browser as "vorn", with the version of the WebKit it was built against.
  webkit_application_info_set_name(info.get(), "vorn");
  webkit_application_info_set_version(info.get(), WEBKIT_MAJOR_VERSION, WEBKIT_MINOR_VERSION, WEBKIT_MICRO_VERSION);
  webkit_automation_session_set_application_info(session, info.get());
  // Each session gets its own SessionViews, which is deleted when that session's handler is
  // dropped.
  g_signal_connect_data(
      session, "create-web-view", G_CALLBACK(&WebEngine::on_create_web_view),
      new SessionViews{static_cast<WebEngine*>(self)},
      [](gpointer views, GClosure*) { delete static_cast<SessionViews*>(views); }, GConnectFlags(0));
}

WebKitWebView* WebEngine::on_create_web_view(WebKitAutomationSession*, gpointer views_ptr) {
  auto* views = static_cast<SessionViews*>(views_ptr);
  try {
    // std::exchange returns the old flag, so session_start is true only on the session's first
    // request.
    bool session_start = !std::exchange(views->started, true);
    // With no automation_view_ set, the driver gets no view.
    return views->engine->automation_view_ ? views->engine->automation_view_(session_start) : nullptr;
  } catch (...) {
    // Exceptions must not pass back into WebKit's C callback, so any failure yields no view.
    return nullptr;
  }
}

}  // namespace vorn::gtk
