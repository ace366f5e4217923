import { describe, expect, it } from "vitest";
import { parseRoute } from "./routes";

describe("parseRoute", () => {
  it.each([
    ["", { name: "main" }],
    ["#/", { name: "main" }],
    ["#/listen", { name: "listen" }],
    ["#listen", { name: "listen" }],
    ["#/listenrail", { name: "listenrail" }],
    ["#/inputhistory", { name: "inputhistory" }],
    ["#/detached-note?noteId=abc", { name: "detached-note", noteId: "abc" }],
    ["#/detached-note?x=1&noteId=a%20b", { name: "detached-note", noteId: "a b" }],
    ["#detached-note", { name: "detached-note", noteId: null }],
    ["#/detached-note?noteId=", { name: "detached-note", noteId: null }],
    ["#/foo", { name: "main" }],
    ["#/listen/", { name: "main" }],
    ["#/LISTEN", { name: "main" }],
  ])("%s is %j", (hash, route) => {
    expect(parseRoute(hash)).toEqual(route);
  });
});
