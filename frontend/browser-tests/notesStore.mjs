// A scripted notes store for browser tests: answers the note commands as the native side does, and sends
// its note events to every page of the origin. Given { notes, shared: "seed" | "join" }, pages share one
// store, as windows of the app share notes.db: "seed" makes it, "join" starts from it.
// With { cleanup: true } the store also runs the pages' clean-up of old notes, as the native side does.
export function installNotesStore(initial) {
  const SHARED = "vorn-test-shared-notes";
  const shared = Array.isArray(initial) ? null : initial.shared;
  let notes = (Array.isArray(initial) ? initial : initial.notes).map((n) => ({ ...n }));
  if (shared === "seed") localStorage.setItem(SHARED, JSON.stringify(notes));
  if (shared === "join") notes = JSON.parse(localStorage.getItem(SHARED));
  // One store, as one notes.db: the "seed" page answers the note commands of the "join" pages over a
  // channel, and each change travels with its event, so a page hearing the event sees the store after it.
  const channel = shared ? new BroadcastChannel(SHARED) : null;
  const load = () => notes;
  const change = (fn) => fn(notes);
  const dispatchHere = (event, payload) => window.__vornDispatch?.({ event, payload, target: null });
  channel?.addEventListener("message", ({ data }) => {
    if (data.event === undefined) return;
    notes = data.notes;
    dispatchHere(data.event, data.payload);
  });
  const emit = (event, payload) => {
    if (!channel) return window.__vornMock?.emitNative(event, payload);
    localStorage.setItem(SHARED, JSON.stringify(notes));
    channel.postMessage({ notes, event, payload });
    dispatchHere(event, payload);
  };
  const record = (n) => ({
    id: crypto.randomUUID(), title: "", content: "", tags: null, noteType: "manual", status: "ready", transcript: null,
    duration: null, createdAt: Date.now(), updatedAt: 0, favorite: false, archived: false, color: null, typeLabel: null, ...n,
  });
  Object.defineProperty(window, "__notes", { get: load });
  // Pages of one test file share their origin's storage: each starts without the drafts of the last.
  if (shared !== "join") for (const key of Object.keys(localStorage)) if (key.startsWith("vorn-note-draft:")) localStorage.removeItem(key);
  window.__vornMockAnswers = {
    ...(window.__vornMockAnswers ?? {}),
    get_notes: () => [...load()].sort((a, b) => b.createdAt - a.createdAt).map((n) => ({ ...n })),
    create_note: (a) => {
      const note = record({ title: a.title, content: a.content, tags: a.tags ?? null, noteType: a.noteType, status: a.status });
      change((notes) => notes.push(note));
      emit("notes:created", { ...note });
      return { ...note };
    },
    update_note: (a) => {
      const note = change((notes) => {
        const found = notes.find((n) => n.id === a.id);
        if (!found) throw "Query returned no rows";
        for (const [key, value] of Object.entries(a)) if (key !== "id") found[key] = key === "color" && value === "" ? null : value;
        found.updatedAt = Date.now();
        return { ...found };
      });
      emit("notes:updated", { ...note });
      return { ...note };
    },
    // A test may hold deletions to see the note leave before the store answers.
    delete_note: async (a) => {
      if (window.__holdDeletes) await new Promise((resolve) => (window.__releaseDeletes = resolve));
      change((notes) => {
        const at = notes.findIndex((n) => n.id === a.id);
        if (at >= 0) notes.splice(at, 1);
      });
      emit("notes:deleted", { id: a.id });
      return null;
    },
    get_auth_state: { isAuthenticated: true, token: "test-token" },
    ...(initial.cleanup ? {
      cleanup_old_notes: ({ autoDeleteDays }) => {
        const cutoff = Date.now() - autoDeleteDays * 86_400_000;
        const count = change((notes) => {
          const old = notes.filter((n) => n.createdAt < cutoff).length;
          notes.splice(0, notes.length, ...notes.filter((n) => n.createdAt >= cutoff));
          return old;
        });
        emit("notes:cleanup", { count });
        return count;
      },
    } : {}),
  };
  const answers = window.__vornMockAnswers;
  const COMMANDS = ["get_notes", "create_note", "update_note", "delete_note", "cleanup_old_notes"].filter((c) => answers[c]);
  if (shared === "seed") {
    channel.addEventListener("message", async ({ data }) => {
      if (data.call === undefined) return;
      try {
        channel.postMessage({ reply: data.call, result: await answers[data.cmd](data.args) });
      } catch (error) {
        channel.postMessage({ reply: data.call, error: String(error) });
      }
    });
  } else if (shared === "join") {
    const waiting = new Map();
    channel.addEventListener("message", ({ data }) => {
      const call = waiting.get(data.reply);
      if (!call) return;
      waiting.delete(data.reply);
      if ("error" in data) call.reject(data.error);
      else call.resolve(data.result);
    });
    for (const cmd of COMMANDS) {
      answers[cmd] = (args) => new Promise((resolve, reject) => {
        const call = crypto.randomUUID();
        waiting.set(call, { resolve, reject });
        channel.postMessage({ call, cmd, args });
      });
    }
  }
}
