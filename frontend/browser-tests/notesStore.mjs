// A scripted notes store for browser tests: answers the note commands as the native side does, and sends
// its note events to every page of the origin.
export function installNotesStore(initial) {
  const notes = initial.map((n) => ({ ...n }));
  const emit = (event, payload) => window.__vornMock?.emitNative(event, payload);
  const record = (n) => ({
    id: crypto.randomUUID(), title: "", content: "", tags: null, noteType: "manual", status: "ready", transcript: null,
    duration: null, createdAt: Date.now(), updatedAt: 0, favorite: false, archived: false, color: null, typeLabel: null, ...n,
  });
  window.__notes = notes;
  // Pages of one test file share their origin's storage: each starts without the drafts of the last.
  for (const key of Object.keys(localStorage)) if (key.startsWith("vorn-note-draft:")) localStorage.removeItem(key);
  window.__vornMockAnswers = {
    ...(window.__vornMockAnswers ?? {}),
    get_notes: () => [...notes].sort((a, b) => b.createdAt - a.createdAt).map((n) => ({ ...n })),
    create_note: (a) => {
      const note = record({ title: a.title, content: a.content, tags: a.tags ?? null, noteType: a.noteType, status: a.status });
      notes.push(note);
      emit("notes:created", { ...note });
      return { ...note };
    },
    update_note: (a) => {
      const note = notes.find((n) => n.id === a.id);
      if (!note) throw "Query returned no rows";
      for (const [key, value] of Object.entries(a)) if (key !== "id") note[key] = key === "color" && value === "" ? null : value;
      note.updatedAt = Date.now();
      emit("notes:updated", { ...note });
      return { ...note };
    },
    // A test may hold deletions to see the note leave before the store answers.
    delete_note: async (a) => {
      if (window.__holdDeletes) await new Promise((resolve) => (window.__releaseDeletes = resolve));
      const at = notes.findIndex((n) => n.id === a.id);
      if (at >= 0) notes.splice(at, 1);
      emit("notes:deleted", { id: a.id });
      return null;
    },
    get_auth_state: { isAuthenticated: true, token: "test-token" },
  };
}
