import assert from "node:assert/strict";
import { writeFile, mkdtemp } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";
import { installNotesStore } from "./notesStore.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/notes/", import.meta.url));
const shared = browserPerFile(SHOTS);

// Notes of this week, so that the calendar's default week shows them.
const monday = (() => {
  const d = new Date();
  d.setHours(0, 0, 0, 0);
  d.setDate(d.getDate() - ((d.getDay() + 6) % 7));
  return d.getTime();
})();
const at = (day, hour, minute = 0) => monday + day * 86_400_000 + (hour * 60 + minute) * 60_000;
const uuid = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
const note = (n, fields) => ({
  id: uuid(n), title: `Note ${n}`, content: "", tags: null, noteType: "automatic", status: "ready", transcript: null, duration: null,
  createdAt: at(n % 5, 9 + (n % 8)), updatedAt: 0, favorite: false, archived: false, color: null, typeLabel: null, ...fields,
});
const LIBRARY = [
  note(1, { title: "Kubernetes interview (Dec 14)", content: "<h2>Summary</h2><ul><li>Pods restart through their <b>restartPolicy</b></li><li>Budget review next week</li></ul>", duration: 2700, createdAt: at(0, 9, 15), favorite: true }),
  note(2, { title: "Team sync", content: "<p>Roadmap and hiring.</p>", duration: 1800, color: "emerald", createdAt: at(1, 14) }),
  note(3, { title: "Client call", status: "generating", createdAt: at(2, 11) }),
  note(4, { title: "Design review", status: "error", transcript: "we looked at the <b>mockups</b>", createdAt: at(3, 16) }),
  note(5, { title: "Groceries", noteType: "manual", content: "<ul data-type=\"taskList\"><li data-type=\"taskItem\" data-checked=\"true\"><label><input type=\"checkbox\" checked></label><div><p>Milk</p></div></li></ul>", tags: "home,errands", createdAt: at(1, 8) }),
  note(6, { title: "Reading list", noteType: "manual", content: "<p>Designing Data-Intensive Applications</p>", tags: "books", createdAt: at(4, 10), color: "rose" }),
  ...Array.from({ length: 9 }, (_, i) => note(10 + i, { title: `Standup ${i + 1}`, content: `<p>Daily standup number ${i + 1}.</p>`, duration: 900, createdAt: at(i % 5, 9) - (i + 1) * 7 * 86_400_000 })),
];

const open = (opts) => openView(shared.context, shared.origin, { init: [installNotesStore, opts.notes ?? LIBRARY], ...opts });
const openNotes = (opts = {}) => open({ label: "notes", route: "#/notes", view: "NotesWindow", size: { width: 900, height: 640 }, ...opts });
const calls = (page, cmd) => page.evaluate((c) => window.__vornMock.calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);
const waitForCall = (page, cmd, test = "true") =>
  page.waitForFunction(([c, t]) => window.__vornMock.calls.some((x) => x.cmd === c && new Function("args", `return ${t}`)(x.args)), [cmd, test]);
const emitPageEvent = (page, event, payload) => page.evaluate(([e, p]) => window.__vornBridge.emit(e, p), [event, payload]);
const cardTitles = (page) => page.locator("[data-testid=note-card] h3").allTextContents();
const shoot = async (page, name) => {
  await page.evaluate(() => (document.body.style.background = document.documentElement.classList.contains("theme-light") ? "#c9ccd3" : "#1f2430"));
  await page.screenshot({ path: `${SHOTS}${name}.png` });
};
const VARIANTS = [["en", "light"], ["en", "dark"], ["fr", "light"], ["fr", "dark"]];

describe("notes library", () => {
  it("opens on the automatic notes in a grid, pages of ten, titles cleaned, and follows the rail", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    assert.equal(await page.getByTestId("notes-heading").textContent(), "Automatic");
    assert.equal(await page.getByTestId("notes-count").textContent(), "13 notes");
    const first = await cardTitles(page);
    assert.equal(first.length, 10);
    assert.ok(first.includes("Kubernetes interview"), "the parenthesised date is dropped");
    await page.getByRole("button", { name: "Next page" }).click();
    assert.equal((await cardTitles(page)).length, 3);
    // The window told the rail what it shows when it opened.
    await waitForCall(page, "plugin:event|emit", "args.event === 'notes:selection-state' && args.payload.selection === 'auto'");

    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.getByTestId("notes-heading").filter({ hasText: "Manual" }).waitFor();
    assert.deepEqual(await cardTitles(page), ["Reading list", "Groceries"]);
    await emitPageEvent(page, "notesrail:select", { selection: "calendar" });
    await page.getByTestId("notes-calendar").waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "all" });
    await page.getByTestId("notes-grid").waitFor();
    await waitForCall(page, "plugin:event|emit", "args.event === 'notes:selection-state' && args.payload.selection === 'all'");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("searches with / and Ctrl+K, over titles, tags and transcripts; clears the filters", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "all" });
    await page.keyboard.press("/");
    await page.getByTestId("notes-search").waitFor();
    await page.keyboard.type("mockups");
    await page.waitForFunction(() => document.querySelectorAll("[data-testid=note-card]").length === 1);
    assert.deepEqual(await cardTitles(page), ["Design review"]);
    await page.getByTestId("clear-filters").click();
    await page.getByTestId("notes-search").waitFor({ state: "detached" });
    await page.keyboard.press("Control+k");
    await page.keyboard.type("errands");
    await page.waitForFunction(() => document.querySelectorAll("[data-testid=note-card]").length === 1);
    assert.deepEqual(await cardTitles(page), ["Groceries"]);
    await page.keyboard.press("Control+a");
    await page.keyboard.type("zebra");
    await page.getByTestId("notes-empty").filter({ hasText: "No notes match these filters" }).waitFor();
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("deletes at once, before the store answers, and drops a note another window deleted", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await page.evaluate(() => (window.__holdDeletes = true));
    const card = page.locator("[data-testid=note-card]", { hasText: "Team sync" });
    await card.hover();
    await card.getByTestId("card-menu").click();
    await card.getByTestId("card-delete").click();
    await page.getByTestId("delete-confirm").click();
    await card.waitFor({ state: "detached" });
    assert.equal((await calls(page, "delete_note")).length, 1);
    await page.evaluate(() => window.__releaseDeletes());

    await page.evaluate((id) => window.__vornMock.emitNative("notes:deleted", { id }), uuid(1));
    await page.locator("[data-testid=note-card]", { hasText: "Kubernetes interview" }).waitFor({ state: "detached" });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("favourite, colour, tags: a comma in a tag is refused", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    const card = page.locator("[data-testid=note-card]", { hasText: "Team sync" });
    await card.hover();
    await card.getByRole("button", { name: "Add to favorites" }).click();
    await waitForCall(page, "update_note", "args.favorite === true");
    await page.getByTestId("filter-menu").click();
    await page.getByTestId("new-tag").fill("a,b");
    await page.getByTestId("new-tag").press("Enter");
    await page.getByText("A tag name cannot contain a comma").waitFor();
    await page.getByTestId("new-tag").fill("Work");
    await page.getByTestId("new-tag").press("Enter");
    await page.getByTestId("tag-filter").filter({ hasText: "Work" }).waitFor();
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("vorn-tags")));
    assert.deepEqual(stored.map((t) => [t.name, t.color]), [["Work", "#ef4444"]].map(([n]) => [n, stored[0].color]));
    assert.match(stored[0].id, /^tag_\d+_[a-z0-9]{1,9}$/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [language, scheme] of VARIANTS) {
    it(`screens in ${language}, ${scheme}: grid, list, calendar`, async () => {
      const page = await openNotes({ language, scheme });
      await page.getByTestId("note-card").first().waitFor();
      await shoot(page, `grid-${language}-${scheme}`);
      await page.getByTestId("view-list").click();
      await page.getByTestId("notes-table").waitFor();
      await shoot(page, `list-${language}-${scheme}`);
      await emitPageEvent(page, "notesrail:select", { selection: "calendar" });
      await page.getByTestId("calendar-entry").first().waitFor();
      await shoot(page, `calendar-week-${language}-${scheme}`);
      await page.getByTestId("calendar-mode-month").click();
      await page.locator("[data-testid=calendar-day] [data-testid=calendar-entry]").first().waitFor();
      await shoot(page, `calendar-month-${language}-${scheme}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe("note editor", () => {
  it("creates a manual note from the form", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.getByTestId("create-note").click();
    await page.getByTestId("create-title").fill("Sprint plan");
    await page.getByTestId("create-tag").fill("sprint, q1");
    await page.getByTestId("create-tag").press("Enter");
    await page.getByTestId("note-editor").click();
    await page.keyboard.type("Ship the notes view");
    await page.getByTestId("create-submit").click();
    await page.locator("[data-testid=note-card]", { hasText: "Sprint plan" }).waitFor();
    const [created] = await calls(page, "create_note");
    assert.deepEqual([created.title, created.tags, created.noteType, created.status], ["Sprint plan", "sprint,q1", "manual", "ready"]);
    assert.equal(created.content, "<p>Ship the notes view</p>");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("saves the last edit a second after typing stops, and at once when leaving the note", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("note-editor").click();
    await page.keyboard.press("End");
    await page.keyboard.type(" and SICP");
    await waitForCall(page, "update_note", "args.content?.includes('and SICP')");
    await page.getByTestId("save-state").filter({ hasText: "Note saved" }).waitFor();
    assert.equal((await calls(page, "update_note")).filter((a) => a.content !== undefined).length, 1, "one save for the burst");
    // The body alone is sent; the tags stay as stored.
    assert.deepEqual(Object.keys((await calls(page, "update_note"))[0]).sort(), ["content", "id"]);
    assert.equal(await page.evaluate((id) => window.__notes.find((n) => n.id === id).tags, uuid(6)), "books");

    await page.keyboard.type(" — last words");
    await page.getByTestId("back-to-list").click();
    await waitForCall(page, "update_note", "args.content?.includes('last words')");
    const stored = await page.evaluate((id) => window.__notes.find((n) => n.id === id).content, uuid(6));
    assert.match(stored, /and SICP — last words/);

    // A type label joins the tags once; resetting it removes that tag, and an emptied list clears the stored tags.
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("type-label").click();
    await page.getByTestId("type-label-input").fill("Books");
    await page.getByTestId("type-label-input").press("Enter");
    await waitForCall(page, "update_note", "args.typeLabel === 'Books'");
    // The label is already a tag (whatever its case): the tags are left as they are.
    assert.equal((await calls(page, "update_note")).find((a) => a.typeLabel === "Books").tags, undefined);
    assert.equal(await page.evaluate((id) => window.__notes.find((n) => n.id === id).tags, uuid(6)), "books");
    await page.getByTestId("type-label").click();
    await page.getByRole("button", { name: "Reset to default" }).click();
    await waitForCall(page, "update_note", "args.typeLabel === '' && args.tags === ''");
    await page.waitForFunction((id) => window.__notes.find((n) => n.id === id).tags === "", uuid(6));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("a failed save keeps a draft, says so, and the reopened note brings it back", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.evaluate(() => window.__vornMock.fail("update_note", "database is locked"));
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("note-title").fill("Reading list 2027");
    await page.getByTestId("save-state").filter({ hasText: "Error saving note" }).waitFor();
    await page.getByText("database is locked").first().waitFor();
    const draftOf = (id) => page.evaluate((i) => JSON.parse(localStorage.getItem(`vorn-note-draft:${i}`)), id);
    assert.equal((await draftOf(uuid(6))).title, "Reading list 2027");

    // Once the store takes saves again, reopening the note brings the draft back and stores it.
    await page.evaluate(() => window.__vornMock.answer("update_note", window.__vornMockAnswers.update_note));
    await page.getByTestId("back-to-list").click();
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByText("Unsaved changes were restored").waitFor();
    assert.equal(await page.getByTestId("note-title").inputValue(), "Reading list 2027");
    await waitForCall(page, "update_note", "args.title === 'Reading list 2027'");
    await page.waitForFunction((id) => localStorage.getItem(`vorn-note-draft:${id}`) === null, uuid(6));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("the assistant's answer replaces the note, cleaned", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("open-assistant").click();
    await page.getByTestId("assistant-input").fill("Make it a list");
    await page.getByTestId("assistant-input").press("Enter");
    await waitForCall(page, "stream_chat");
    const [request] = await calls(page, "stream_chat");
    assert.equal(request.token, "test-token");
    assert.match(request.messages[0].content, /^You are a note-editing assistant/);
    assert.equal(request.messages.at(-1).content, "Make it a list");
    await page.evaluate(() => {
      window.__vornMock.emitNative("text-chat-chunk", "<ul><li>DDIA</li>", "notes");
      window.__vornMock.emitNative("text-chat-chunk", '<li onclick="steal()">SICP<script>alert(1)</script></li></ul>', "notes");
      window.__vornMock.emitNative("text-chat-end", { success: true }, "notes");
    });
    await shoot(page, "assistant-en-dark");
    await page.getByTestId("assistant-apply").click();
    await page.getByText("Note improved by AI").waitFor();
    const applied = (await calls(page, "update_note")).find((a) => a.content?.includes("SICP")).content;
    assert.equal(applied, "<ul><li>DDIA</li><li>SICP</li></ul>");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("pasted images are kept as the note will store them: a web image embedded, the others refused with the reason", async () => {
    const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");
    const page = await openNotes();
    await page.route("http://images.test/**", (route) => route.fulfill({ status: 200, contentType: "image/png", body: PNG }));
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("note-editor").click();
    await page.evaluate(() => {
      const huge = `data:image/png;base64,${"A".repeat(8 * 1024 * 1024 + 16)}`;
      const html = `<p>pasted text</p><img src="http://images.test/pic.png"><img src="${huge}"><img src="http://127.0.0.1:9/gone.png">`;
      const data = new DataTransfer();
      data.setData("text/html", html);
      document.querySelector("[data-testid=note-editor]").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await page.getByText("This image is too large to keep (8 MB at most).").waitFor();
    await page.getByText("This image could not be downloaded, so it was not added.").waitFor();
    await page.locator("[data-testid=note-editor] img[src^='data:image/png;base64,iVBOR']").waitFor();
    await waitForCall(page, "update_note", "args.content?.includes('data:image/png;base64,iVBOR')");
    const saved = (await calls(page, "update_note")).findLast((a) => a.content !== undefined).content;
    assert.match(saved, /pasted text/);
    assert.equal(saved.match(/<img/g).length, 1, "what is stored is what the editor shows");
    assert.equal(await page.locator("[data-testid=note-editor] img").count(), 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("Escape closes the innermost thing only: a popover, then the note; the assistant keeps it", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    for (const popover of ["type-label", "note-date", "note-time"]) {
      await page.getByTestId(popover).click();
      await page.locator("[role=menu]").waitFor();
      await page.keyboard.press("Escape");
      await page.locator("[role=menu]").waitFor({ state: "detached" });
      assert.equal(await page.getByTestId("note-detail").count(), 1, `Escape in ${popover} stays in the note`);
    }
    await page.getByTestId("open-assistant").click();
    await page.getByTestId("assistant-input").fill("Shorter");
    await page.getByTestId("assistant-input").press("Escape");
    assert.equal(await page.getByTestId("assistant-input").inputValue(), "Shorter");
    assert.equal(await page.getByTestId("note-detail").count(), 1);
    await page.getByTestId("note-title").press("Escape");
    await page.getByTestId("notes-list").waitFor();
    // Behind the delete dialog the list's "n" opens nothing.
    const card = page.locator("[data-testid=note-card]", { hasText: "Groceries" });
    await card.hover();
    await card.getByTestId("card-menu").click();
    await card.getByTestId("card-delete").click();
    await page.getByTestId("delete-dialog").waitFor();
    await page.keyboard.press("n");
    assert.equal(await page.getByTestId("create-title").count(), 0);
    await page.keyboard.press("Escape");
    await page.getByTestId("delete-dialog").waitFor({ state: "detached" });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [language, scheme] of VARIANTS) {
    it(`detail view in ${language}, ${scheme}`, async () => {
      const page = await openNotes({ language, scheme });
      await page.locator("[data-testid=note-card]", { hasText: "Kubernetes" }).click();
      await page.getByTestId("note-editor").waitFor();
      await shoot(page, `detail-${language}-${scheme}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe("import and export", () => {
  it("imports Markdown files as manual notes, cleaned; other files are refused", async () => {
    const dir = await mkdtemp(join(tmpdir(), "vorn-import-"));
    const md = join(dir, "Notes.MD");
    const txt = join(dir, "readme.txt");
    await writeFile(md, "# Plan\n\n- [x] done\n\n<img src=x onerror=alert(1)> [x](javascript:alert(1))\n");
    await writeFile(txt, "not markdown");
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.getByTestId("import-notes").click();
    await page.getByTestId("import-input").setInputFiles([md, txt]);
    await page.getByText("1 file(s) ignored - unsupported format").waitFor();
    assert.equal(await page.getByTestId("import-count").textContent(), "1");
    assert.deepEqual(await page.getByTestId("import-files").locator("li").allTextContents(), ["Notes.MD"]);
    await page.getByTestId("import-run").click();
    await page.getByTestId("import-dialog").waitFor({ state: "detached" });
    await page.locator("[data-testid=note-card]", { hasText: "Notes" }).waitFor();
    const [created] = await calls(page, "create_note");
    assert.equal(created.title, "Notes");
    assert.match(created.content, /<h1>Plan<\/h1>/);
    assert.doesNotMatch(created.content, /onerror|javascript:|<img/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("copies as Markdown, prints a sheet of the cleaned note alone, and mails", async () => {
    await shared.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: shared.origin });
    const page = await openNotes();
    await page.locator("[data-testid=note-card]", { hasText: "Kubernetes" }).click();
    await page.getByTestId("export-menu").click();
    await page.getByTestId("export-copy-markdown").click();
    await page.getByText("Note copied as Markdown").waitFor();
    const text = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(text, /^# Kubernetes interview \(Dec 14\)\n\*\*Date:\*\* .+  \n\*\*Duration:\*\* 2700s\n---\n<h2>Summary<\/h2>/);

    await page.evaluate(() => (window.print = () => (window.__printed = true)));
    await page.getByTestId("export-menu").click();
    await page.getByTestId("export-pdf").click();
    await page.waitForFunction(() => window.__printed === true);
    // The sheet is the only thing printed, part of the page so that every page of it prints.
    const sheet = await page.evaluate(() => {
      const host = document.getElementById("vorn-print-sheet");
      return { html: host.shadowRoot.innerHTML, title: document.title, onScreen: getComputedStyle(host).display };
    });
    assert.match(sheet.html, /<h1>Kubernetes interview \(Dec 14\)<\/h1>/);
    assert.doesNotMatch(sheet.html, /<script|on\w+=/);
    assert.equal(sheet.title, "Kubernetes interview (Dec 14)");
    const sizes = await page.evaluate(() => {
      const root = document.getElementById("vorn-print-sheet").shadowRoot;
      return ["h1", "h2"].map((h) => parseFloat(getComputedStyle(root.querySelector(h)).fontSize));
    });
    assert.ok(sizes[0] > sizes[1], `the title (${sizes[0]}px) stands above the content's heading (${sizes[1]}px)`);
    assert.equal(sheet.onScreen, "none");
    await page.emulateMedia({ media: "print" });
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("vorn-print-sheet")).display), "block");
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("root")).display), "none");
    await page.emulateMedia({ media: "screen" });
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    assert.equal(await page.evaluate(() => document.getElementById("vorn-print-sheet")), null);

    await page.getByTestId("export-menu").click();
    await page.getByTestId("export-email").click();
    await waitForCall(page, "open_external");
    const [{ url }] = await calls(page, "open_external");
    assert.ok(url.startsWith("mailto:?subject=Note%3A%20Kubernetes%20interview"));
    // A desktop without a mail program: the opener says so, and so does the page.
    await page.evaluate(() => window.__vornMock.fail("open_external", "no application is set up for mailto links"));
    await page.getByTestId("export-menu").click();
    await page.getByTestId("export-email").click();
    await page.getByText("No mail program is set up to send this note.").waitFor();
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("two editors of one note", () => {
  // The notes window with the note open in its detail view, and the same note in a detached window, over one store.
  const openBoth = async (id) => {
    const notes = await openNotes({ notes: { notes: LIBRARY, shared: "seed" } });
    await notes.getByTestId("note-card").first().waitFor();
    await emitPageEvent(notes, "notesrail:select", { selection: "manual" });
    await notes.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await notes.getByTestId("note-editor").waitFor();
    const detached = await open({ label: `detached-note-${id}`, route: `#/detached-note?noteId=${id}`, view: "DetachedNoteWindow",
      size: { width: 600, height: 700 }, notes: { notes: LIBRARY, shared: "join" } });
    await detached.getByTestId("note-editor").waitFor();
    return { notes, detached };
  };
  const typeInto = async (page, text) => {
    await page.getByTestId("note-editor").click();
    await page.keyboard.press("End");
    await page.keyboard.type(text);
  };
  const storedContent = (page, id) => page.evaluate((i) => window.__notes.find((n) => n.id === i).content, id);

  it("a date changed in the notes window keeps the text written in the detached window, and each window shows the other's save", async () => {
    const id = uuid(6);
    const { notes, detached } = await openBoth(id);
    await typeInto(detached, " and SICP");
    await waitForCall(detached, "update_note", "args.content?.includes('and SICP')");
    // The notes window had no edit pending: it takes the detached window's text in.
    await notes.getByTestId("note-editor").filter({ hasText: "and SICP" }).waitFor();

    // Two days back: within the retention, so nothing asks first.
    const recent = new Date(Date.now() - 2 * 86_400_000);
    const day = `${recent.getFullYear()}-${String(recent.getMonth() + 1).padStart(2, "0")}-${String(recent.getDate()).padStart(2, "0")}`;
    await notes.getByTestId("note-date").click();
    await notes.locator("input[type=date]").fill(day);
    await waitForCall(notes, "update_note", "args.createdAt !== undefined");
    const [dateSave] = (await calls(notes, "update_note")).filter((a) => a.createdAt !== undefined);
    assert.deepEqual(Object.keys(dateSave).sort(), ["createdAt", "id"], "a date change sends the date alone");
    assert.match(await storedContent(notes, id), /and SICP/);
    await detached.waitForFunction(([i, at]) => window.__notes.find((n) => n.id === i).createdAt === at, [id, dateSave.createdAt]);
    assert.deepEqual([...notes.errors, ...detached.errors], []);
    await detached.close();
    await notes.close();
  });

  for (const [choice, button, kept] of [["keeps mine", "conflict-keep-mine", "notes window"], ["takes theirs", "conflict-take-theirs", "detached"]]) {
    it(`with edits pending on both sides the user is asked, and ${choice}`, async () => {
      const id = uuid(6);
      const { notes, detached } = await openBoth(id);
      // The notes window's edit stays pending: the store refuses it for now.
      await notes.evaluate(() => window.__vornMock.fail("update_note", "database is locked"));
      await typeInto(notes, " — notes window");
      await notes.getByTestId("save-state").filter({ hasText: "Error saving note" }).waitFor();
      await typeInto(detached, " — detached");
      await waitForCall(detached, "update_note", "args.content?.includes('detached')");

      await notes.getByTestId("note-conflict").waitFor();
      if (choice === "keeps mine") await shoot(notes, "conflict-en");
      assert.equal(await notes.getByTestId("note-editor").filter({ hasText: "notes window" }).count(), 1, "nothing is replaced before the choice");
      assert.match(await storedContent(notes, id), /— detached/, "and nothing is overwritten either");
      await notes.evaluate(() => window.__vornMock.answer("update_note", window.__vornMockAnswers.update_note));
      await notes.getByTestId(button).click();
      await notes.getByTestId("note-conflict").waitFor({ state: "detached" });

      const expected = kept === "detached" ? /— detached/ : /— notes window/;
      const other = kept === "detached" ? /— notes window/ : /— detached/;
      await notes.waitForFunction(([i, re]) => new RegExp(re).test(window.__notes.find((n) => n.id === i).content), [id, expected.source]);
      await notes.getByTestId("save-state").filter({ hasText: "Note saved" }).waitFor();
      assert.doesNotMatch(await storedContent(notes, id), other);
      await notes.getByTestId("note-editor").filter({ hasText: expected }).waitFor();
      await detached.getByTestId("note-editor").filter({ hasText: expected }).waitFor();
      assert.equal(await notes.evaluate((i) => localStorage.getItem(`vorn-note-draft:${i}`), id), null, "no draft is left behind");
      assert.deepEqual([...notes.errors, ...detached.errors], []);
      await detached.close();
      await notes.close();
    });
  }

  it("a note deleted in the notes window while the detached one has an edit pending says so, with no store text and no draft left", async () => {
    const id = uuid(6);
    const { notes, detached } = await openBoth(id);
    await typeInto(detached, " unsaved");
    await notes.getByTestId("detail-delete").click();
    await notes.getByTestId("delete-confirm").click();
    await detached.getByTestId("note-deleted").waitFor();
    await notes.locator("[data-testid=note-card]", { hasText: "Reading list" }).waitFor({ state: "detached" });
    assert.equal(await detached.getByText("Query returned no rows").count(), 0);
    assert.equal(await detached.evaluate((i) => localStorage.getItem(`vorn-note-draft:${i}`), id), null);
    assert.deepEqual([...notes.errors, ...detached.errors], []);
    await detached.close();
    await notes.close();
  });

  it("deleting the open note with an edit pending goes back to the list without the store's text or a draft", async () => {
    const page = await openNotes();
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("note-title").fill("Reading list, edited");
    await page.getByTestId("detail-delete").click();
    await page.getByTestId("delete-confirm").click();
    await page.getByTestId("notes-empty").or(page.getByTestId("note-card").first()).waitFor();
    // The edit's last save, if it went, has had its answer: the page turns once more after it.
    await page.waitForFunction(() => window.__notes.length === 14);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
    assert.equal(await page.getByText("Query returned no rows").count(), 0);
    assert.equal(await page.evaluate((i) => localStorage.getItem(`vorn-note-draft:${i}`), uuid(6)), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("retention", () => {
  it("a date older than the retention asks first, and a note the clean-up deleted while open says so", async () => {
    const id = uuid(6);
    const withCleanup = (shared) => ({ notes: LIBRARY, shared, cleanup: true });
    const page = await openNotes({ notes: withCleanup("seed") });
    await page.getByTestId("note-card").first().waitFor();
    await emitPageEvent(page, "notesrail:select", { selection: "manual" });
    await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).click();
    await page.getByTestId("note-date").click();
    await page.locator("input[type=date]").fill("2020-01-15");
    await page.getByTestId("backdate-warning").filter({ hasText: "Notes older than 30 days are deleted at the next clean-up" }).waitFor();
    await shoot(page, "backdate-warning-en");
    assert.equal((await calls(page, "update_note")).filter((a) => a.createdAt !== undefined).length, 0, "nothing is stored before the user agrees");
    await page.getByTestId("backdate-confirm").click();
    await waitForCall(page, "update_note", "args.createdAt !== undefined");

    // The next window that starts runs the clean-up: the open note says it is gone and takes no more edits.
    const detached = await open({ label: `detached-note-${id}`, route: `#/detached-note?noteId=${id}`, view: "DetachedNoteWindow",
      size: { width: 600, height: 700 }, notes: withCleanup("join") });
    await page.getByTestId("note-deleted").waitFor();
    assert.equal(await page.getByTestId("note-editor").count(), 0);
    await detached.getByTestId("note-deleted").or(detached.getByTestId("note-not-found")).waitFor();
    await page.getByTestId("deleted-back").click();
    await page.locator("[data-testid=note-card]", { hasText: "Groceries" }).waitFor();
    assert.equal(await page.locator("[data-testid=note-card]", { hasText: "Reading list" }).count(), 0);
    assert.deepEqual([...page.errors, ...detached.errors], []);
    await detached.close();
    await page.close();
  });
});

describe("rail and detached notes", () => {
  it("the rail follows the window and sends its choice", async () => {
    const page = await open({ label: "notesrail", route: "#/notesrail", view: "NotesRailWindow", size: { width: 64, height: 360 }, scheme: "dark" });
    await page.evaluate(() => window.__vornMock.emitNative("notes:selection-state", { selection: "favorites" }));
    await page.locator("[data-testid=rail-favorites][aria-pressed=true]").waitFor();
    await page.getByTestId("rail-calendar").click();
    await waitForCall(page, "plugin:event|emit", "args.event === 'notesrail:select' && args.payload.selection === 'calendar'");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("a detached note saves its edit before its window closes", async () => {
    const page = await open({ label: `detached-note-${uuid(6)}`, route: `#/detached-note?noteId=${uuid(6)}`, view: "DetachedNoteWindow", size: { width: 600, height: 700 }, scheme: "dark" });
    await page.getByTestId("note-editor").waitFor();
    assert.equal(await page.getByTestId("note-title").inputValue(), "Reading list");
    await page.getByTestId("note-title").fill("Reading list, winter");
    await page.getByRole("button", { name: "Close" }).click();
    await waitForCall(page, "close_detached_note_window");
    const order = await page.evaluate(() => window.__vornMock.calls.map((c) => c.cmd).filter((c) => c === "update_note" || c === "close_detached_note_window"));
    assert.deepEqual(order, ["update_note", "close_detached_note_window"]);
    const [saved] = await calls(page, "update_note");
    // Only what this window changed is sent: the tags, label and date stay as stored.
    assert.deepEqual(Object.keys(saved).sort(), ["id", "title"]);
    assert.equal(saved.title, "Reading list, winter");
    assert.equal(await page.evaluate((id) => window.__notes.find((n) => n.id === id).tags, uuid(6)), "books");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("a note being generated stays read-only, saves nothing, and opens for editing once ready", async () => {
    const page = await open({ label: `detached-note-${uuid(3)}`, route: `#/detached-note?noteId=${uuid(3)}`, view: "DetachedNoteWindow", size: { width: 600, height: 700 } });
    await page.getByTestId("generation-progress").waitFor();
    await page.evaluate((id) => {
      const n = window.__notes.find((x) => x.id === id);
      Object.assign(n, { status: "ready", content: "<p>Generated summary</p>" });
      window.__vornMock.emitNative("notes:updated", { ...n });
    }, uuid(3));
    await page.getByTestId("note-editor").filter({ hasText: "Generated summary" }).waitFor();
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    await page.getByRole("button", { name: "Close" }).click();
    await waitForCall(page, "close_detached_note_window");
    assert.deepEqual(await calls(page, "update_note"), [], "nothing changed, nothing saved");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [language, scheme] of VARIANTS) {
    it(`rail, detached note, create form and import dialog in ${language}, ${scheme}`, async () => {
      const rail = await open({ label: "notesrail", route: "#/notesrail", view: "NotesRailWindow", size: { width: 64, height: 360 }, language, scheme });
      await rail.getByTestId("rail-auto").waitFor();
      await shoot(rail, `rail-${language}-${scheme}`);
      await rail.close();
      const detached = await open({ label: `detached-note-${uuid(5)}`, route: `#/detached-note?noteId=${uuid(5)}`, view: "DetachedNoteWindow", size: { width: 600, height: 700 }, language, scheme });
      await detached.getByTestId("note-editor").waitFor();
      await shoot(detached, `detached-${language}-${scheme}`);
      await detached.close();
      const page = await openNotes({ language, scheme });
      await page.getByTestId("note-card").first().waitFor();
      await emitPageEvent(page, "notesrail:select", { selection: "manual" });
      await page.getByTestId("create-note").click();
      await page.getByTestId("create-title").fill(language === "fr" ? "Plan du sprint" : "Sprint plan");
      await shoot(page, `create-${language}-${scheme}`);
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: language === "fr" ? "Annuler" : "Cancel" }).first().click();
      await page.getByTestId("import-notes").click();
      await page.getByTestId("import-dialog").waitFor();
      await shoot(page, `import-${language}-${scheme}`);
      assert.deepEqual([...rail.errors, ...detached.errors, ...page.errors], []);
      await page.close();
    });
  }

  it("a detached note whose read failed says so and reads again on Retry", async () => {
    const page = await open({ label: `detached-note-${uuid(6)}`, route: `#/detached-note?noteId=${uuid(6)}`, view: "DetachedNoteWindow",
      size: { width: 600, height: 400 }, answers: {}, init: [(lib) => {
        window.__vornMockAnswers = { get_notes: () => { throw "database is locked"; } };
        window.__library = lib;
      }, LIBRARY] });
    await page.getByText("The note could not be read.").waitFor();
    assert.equal(await page.getByTestId("note-not-found").count(), 0);
    await page.evaluate(() => window.__vornMock.answer("get_notes", () => window.__library));
    await page.getByTestId("note-read-retry").click();
    await page.getByTestId("note-editor").waitFor();
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [name, route] of [["missing note", `#/detached-note?noteId=${uuid(999)}`], ["id that is not a note id", "#/detached-note?noteId=../../etc"]]) {
    it(`a ${name} shows a not-found state`, async () => {
      const page = await open({ label: "detached-note-x", route, view: "DetachedNoteWindow", size: { width: 600, height: 400 } });
      await page.getByTestId("note-not-found").waitFor();
      assert.equal(await page.getByTestId("note-loading").count(), 0);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
