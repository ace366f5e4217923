import { describe, expect, it } from "vitest";
import { applyFilters, generateSmartTitle, historySections, toPageConversation, toStoredMessage, type PageConversation } from "./conversations";

const user = (content: string) => ({ role: "user", content });

describe("generateSmartTitle", () => {
  it.each([
    ["six words, accents kept, punctuation gone", "Qu'est-ce que la pénalité récursive change vraiment ici ?", "Quest-ce que la pénalité récursive change"],
    ["symbols only", "?!? ... ***", "Conversation"],
    ["cut to 47 characters and an ellipsis", "Supercalifragilistic expialidocious antidisestablishmentarianism pneumonoultramicroscopic words here", "Supercalifragilistic expialidocious antidisesta..."],
  ])("%s", (_name, content, title) => {
    expect(generateSmartTitle([{ role: "assistant", content: "hi" }, user(content)])).toBe(title);
  });
  it("falls back without a user message", () => {
    expect(generateSmartTitle([{ role: "assistant", content: "hi" }])).toBe("Nouvelle conversation");
    expect(generateSmartTitle([])).toBe("Nouvelle conversation");
  });
});

const conv = (id: string, over: Partial<PageConversation> = {}, content = ""): PageConversation => ({
  id, title: id, createdAt: 1000, updatedAt: 1000, type: "ask",
  messages: content ? [{ id: "m", role: "user", content, timestamp: 0, type: "text" }] : [],
  metadata: { totalTokens: 0, pinned: false }, ...over,
});

describe("filters", () => {
  const list = [
    conv("Alpha", { type: "listen", createdAt: 500 }, "about Kubernetes"),
    conv("beta", { metadata: { totalTokens: 0, pinned: true, tags: ["x"] } }),
    conv("Gamma", { type: "vision", createdAt: 2000 }),
  ];
  it.each([
    ["type", { type: "listen" }, ["Alpha"]],
    ["date range", { dateFrom: 600, dateTo: 1500 }, ["beta"]],
    ["tags", { tags: ["x", "y"] }, ["beta"]],
    ["search in titles", { searchText: "GAM" }, ["Gamma"]],
    ["search in messages", { searchText: "kubernetes" }, ["Alpha"]],
  ])("by %s", (_name, filter, ids) => {
    expect(applyFilters(list, filter).map((c) => c.id)).toEqual(ids);
  });
  it("splits the shown list into pinned and the rest, after chip and search", () => {
    expect(historySections(list, "all", "  ")).toMatchObject({ pinned: [{ id: "beta" }], others: [{ id: "Alpha" }, { id: "Gamma" }] });
    expect(historySections(list, "vision", "")).toMatchObject({ pinned: [], others: [{ id: "Gamma" }] });
  });
});

describe("native forms", () => {
  it("parses stored lists and keeps only present message metadata", () => {
    const page = toPageConversation({
      id: "c", title: "t", createdAt: 1, updatedAt: 2, type: "listen", totalTokens: 5, noteIds: "[\"n1\"]", tags: null, pinned: true,
      messages: [{ id: "m", role: "assistant", content: "a", timestamp: 3, type: "audio", tokensUsed: 4, audioUrl: null, imageUrl: null, model: null }],
    });
    expect(page.metadata).toEqual({ totalTokens: 5, noteIds: ["n1"], pinned: true });
    expect(page.messages[0]?.metadata).toEqual({ tokensUsed: 4 });
  });
  it("sends missing metadata as null and never the page's id", () => {
    expect(toStoredMessage({ id: "x", role: "user", content: "q", type: "audio", timestamp: 9 })).toEqual({
      role: "user", content: "q", type: "audio", timestamp: 9, tokensUsed: null, audioUrl: null, imageUrl: null, model: null,
    });
  });
});
