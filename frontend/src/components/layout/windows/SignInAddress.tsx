import { Check, Copy } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { copyText } from "../../../lib/clipboard";
import { logger } from "../../../lib/logger";

/** The sign-in page's address, to open by hand when the browser did not come up. */
export function SignInAddress({ address }: { address: string }) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  const copy = async () => {
    try {
      await copyText(address);
      setCopied(true);
    } catch (error) {
      logger.error("❌ Failed to copy the sign-in address", { error });
    }
  };
  return (
    <div data-testid="auth-address" className="flex w-full max-w-xs flex-col gap-1.5">
      <p className="text-center text-xs text-white/60">{t("auth", "address_hint", "Browser didn't open? Open this address in it:")}</p>
      <div className="flex items-center gap-2 rounded-lg border border-white/15 bg-white/[0.06] px-2.5 py-1.5">
        <code data-testid="auth-address-text" className="min-w-0 flex-1 select-all truncate text-xs text-white/85" title={address}>{address}</code>
        <button
          type="button"
          data-testid="auth-address-copy"
          onClick={() => void copy()}
          className="inline-flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-xs text-white/80 hover:bg-white/10"
        >
          {copied ? <Check className="size-3.5" aria-hidden /> : <Copy className="size-3.5" aria-hidden />}
          {copied ? t("auth", "address_copied", "Copied") : t("auth", "copy_address", "Copy")}
        </button>
      </div>
    </div>
  );
}
