#pragma once
// The one web context of the process: one website data manager, one settings object, the app scheme,
// and every view created as a related view of a living one, so that all pages share one web process.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

#include "config/asset_table.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/shell/bridge_router.h"

namespace vorn {
struct MainThread;
struct UrlOpener;
}  // namespace vorn

namespace vorn::gtk {

enum class AutomationMode { off, on };

struct ViewSpec {
  std::string label;
  std::string url;
  std::string init_script;
  bool transparent = false;
  // A transparent window on a screen without a compositing manager: the page paints an opaque background.
  bool opaque_page = false;
};

class WebEngine {
 public:
  // `content_security_policy` goes with every HTML document the app's scheme serves.
  WebEngine(const AssetTable& assets, const std::filesystem::path& data_dir, AutomationMode automation,
            std::string content_security_policy, BridgeRouter& router, MainThread& main);
  ~WebEngine();
  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;

  // A new view, its floating reference sunk. `relative` is any living view or null.
  GObjectPtr<WebKitWebView> create_view(const ViewSpec& window_spec, WebKitWebView* relative);
  // Tells a living view's page, now and after any reload, whether it paints an opaque background.
  void set_opaque_page(WebKitWebView* view, const ViewSpec& window_spec);

  void set_opener(UrlOpener* opener) { opener_ = opener; }
  // Answers the automation client's request for a new browsing context (only with AutomationMode::on);
  // `session_start` tells the first one of each automation session, the session's own start page.
  void on_automation_view(std::function<WebKitWebView*(bool session_start)> make) {
    automation_view_ = std::move(make);
  }
  bool automation() const { return automation_ == AutomationMode::on; }

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer session_views);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest*, gpointer);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer source);

  const AssetTable& assets_;
  AutomationMode automation_;
  std::string content_security_policy_;
  BridgeRouter& router_;
  MainThread& main_;
  UrlOpener* opener_ = nullptr;
  std::function<WebKitWebView*(bool session_start)> automation_view_;
  GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitSettings> settings_;
};

}  // namespace vorn::gtk
