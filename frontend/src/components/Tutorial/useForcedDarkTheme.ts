import { useEffect } from "react";
import { useThemeStore } from "../../stores/themeStore";
import { builtIn } from "../../stores/themes";

/**
 * Paints the dark theme for as long as the tour is shown, without touching the stored choice: a quit in
 * the middle of the tour leaves the user's own theme in place, and leaving the tour repaints it.
 */
export function useForcedDarkTheme(): void {
  useEffect(() => {
    useThemeStore.getState().setOverride(builtIn("dark")!);
    return () => useThemeStore.getState().setOverride(null);
  }, []);
}
