/** The model choices of Ask and Vision and how a choice becomes a provider and a model. */

export type ModelChoice = "gpt" | "claude-fast" | "claude-advanced";
export type ModelContext = "text" | "vision-response";
export type Provider = "openai" | "anthropic";
export type ResolvedModel = { provider: Provider; model?: string };

export const MODEL_CHOICES: readonly { choice: ModelChoice; label: string; detail: string | null; model?: string }[] = [
  { choice: "gpt", label: "GPT", detail: null },
  { choice: "claude-fast", label: "Claude Fast", detail: "Haiku 4.5", model: "claude-haiku-4-5-20251001" },
  { choice: "claude-advanced", label: "Claude Advanced", detail: "Sonnet 5", model: "claude-sonnet-5" },
];

export const TEXT_MODELS: readonly { id: string; label: string }[] = [
  { id: "gpt-5.6", label: "GPT-5.6" },
  { id: "gpt-5.4-mini", label: "GPT-5.4 mini" },
  { id: "gpt-4o-mini", label: "GPT-4o mini" },
];
const MODEL_LABELS: Record<string, string> = { "gpt-5.6": "GPT-5.6", "gpt-5.4-mini": "GPT-5.4 mini", "gpt-4o": "GPT-4o", "gpt-4o-mini": "GPT-4o mini" };

export const asModelChoice = (value: unknown): ModelChoice =>
  value === "claude-fast" || value === "claude-advanced" ? value : "gpt";

/** The label of a text model, or "GPT" when none is selected or it is unknown. */
export const textModelLabel = (model: string | undefined) => (model && MODEL_LABELS[model]) || "GPT";

/** `selected` is the model selected for the context (the page-global map first, then the settings store). */
export function resolveModel(choice: ModelChoice, selected: string | undefined): ResolvedModel {
  const fixed = MODEL_CHOICES.find((c) => c.choice === choice)?.model;
  if (fixed) return { provider: "anthropic", model: fixed };
  return selected ? { provider: "openai", model: selected } : { provider: "openai" };
}

/** The "vision-response" model to keep: the stored one when offered, else the first offered. */
export const offeredTextModel = (stored: string | undefined) =>
  TEXT_MODELS.some((m) => m.id === stored) ? stored! : TEXT_MODELS[0]!.id;
