import { describe, expect, it } from "vitest";
import { asModelChoice, offeredTextModel, resolveModel } from "./chatModels";

describe("model choice", () => {
  it.each([
    ["claude-fast", "gpt-5.6", { provider: "anthropic", model: "claude-haiku-4-5-20251001" }],
    ["claude-advanced", undefined, { provider: "anthropic", model: "claude-sonnet-5" }],
    ["gpt", "gpt-5.4-mini", { provider: "openai", model: "gpt-5.4-mini" }],
    // No model ever selected: none is sent, and the native default applies.
    ["gpt", undefined, { provider: "openai" }],
    ["claude", undefined, { provider: "openai" }],
  ])("%s with %s selected", (choice, selected, expected) => {
    expect(resolveModel(asModelChoice(choice), selected)).toEqual(expected);
  });

  it("keeps an offered Vision model and replaces any other by the first", () => {
    expect(offeredTextModel("gpt-4o-mini")).toBe("gpt-4o-mini");
    expect(offeredTextModel("gpt-4o")).toBe("gpt-5.6");
    expect(offeredTextModel(undefined)).toBe("gpt-5.6");
  });
});
