import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import fr from "../../../i18n/packs/fr";
import { loadLanguagePack, type TextTree } from "../../../i18n/translate";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import { ToastProvider } from "../../ui/toast/ToastProvider";
import { ContextPanel } from "./ContextPanel";

const mock: MockTransport = createMockTransport("listenrail");
const PNG = "data:image/png;base64,iVBORw0KGgo=";
const CV = { fileName: "CV.pdf", updatedAt: 1, thumbnail: PNG };
const SPEC = { id: 1, fileName: "Job posting.docx", updatedAt: 2, thumbnail: null };
const NOTES = { id: 2, fileName: "Team notes.pdf", updatedAt: 3, thumbnail: PNG };

const calls = (cmd: string) => mock.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
const settle = () => act(async () => {
  for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
});
const chipNames = () => screen.queryAllByTestId("context-attachment").map((li) => li.textContent);
// A native answer the test releases when it wants to.
function held<T>() {
  let release!: (value: T) => void;
  const promise = new Promise<T>((ok) => (release = ok));
  return { promise, release };
}

let stored: { resume: unknown; attachments: unknown[] };
beforeEach(async () => {
  localStorage.clear();
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  mock.calls.length = 0;
  stored = { resume: null, attachments: [SPEC] };
  mock.answer("get_listen_context", null);
  mock.answer("get_resume_status", () => stored.resume);
  mock.answer("get_context_attachments", () => stored.attachments);
  mock.answer("get_resume_context", () => `text of ${stored.attachments.length} documents`);
  mock.answer("plugin:dialog|open", "/home/u/picked.pdf");
  setTransport(mock);
});
afterEach(cleanup);

async function mount() {
  render(<ToastProvider><ContextPanel /></ToastProvider>);
  await settle();
}

describe("the context panel's documents", () => {
  it.each([
    ["no CV stored", null, "false", "Upload resume"],
    ["a CV stored", CV, "true", "Replace"],
  ])("with %s the CV button reads as such", async (_, resume, pressed, tooltip) => {
    stored.resume = resume;
    await mount();
    const cv = screen.getByTestId("context-cv");
    expect(cv.getAttribute("aria-pressed")).toBe(pressed);
    expect(cv.getAttribute("title")).toBe(tooltip);
    expect(cv.textContent).toBe("CV");
    expect(within(cv).queryAllByTestId("document-thumbnail").length).toBe(resume ? 1 : 0);
  });

  it("asks a dialog titled in the interface language for the CV, uploads what it returned, then reloads the document text", async () => {
    mock.answer("upload_resume", () => ((stored.resume = CV), CV));
    await mount();
    const before = calls("get_resume_context").length;
    fireEvent.click(screen.getByTestId("context-cv"));
    await settle();
    expect(calls("plugin:dialog|open")).toEqual([
      { options: { title: "Choose your CV", multiple: false, filters: [{ name: "Resume or context document", extensions: ["pdf", "docx"] }] } },
    ]);
    expect(calls("upload_resume")).toEqual([{ filePath: "/home/u/picked.pdf" }]);
    expect(screen.getByTestId("context-cv").getAttribute("aria-pressed")).toBe("true");
    expect(calls("get_resume_context").length).toBe(before + 1);
  });

  it("a cancelled dialog uploads nothing", async () => {
    mock.answer("plugin:dialog|open", null);
    await mount();
    fireEvent.click(screen.getByTestId("context-cv"));
    fireEvent.click(screen.getByTestId("context-add-attachment"));
    await settle();
    expect([...calls("upload_resume"), ...calls("upload_context_attachment")]).toEqual([]);
  });

  it("adds a context document: both upload buttons wait for it, then the chips and the text reload", async () => {
    const upload = held<unknown>();
    mock.answer("upload_context_attachment", () => upload.promise);
    await mount();
    expect(chipNames()).toEqual(["Job posting.docx"]);
    fireEvent.click(screen.getByTestId("context-add-attachment"));
    await settle();
    expect(screen.getByTestId("context-add-attachment")).toHaveProperty("disabled", true);
    expect(screen.getByTestId("context-cv")).toHaveProperty("disabled", true);
    fireEvent.click(screen.getByTestId("context-cv"));  // ignored while the other upload runs
    stored.attachments = [SPEC, NOTES];
    upload.release(NOTES);
    await settle();
    expect(calls("upload_context_attachment")).toEqual([{ filePath: "/home/u/picked.pdf" }]);
    expect(calls("upload_resume")).toEqual([]);
    expect(chipNames()).toEqual(["Job posting.docx", "Team notes.pdf"]);
    expect(screen.getByTestId("context-add-attachment")).toHaveProperty("disabled", false);
    expect(screen.getAllByTestId("context-attachment")[1]!.querySelector("img")?.getAttribute("src")).toBe(PNG);
  });

  it("an upload failure shows the import message as an error toast", async () => {
    mock.fail("upload_context_attachment", "This document has no text that could be read.");
    await mount();
    fireEvent.click(screen.getByTestId("context-add-attachment"));
    await settle();
    expect(screen.getByTestId("toast").textContent).toContain("This document has no text that could be read.");
    expect(screen.getByTestId("context-add-attachment")).toHaveProperty("disabled", false);
  });

  it("removing a chip clears that document and reloads the text; a failed removal keeps it", async () => {
    stored.attachments = [SPEC, NOTES];
    mock.answer("clear_context_attachment", ({ attachmentId }: { attachmentId?: unknown }) => {
      stored.attachments = stored.attachments.filter((a) => (a as { id: number }).id !== attachmentId);
      return null;
    });
    await mount();
    const before = calls("get_resume_context").length;
    fireEvent.click(within(screen.getAllByTestId("context-attachment")[0]!).getByRole("button", { name: "Remove" }));
    await settle();
    expect(calls("clear_context_attachment")).toEqual([{ attachmentId: 1 }]);
    expect(chipNames()).toEqual(["Team notes.pdf"]);
    expect(calls("get_resume_context").length).toBe(before + 1);

    mock.fail("clear_context_attachment", "database is locked");
    fireEvent.click(within(screen.getByTestId("context-attachment")).getByRole("button", { name: "Remove" }));
    await settle();
    expect(chipNames()).toEqual(["Team notes.pdf"]);
    expect(screen.queryByTestId("toast")).toBeNull();
  });

  it("sending a chat message empties the chip row; the documents stay stored", async () => {
    mock.answer("get_auth_state", { isAuthenticated: true, token: "tok" });
    await mount();
    const input = screen.getByPlaceholderText("Let's prepare for this interview or meeting together…");
    fireEvent.change(input, { target: { value: "A backend interview" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await settle();
    expect(chipNames()).toEqual([]);
    expect(calls("clear_context_attachment")).toEqual([]);
    const [request] = calls("stream_chat") as { messages: { role: string; content: string }[] }[];
    expect(request!.messages[0]!.content).toContain("ATTACHED DOCUMENT CONTENT:\ntext of 1 documents");
  });

  it("the chat's welcome follows a change of language, in the view and in what is sent", async () => {
    mock.answer("get_auth_state", { isAuthenticated: true, token: "tok" });
    await mount();
    const welcome = () => within(screen.getByTestId("setup-messages")).getAllByRole("listitem")[0]!.textContent;
    expect(welcome()).toBe("Share anything that could help me prepare you for this interview. I’ll ask only if something important is missing.");
    act(() => settingsStore.setState({ appLanguage: "fr" }));
    const french = (fr.listen!.context as TextTree).chat_welcome;
    expect(welcome()).toBe(french);
    const input = screen.getByPlaceholderText((fr.listen!.context as TextTree).setup_placeholder as string);
    fireEvent.change(input, { target: { value: "Un entretien backend" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await settle();
    const [request] = calls("stream_chat") as { messages: { role: string; content: string }[] }[];
    expect(request!.messages.slice(1)).toEqual([{ role: "assistant", content: french }, { role: "user", content: "Un entretien backend" }]);
  });

  it("an Enter that confirms an input method's character sends nothing; the next Enter sends", async () => {
    mock.answer("get_auth_state", { isAuthenticated: true, token: "tok" });
    await mount();
    const input = screen.getByPlaceholderText("Let's prepare for this interview or meeting together…");
    fireEvent.change(input, { target: { value: "面接の準備" } });
    fireEvent.keyDown(input, { key: "Enter", isComposing: true });
    fireEvent.keyDown(input, { key: "Enter", keyCode: 229 });
    await settle();
    expect(calls("stream_chat")).toEqual([]);
    fireEvent.keyDown(input, { key: "Enter" });
    await settle();
    expect(calls("stream_chat")).toHaveLength(1);
  });

  it("keeps a LinkedIn address only as a chip, which forgets it when pressed", async () => {
    await mount();
    fireEvent.click(screen.getByRole("button", { name: "LinkedIn" }));
    const field = screen.getByPlaceholderText("https://www.linkedin.com/in/your-name");
    const save = screen.getByRole("button", { name: "Save" });
    fireEvent.change(field, { target: { value: "   " } });
    expect(save).toHaveProperty("disabled", true);
    fireEvent.change(field, { target: { value: "  https://www.linkedin.com/in/ada  " } });
    fireEvent.click(save);
    const chip = screen.getByTestId("context-linkedin-chip");
    expect(chip.getAttribute("title")).toBe("https://www.linkedin.com/in/ada");
    expect(screen.queryByPlaceholderText("https://www.linkedin.com/in/your-name")).toBeNull();
    fireEvent.click(chip);
    expect(screen.queryByTestId("context-linkedin-chip")).toBeNull();
  });
});
