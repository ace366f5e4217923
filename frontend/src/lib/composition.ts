import type { KeyboardEvent } from "react";

/** An input method is composing a character (Japanese, Chinese…): its Enter confirms the character, it sends nothing. */
export const isComposing = (e: KeyboardEvent<HTMLElement>): boolean => e.nativeEvent.isComposing || e.keyCode === 229;
