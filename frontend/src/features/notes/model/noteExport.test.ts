import { describe, expect, it } from "vitest";
import { exportDate, mailUrl, markdownExport, printSheetHtml, type ExportedNote } from "./noteExport";

const base: ExportedNote = { title: "Sync", content: "<p>Agenda</p>", transcript: null, duration: null, createdAt: new Date(2026, 11, 16, 9).getTime() };

describe("exports", () => {
  it.each([
    ["no duration, no duration line", base, `# Sync\n**Date:** 16/12/2026  \n---\n<p>Agenda</p>`],
    ["90 seconds", { ...base, duration: 90 }, `# Sync\n**Date:** 16/12/2026  \n**Duration:** 90s\n---\n<p>Agenda</p>`],
    ["no content: the transcript", { ...base, content: "", transcript: "raw words" }, `# Sync\n**Date:** 16/12/2026  \n---\nraw words`],
  ])("Markdown: %s", (_, note, text) => expect(markdownExport(note, "fr")).toBe(text));

  it("dates follow the interface language", () => {
    expect([exportDate(base.createdAt, "fr"), exportDate(base.createdAt, "en")]).toEqual(["16/12/2026", "12/16/2026"]);
  });

  it("the print sheet shows a transcript's tags as text and the title escaped", () => {
    const page = printSheetHtml({ ...base, title: "A <b>&", content: "", transcript: "<script>alert(1)</script>", duration: 300 }, "fr");
    expect(page).toContain("<h1>A &lt;b&gt;&amp;</h1>");
    expect(page).toContain("<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>");
    expect(page).toContain('<div class="meta">16/12/2026 · 5 min</div>');
    expect(page).not.toContain("<script>");
  });

  it("the print sheet cleans stored content again", () => {
    const page = printSheetHtml({ ...base, content: '<p onclick="x()">hi</p><img src="https://tracker/p.gif"><script>1</script>' }, "en");
    expect(page).toContain("<p>hi</p>");
    expect(page).not.toMatch(/onclick|tracker|<script>1/);
  });

  it("mail carries the subject and the body lines, encoded", () => {
    const url = mailUrl({ ...base, title: "Q&A", duration: 60 }, "fr");
    expect(url.startsWith("mailto:?subject=Note%3A%20Q%26A&body=")).toBe(true);
    expect(decodeURIComponent(url.split("&body=")[1]!)).toBe("Title: Q&A\nDate: 16/12/2026\nDuration: 60s\n<p>Agenda</p>");
  });
});
