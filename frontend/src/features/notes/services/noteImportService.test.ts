import { beforeAll, describe, expect, it } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { noteImportService } from "./noteImportService";

const created: Record<string, unknown>[] = [];

beforeAll(() => {
  setTransport({
    invoke: async <T,>(cmd: string, args: Record<string, unknown>) => {
      if (cmd !== "create_note") throw new Error(`unexpected ${cmd}`);
      created.push(args);
      return { id: `n${created.length}`, ...args } as T;
    },
  });
});

const file = (name: string, text: string, type = "") => new File([text], name, { type });

describe("Markdown import", () => {
  it.each([
    ["Notes.MD", "text/plain", true],
    ["readme.txt", "text/plain", false],
    ["plan", "text/markdown", true],
    ["archive.md.zip", "", false],
  ])("%s (%s) is accepted: %s", (name, type, accepted) => expect(noteImportService.isValidMarkdownFile(file(name, "x", type))).toBe(accepted));

  it("imports each file in turn: titles from the names, cleaned HTML, and one error per failing file", async () => {
    created.length = 0;
    const result = await noteImportService.importMultipleMarkdownFiles([
      file("Notes.MD", "# Plan\n\n<script>alert(1)</script>\n\n[x](javascript:alert(1))"),
      file("empty.md", ""),
      file(".md", "body"),
    ]);
    expect(result).toMatchObject({ success: false, imported: 2, errors: ["Failed to read file"] });
    expect(created.map((c) => [c.title, c.noteType, c.status, c.tags])).toEqual([["Notes", "manual", "ready", undefined], ["Untitled Note", "manual", "ready", undefined]]);
    expect(created[0]!.content).toMatch(/^<h1>Plan<\/h1>\s*<p><a>x<\/a><\/p>\s*$/);
  });
});

describe("stopping an import", () => {
  it("stops after the file under way and counts what was imported", async () => {
    created.length = 0;
    // The user asks to stop while the first file is being imported.
    const result = await noteImportService.importMultipleMarkdownFiles([file("a.md", "one"), file("b.md", "two"), file("c.md", "three")],
      () => created.length > 0);
    expect(result).toMatchObject({ imported: 1, stopped: true });
    expect(created.map((c) => c.title)).toEqual(["a"]);
  });
});
