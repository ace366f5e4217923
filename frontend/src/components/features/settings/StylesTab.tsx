import { ThemeEditor } from "./ThemeEditor";

// The panel's header already names the tab; the editor is the whole of it.
export function StylesTab() {
  return (
    <div className="flex flex-col gap-3" data-testid="styles-tab">
      <ThemeEditor />
    </div>
  );
}
