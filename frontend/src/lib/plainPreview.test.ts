import { describe, expect, it } from "vitest";
import { plainPreview } from "./plainPreview";

describe("plain previews of Markdown", () => {
  it.each([
    ["Set **restartPolicy** to `Always`", "Set restartPolicy to Always"],
    ["## Steps\n- First *step*\n2. Second", "Steps First step Second"],
    ["See [the docs](https://example.com) and ![chart](x.png)", "See the docs and chart"],
    ["Code:\n```ts\nconst a = 1;\n```\nDone", "Code: Done"],
    ["> quoted __text__ and snake_case_name", "quoted text and snake_case_name"],
  ])("%j", (markdown, plain) => expect(plainPreview(markdown)).toBe(plain));
});
