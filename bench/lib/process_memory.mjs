// The memory of a process and everything it started: summed PSS from /proc/<pid>/smaps_rollup.
import { readFileSync, readdirSync } from 'node:fs';

export function descendants(pid) {
  const out = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push(Number(name), ...descendants(Number(name)));
    } catch {}
  }
  return out;
}

export function pssKiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

// MiB of the process and its descendants, and each one's share by its name.
export function familyMemory(pid) {
  const family = [pid, ...descendants(pid)];
  const parts = family.map((p) => {
    let name = '?';
    try {
      name = readFileSync(`/proc/${p}/comm`, 'utf8').trim();
    } catch {}
    return { pid: p, name, mib: pssKiB(p) / 1024 };
  });
  return { family, mib: parts.reduce((sum, p) => sum + p.mib, 0), parts };
}
