/** The tour's seven steps, in order; the analytics events carry these identifiers. */
export const TUTORIAL_STEPS = ["welcome", "listen", "vision-live", "ask-live", "notes-automatic", "notes-manual", "ready"] as const;
export type TutorialStepId = (typeof TUTORIAL_STEPS)[number];
