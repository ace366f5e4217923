import { RotateCcw } from "lucide-react";
import { useState } from "react";
import { ConfirmResetModal } from "./ConfirmResetModal";
import { BUTTON } from "./controls";
import { SettingsSection } from "./SettingsSection";

type Props = {
  title: string;
  subtitle?: string;
  buttonText: string;
  confirmTitle: string;
  confirmMessage: string;
  onReset: () => void;
};

/** A reset card whose button asks first. */
export function ResetSection({ title, subtitle, buttonText, confirmTitle, confirmMessage, onReset }: Props) {
  const [asking, setAsking] = useState(false);
  return (
    <SettingsSection title={title} description={subtitle} testId="reset-section">
      <div>
        <button type="button" className={BUTTON} onClick={() => setAsking(true)}>
          <RotateCcw className="h-3.5 w-3.5" aria-hidden />
          {buttonText}
        </button>
      </div>
      <ConfirmResetModal
        open={asking}
        title={confirmTitle}
        message={confirmMessage}
        onCancel={() => setAsking(false)}
        onConfirm={() => {
          setAsking(false);
          onReset();
        }}
      />
    </SettingsSection>
  );
}
