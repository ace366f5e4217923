import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { setTransport } from "../bridge";
import { NATIVE_COMMANDS } from "../commandNames";
import { resetMicrophoneMemo } from "../microphone";
import { appApi } from "./appApi";
import { authApi } from "./authApi";
import { captureApi, chatApi } from "./chatApi";
import { conversationsApi } from "./conversationsApi";
import { dockApi, hudDragApi, notchApi } from "./dockApi";
import { notesApi } from "./notesApi";
import { permissionsApi } from "./permissionsApi";
import { realtimeApi } from "./realtimeApi";
import { resumeApi } from "./resumeApi";
import { settingsApi } from "./settingsApi";
import { updateApi } from "./updateApi";
import { windowApi } from "./windowApi";

const FAMILIES = {
  appApi, authApi, captureApi, chatApi, conversationsApi, dockApi, hudDragApi, notchApi, notesApi,
  permissionsApi, realtimeApi, resumeApi, settingsApi, updateApi, windowApi,
};

function nativeTable(): string[] {
  // Tests run from frontend/; the native table lives beside it.
  const path = resolve(process.cwd(), "../src/lib/command_table.cpp");
  const source = readFileSync(path, "utf8");
  const body = source.slice(source.indexOf("kCommandTable"), source.indexOf("}};"));
  return [...body.matchAll(/\{"([a-z_]+)",\s*[SMPD]\}/g)].map((m) => m[1]!);
}

const calls: { cmd: string; args: Record<string, unknown> }[] = [];

beforeAll(async () => {
  setTransport({
    invoke: async <T,>(cmd: string, args: Record<string, unknown>) => {
      calls.push({ cmd, args });
      return (cmd === "plugin:dialog|open" ? "/tmp/cv.pdf" : null) as T;
    },
  });
  resetMicrophoneMemo();
  for (const family of Object.values(FAMILIES)) {
    for (const method of Object.values(family)) await (method as (...a: unknown[]) => unknown)("a", "b", "c", "d");
  }
});

describe("command wrappers", () => {
  it("cover exactly the native dispatcher's commands", () => {
    const native = nativeTable();
    expect(native.length).toBe(111);
    expect([...NATIVE_COMMANDS].sort()).toEqual([...native].sort());
    const wrapped = new Set(calls.map((c) => c.cmd).filter((c) => !c.startsWith("plugin:")));
    expect([...wrapped].sort()).toEqual([...native].sort());
  });

  it.each([
    ["cleanup_old_notes", ["autoDeleteDays"]],
    ["cleanup_old_conversations", ["olderThanDays"]],
    ["get_conversations", ["conversationType"]],
    ["send_audio_chunk", ["audioBase64"]],
    ["clear_context_attachment", ["attachmentId"]],
    ["open_detached_note_window", ["noteId", "title", "width", "height"]],
    ["register_app_shortcut", ["shortcutType", "accelerator"]],
    ["dock_drag_start", ["window", "mouseX", "mouseY"]],
    ["stream_vision_chat", ["prompt", "imageData", "token", "maxTokens"]],
    ["upload_resume", ["filePath"]],
    ["open_hub_brightness_window", ["contentCenterY"]],
  ])("%s sends the keys %j", (cmd, keys) => {
    const call = calls.find((c) => c.cmd === cmd);
    expect(Object.keys(call!.args)).toEqual(keys);
  });

  it("asks the dialog for one document with the document filter, under the title it is given", () => {
    const dialog = calls.find((c) => c.cmd === "plugin:dialog|open");
    expect(dialog!.args).toEqual({
      options: { title: "a", multiple: false, filters: [{ name: "Resume or context document", extensions: ["pdf", "docx"] }] },
    });
  });
});
