// What /proc says about a process and the processes it started: the family of a process, the CPU ticks
// each one used, its proportional memory (PSS) and its anonymous memory, and the run time and wake-ups of
// each live thread.
import { readFileSync, readdirSync } from 'node:fs';

export const ticksPerSecond = 100;

export const read = (path) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return '';
  }
};
// The fields of /proc/<pid>/stat after the command name (which may hold spaces), from the state on.
const statFields = (text) => text.slice(text.lastIndexOf(')') + 2).split(' ');

// The process and every process below it.
export function family(pid) {
  const out = [pid];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    if (Number(statFields(read(`/proc/${name}/stat`))[1]) === pid) out.push(...family(Number(name)));
  }
  return out;
}

export const processName = (pid) => read(`/proc/${pid}/comm`).trim();

// utime + stime of the process (its ended threads included), in ticks.
export function cpuTicks(pid) {
  const f = statFields(read(`/proc/${pid}/stat`));
  return f.length > 13 ? Number(f[11]) + Number(f[12]) : 0;
}

// Proportional set size in KiB (0 once the process is gone).
export function pssKib(pid) {
  const m = read(`/proc/${pid}/smaps_rollup`).match(/^Pss:\s+(\d+) kB/m);
  return m ? Number(m[1]) : 0;
}

// The process's anonymous pages (its heaps, the script engine's among them), in KiB. PSS counts a share of
// every shared library's pages, and even the private count holds a library's pages while no other process
// maps them: both move with whatever else runs on the machine (another WebKit program). Growth is best
// read from this one.
export const anonymousKib = (pid) => Number(read(`/proc/${pid}/smaps_rollup`).match(/^Anonymous:\s+(\d+) kB/m)?.[1] ?? 0);

// Run time (ns) and context switches of each live thread, keyed "pid/tid".
export function threadTimes(pids) {
  const threads = new Map();
  for (const pid of pids) {
    const process = processName(pid);
    for (const tid of readdirSync(`/proc/${pid}/task`, { throwIfNoEntry: false }) ?? []) {
      const ns = Number(read(`/proc/${pid}/task/${tid}/schedstat`).split(' ')[0] || 0);
      const status = read(`/proc/${pid}/task/${tid}/status`);
      const switches = [...status.matchAll(/ctxt_switches:\s+(\d+)/g)].reduce((s, m) => s + Number(m[1]), 0);
      threads.set(`${pid}/${tid}`, { name: `${process}:${read(`/proc/${pid}/task/${tid}/comm`).trim()}`, ns, switches });
    }
  }
  return threads;
}

export const loadAverage = () => read('/proc/loadavg').split(' ')[0];

// MiB of the process and everything below it, and each one's share by its name.
export function familyMemory(pid) {
  const members = family(pid);
  const parts = members.map((p) => ({ pid: p, name: processName(p) || '?', mib: pssKib(p) / 1024 }));
  return { family: members, mib: parts.reduce((sum, p) => sum + p.mib, 0), parts };
}
