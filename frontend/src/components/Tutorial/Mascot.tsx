/** The welcome step's mascot: seven drawn frames of a flip-book, each shown for 0.9 s in turn. */
const OFFSETS = [[-21, 19], [-31, 31], [-28, 24], [-32, 13], [-20, 10], [-21, 8], [2, 12]] as const;

type Pose = { eyes: "open" | "closed" | "up"; left: string; right: string };

// Arms as paths from the shoulders (left 300,330 / right 516,330) over a 816 x 544 box.
const DOWN_L = "M300 330 Q260 380 250 430";
const DOWN_R = "M516 330 Q556 380 566 430";
const UP_R = "M516 320 Q580 260 600 190";
const WAVE_R = "M516 320 Q600 290 640 230";
const UP_L = "M300 320 Q236 260 216 190";
const POINT_L = "M300 340 Q330 420 380 470";
const POINT_R = "M516 340 Q486 420 436 470";

const POSES: readonly Pose[] = [
  { eyes: "open", left: DOWN_L, right: DOWN_R },
  { eyes: "closed", left: DOWN_L, right: DOWN_R },
  { eyes: "up", left: DOWN_L, right: DOWN_R },
  { eyes: "open", left: DOWN_L, right: UP_R },
  { eyes: "open", left: DOWN_L, right: WAVE_R },
  { eyes: "open", left: UP_L, right: UP_R },
  { eyes: "open", left: POINT_L, right: POINT_R },
];

function Frame({ pose }: { pose: Pose }) {
  const pupilY = pose.eyes === "up" ? 232 : 246;
  return (
    <svg viewBox="0 0 816 544" className="h-full w-full" aria-hidden>
      <ellipse cx={408} cy={520} rx={150} ry={14} fill="black" opacity={0.35} />
      <path d={pose.left} stroke="#c4b5fd" strokeWidth={22} strokeLinecap="round" fill="none" />
      <path d={pose.right} stroke="#c4b5fd" strokeWidth={22} strokeLinecap="round" fill="none" />
      <rect x={278} y={150} width={260} height={360} rx={130} fill="#7c3aed" />
      <rect x={298} y={170} width={220} height={160} rx={80} fill="#8b5cf6" opacity={0.6} />
      {pose.eyes === "closed" ? (
        <g stroke="white" strokeWidth={8} strokeLinecap="round">
          <path d="M340 250 Q362 262 384 250" fill="none" />
          <path d="M432 250 Q454 262 476 250" fill="none" />
        </g>
      ) : (
        <g>
          <circle cx={362} cy={246} r={26} fill="white" />
          <circle cx={454} cy={246} r={26} fill="white" />
          <circle cx={366} cy={pupilY} r={11} fill="#1e1b4b" />
          <circle cx={458} cy={pupilY} r={11} fill="#1e1b4b" />
        </g>
      )}
      <path d="M372 318 Q408 344 444 318" stroke="#1e1b4b" strokeWidth={8} strokeLinecap="round" fill="none" />
    </svg>
  );
}

export function Mascot() {
  return (
    <div data-testid="tutorial-mascot" className="relative aspect-[816/544] w-[min(816px,80vw,calc((100vh-260px)*1.5))]">
      {POSES.map((pose, i) => (
        <div
          key={i}
          className="tutorial-mascot-frame absolute inset-0"
          style={{ animationDelay: `${i * 0.9}s`, transform: `translate(${OFFSETS[i]![0]}px, ${OFFSETS[i]![1]}px)` }}
        >
          <Frame pose={pose} />
        </div>
      ))}
    </div>
  );
}
