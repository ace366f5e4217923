import { cn } from "../../../components/ui/cn";
import { useTranslation } from "../../../i18n/useTranslation";

/** The assistant's animated mark, or the user's own short mark ("ME" in English), in a circle that a longer mark widens. */
export function ChatAvatar({ from, neutral = false, active = false }: { from: "user" | "assistant"; neutral?: boolean; active?: boolean }) {
  const { t } = useTranslation();
  if (from === "user") {
    return (
      <span aria-hidden className={cn(
        "flex h-6 min-w-6 shrink-0 items-center justify-center rounded-full px-1 text-[10px] font-semibold",
        neutral ? "bg-[var(--theme-muted)] text-[var(--theme-text)]" : "bg-[var(--theme-primary)] text-white",
      )}>{t("chat", "avatar_me", "ME")}</span>
    );
  }
  return (
    <span aria-hidden data-testid="assistant-avatar" className="relative flex h-6 w-6 shrink-0 items-center justify-center">
      <span className={cn("absolute inset-0 rounded-full bg-gradient-to-br from-violet-500 to-sky-400 opacity-80", active && "animate-pulse")} />
      <span className="relative h-2.5 w-2.5 rounded-full bg-white/90" />
    </span>
  );
}
