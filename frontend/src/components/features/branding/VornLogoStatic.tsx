/** The small still mark of the chat views: a pill with a disc and a dot that sticks out at the end side. */
export function VornLogoStatic({ inverted = false }: { inverted?: boolean }) {
  const pill = inverted ? "#3f3f46" : "#ffffff";
  return (
    <span role="img" aria-label="vorn logo" className="relative inline-flex items-center rounded-full" style={{ padding: 1.5, background: pill }}>
      <span className="block size-3 rounded-full" style={{ background: "var(--theme-muted)" }} />
      <span className="absolute top-1/2 block size-[7px] -translate-y-1/2 rounded-full" style={{ insetInlineEnd: -2, background: pill }} />
    </span>
  );
}
