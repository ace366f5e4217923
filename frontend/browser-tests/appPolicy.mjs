// The content security policy the app sends with its page, for a build without a backend or media
// address: the browser tests serve the page under it (tests/platform/app_scheme_test.cpp checks that it
// is the app's own).
export const APP_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; media-src 'self' data: blob:; connect-src 'self'; worker-src 'self' blob:; frame-src 'none'; child-src 'none'; form-action 'none'; frame-ancestors 'none'; object-src 'none'; base-uri 'self'";
