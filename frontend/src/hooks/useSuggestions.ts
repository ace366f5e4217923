import { useCallback, useState } from "react";
import type { Suggestion } from "../lib/suggestions";
import { logger } from "../lib/logger";

const NONE: Suggestion[] = [];

/**
 * Suggested questions. The live session answers promoted questions itself, so nothing produces
 * suggestions and picking one has no effect beyond the log line.
 */
export function useSuggestions() {
  const [hoveredId, setHoveredId] = useState<string | null>(null);
  const handleSuggestionClick = useCallback((_suggestion: Suggestion) => {
    logger.info("💬 Manual suggestion answer is disabled in Listen realtime mode");
  }, []);
  return { suggestions: NONE, isAnswering: false, isReadingMode: false, hoveredId, setHoveredId, handleSuggestionClick };
}
