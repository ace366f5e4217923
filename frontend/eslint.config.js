import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// Layering: views → features → stores → bridge. Only src/bridge talks to a transport.
const transportOnlyInBridge = {
  patterns: [{ group: ["**/transport", "**/webkitTransport", "**/mockTransport"], message: "Use the family wrappers in src/bridge/api." }],
};
// Views, hooks and stores reach the native side and the other pages only through the wrappers of src/bridge/api.
const bridgeOnlyThroughApi = {
  patterns: [{
    group: ["**/bridge/bridge", "**/bridge/events", "**/transport", "**/webkitTransport", "**/mockTransport"],
    allowTypeImports: true,
    message: "Import the wrappers of src/bridge/api.",
  }],
};
const noUpwardImports = (names) => ({
  patterns: [{ group: names, message: "Lower layers do not import from higher ones." }],
});
// src/hooks holds the generic hooks; a hook of one feature lives in that feature's hooks/ folder.
const genericHooks = {
  patterns: [
    ...bridgeOnlyThroughApi.patterns,
    { group: ["**/features/**"], message: "A hook that needs a feature belongs in src/features/<feature>/hooks." },
  ],
};

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
      "no-restricted-imports": ["error", transportOnlyInBridge],
    },
  },
  {
    files: ["src/components/**/*.{ts,tsx}", "src/features/**/*.{ts,tsx}", "src/stores/**/*.ts", "src/App.tsx"],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: { "no-restricted-imports": ["error", bridgeOnlyThroughApi] },
  },
  {
    files: ["src/hooks/**/*.{ts,tsx}"],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: { "no-restricted-imports": ["error", genericHooks] },
  },
  {
    files: ["src/bridge/**/*.ts"],
    rules: { "no-restricted-imports": ["error", noUpwardImports(["**/stores/*", "**/components/*", "**/hooks/*", "**/i18n/*"])] },
  },
  {
    files: ["src/lib/**/*.ts", "src/i18n/**/*.ts", "src/features/*/model/**/*.ts"],
    ignores: ["**/*.test.ts", "src/i18n/useTranslation.ts"],
    rules: {
      "no-restricted-imports": ["error", noUpwardImports(["**/stores/*", "**/components/*", "**/hooks/*", "**/bridge/*",
        "**/views/*"])],
    },
  },
  {
    files: ["src/stores/**/*.ts"],
    ignores: ["**/*.test.ts"],
    rules: { "no-restricted-imports": ["error", noUpwardImports(["**/components/*", "**/hooks/*", "**/transport", "**/mockTransport", "**/webkitTransport"])] },
  },
  {
    files: ["**/*.test.{ts,tsx}"],
    rules: { "no-restricted-imports": "off" },
  },
);
