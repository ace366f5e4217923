// Runs before any module: colour class and text direction, so the first frame is already right.
(function () {
  try {
    var theme = localStorage.getItem("theme") || "light";
    if (theme === "system") {
      theme = window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light";
    }
    document.documentElement.classList.toggle("dark", theme === "dark");
    document.documentElement.setAttribute("data-theme", theme);
  } catch (e) {}
  try {
    var settings = JSON.parse(localStorage.getItem("vorn-app-settings") || "{}");
    var rtl = settings && settings.appLanguage === "fa";
    document.documentElement.setAttribute("dir", rtl ? "rtl" : "ltr");
  } catch (e) {}
  // "main" is shown by its page once a step of its start has set its frame (useMainWindowFrame); the
  // native side, told so while the page loads, does not map it at the load as an empty frame.
  if (window.__vornWindowLabel === "main") window.__vornFramesItself = true;
})();
