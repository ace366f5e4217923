import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// Every window loads the entry chunk first; growth there slows every window's start.
const ENTRY_BUDGET_BYTES = 420_000;

function bundleBudget(): Plugin {
  return {
    name: "vorn-bundle-budget",
    generateBundle(_options, bundle) {
      for (const chunk of Object.values(bundle)) {
        if (chunk.type === "chunk" && chunk.isEntry && chunk.code.length > ENTRY_BUDGET_BYTES) {
          this.error(`entry chunk ${chunk.fileName} is ${chunk.code.length} bytes, over the ${ENTRY_BUDGET_BYTES}-byte budget`);
        }
      }
    },
  };
}

// Relative asset paths: the page is served from the app's own scheme, not from a web root.
export default defineConfig({
  base: "./",
  plugins: [react(), tailwindcss(), bundleBudget()],
  // Constants, so that a build without analytics drops the client's code.
  define: {
    "import.meta.env.VITE_ANALYTICS_KEY": JSON.stringify(process.env.VITE_ANALYTICS_KEY ?? ""),
    "import.meta.env.VITE_ANALYTICS_HOST": JSON.stringify(process.env.VITE_ANALYTICS_HOST ?? ""),
    "import.meta.env.VITE_TUTORIAL_MEDIA_URL": JSON.stringify(process.env.VITE_TUTORIAL_MEDIA_URL ?? ""),
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // No link preloads: WebKit, whose views keep no memory cache (the document-viewer cache model), never
    // matches a preloaded module with its import, so every preload was a second fetch and a console warning.
    // A route's chunk brings its own imports; the app's scheme answers from memory, so the chain is short.
    modulePreload: false,
    chunkSizeWarningLimit: 400,
    rollupOptions: {
      input: { main: "index.html" },
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        // Library chunks (Shiki's grammars are named after languages: "go", "ts", …) carry a prefix so that
        // their names never pass for one of the page's own chunks, such as a text pack.
        chunkFileNames: (chunk) =>
          chunk.moduleIds.length > 0 && chunk.moduleIds.every((id) => id.includes("/node_modules/"))
            ? "assets/lib-[name]-[hash].js"
            : "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/jsdomSetup.ts"],
    // Hang guards only (a passing test never waits for them), long enough for a machine under full load.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // Each worker loads its own jsdom; more of them on a loaded machine only slow every start, and a
    // worker that has not started within vitest's fixed minute fails the run.
    maxWorkers: 4,
  },
});
