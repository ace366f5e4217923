import { describe, expect, it } from "vitest";
import { detachedNoteId, parseRoute } from "./route";

const flagOf = (hash: string) => {
  const flags = parseRoute(hash);
  return Object.entries(flags).filter(([k, v]) => k.startsWith("is") && v === true).map(([k]) => k);
};

describe("parseRoute", () => {
  it.each([
    ["", ["isMainWindow"]],
    ["#/", ["isMainWindow"]],
    ["#/listen", ["isListenWindow"]],
    ["#listen", ["isListenWindow"]],
    ["#/listenrail", ["isListenRailWindow"]],
    ["#/listentranscript", ["isListenTranscriptWindow"]],
    ["#/detached-note?noteId=abc", ["isDetachedNoteWindow"]],
    ["#detached-note", ["isDetachedNoteWindow"]],
    ["#/foo", []],
    ["#/listen/", []],
    ["#/LISTEN", []],
  ])("%s sets %j", (hash, expected) => {
    expect(flagOf(hash)).toEqual(expected);
  });

  it.each([
    ["#listen", "listen", "#/listen"],
    ["#/notes", "/notes", "#/notes"],
    ["", "", "#/"],
  ])("%s has route %s and location %s", (hash, route, location) => {
    expect(parseRoute(hash)).toMatchObject({ route, windowLocation: location });
  });

  it.each([
    ["/detached-note?noteId=abc", "abc"],
    ["/detached-note?x=1&noteId=a%20b", "a b"],
    ["/detached-note", null],
    ["/detached-note?noteId=", null],
  ])("note id of %s is %s", (route, id) => {
    expect(detachedNoteId(route)).toBe(id);
  });
});

