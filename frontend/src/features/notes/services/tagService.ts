import { logger } from "../../../lib/logger";
import { byLastUsed, findTag, newTag, searchTagList, tagNameProblem, toTags, type NoteTag } from "../model/tags";
import { readItem, STORAGE_KEYS, writeItem } from "../../../lib/storage";

function load(): NoteTag[] {
  const raw = readItem(STORAGE_KEYS.tags);
  if (raw === null) return [];
  try {
    return toTags(JSON.parse(raw));
  } catch (error) {
    logger.error("❌ Failed to load tags:", { error });
    return [];
  }
}

function save(tags: NoteTag[]): void {
  const failure = writeItem(STORAGE_KEYS.tags, JSON.stringify(tags));
  if (failure === null) return;
  logger.error("❌ Failed to save tags:", { error: failure });
  throw new Error(failure);
}

const notFound = (id: string) => new Error(`Tag with id ${id} not found`);

/** The tag list every window of the page shares, in web storage; each operation reads and writes it whole. */
export const tagService = {
  getAllTags: (): NoteTag[] => byLastUsed(load()),
  createTag(name: string, color?: string): NoteTag {
    const problem = tagNameProblem(name);
    if (problem) throw new Error(problem === "comma" ? "A tag name cannot contain a comma" : "A tag name cannot be empty");
    const tags = load();
    const existing = findTag(tags, name);
    if (existing) return existing;
    const tag = newTag(name, Date.now(), color);
    save([...tags, tag]);
    return tag;
  },
  deleteTag(id: string): void {
    const tags = load();
    const kept = tags.filter((t) => t.id !== id);
    if (kept.length === tags.length) throw notFound(id);
    save(kept);
  },
  incrementTagUsage(name: string): void {
    const tags = load();
    const tag = findTag(tags, name);
    if (!tag) {
      tagService.createTag(name);
      return;
    }
    save(tags.map((t) => (t === tag ? { ...t, count: t.count + 1, lastUsed: Date.now() } : t)));
  },
  searchTags: (text: string): NoteTag[] => searchTagList(load(), text),
};
