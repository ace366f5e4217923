// Page code that stamps, on the wall clock, when each numbered item (a delta, a transcription) first
// shows in a painted frame: a message posted from a frame's animation callback runs once that frame is
// done. As a function body: WebDriver runs it as it stands, Playwright inside `(() => { ... })()`.
// It fills window.__painted[n] and, with `event`, window.__received[n] (the page event that carried n
// arrived, before the page's own handlers ran); with `commits`, window.__committed[n] (the DOM first held
// n). It returns, and keeps in window.__paintBase, the offset from the page's clock to the wall clock.
//   newest:  page-side function source, () => the highest number the view shows, or -1
//   arrived: page-side function source, (payload) => the number the event carries, or -1
//   wall:    stamp with the wall clock itself, for times compared with another process's: the page's own
//            clock runs apart from it while the system slews the wall clock (seen: 5 ms a second), and
//            an offset taken at the start no longer holds after a few seconds. WebKit's page clock counts
//            whole milliseconds, as the wall clock does.
export function paintStamps({ newest, event = null, arrived = '() => -1', commits = false, wall = false }) {
  return `
  const samples = [];
  for (let i = 0; i < 50; i++) samples.push(Date.now() - performance.now());
  samples.sort((a, b) => a - b);
  const base = (window.__paintBase = samples[25]);
  const stamp = ${wall} ? () => Date.now() : () => performance.now() + base;
  const painted = (window.__painted = []);
  const received = (window.__received = []);
  const committed = (window.__committed = []);
  const newest = ${newest};
  const arrived = ${arrived};
  const event = ${JSON.stringify(event)};
  if (event) {
    window.addEventListener('vorn:event', (e) => {
      if (e.detail.event !== event) return;
      const n = arrived(e.detail.payload);
      if (n >= 0) received[n] = stamp();
    }, { capture: true });
  }
  let last = -1;
  let shown = -1;
  let lastCommitted = -1;
  let pending = false;
  const after = new MessageChannel();
  after.port1.onmessage = () => {
    const at = stamp();
    for (let i = last + 1; i <= shown; i++) painted[i] = at;
    last = Math.max(last, shown);
  };
  new MutationObserver(() => {
    if (${commits}) {
      const now = stamp();
      const seen = newest();
      for (let i = lastCommitted + 1; i <= seen; i++) committed[i] = now;
      lastCommitted = Math.max(lastCommitted, seen);
    }
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      shown = newest();
      after.port2.postMessage(0);
    });
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
  return base;`;
}

// The number of the last "w<n>" in a text, read from its end: listing every word of a long answer on
// each change would add the probe's own work to what it measures.
export const LAST_WORD_NUMBER = `(text) => {
    for (let at = text.lastIndexOf('w'); at >= 0; at = at > 0 ? text.lastIndexOf('w', at - 1) : -1) {
      const found = /^w(\\d+)/.exec(text.slice(at, at + 12));
      if (found) return Number(found[1]);
    }
    return -1;
  }`;

// The highest "w<n>" of the Listen answer: the numbered words of the benchmark's answer shapes.
export const NEWEST_ANSWER_WORD = `() => (${LAST_WORD_NUMBER})(document.querySelector('[data-testid="listen-answer"]')?.textContent ?? '')`;
