// A small WebDriver client over the built-in fetch, for driving the app through WebKitWebDriver.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

export async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export async function until(what, fn, { timeout = 15000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(every);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

export class Driver {
  static async start() {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--host=127.0.0.1`, `--port=${port}`], { stdio: ['ignore', 'inherit', 'inherit'] });
    const driver = new Driver(`http://127.0.0.1:${port}`, proc);
    await until('WebKitWebDriver', async () => (await fetch(`${driver.base}/status`)).ok);
    return driver;
  }

  constructor(base, proc) {
    this.base = base;
    this.proc = proc;
  }

  async call(method, path, body) {
    const res = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  async newSession(binary, args) {
    const value = await this.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    this.session = `/session/${value.sessionId}`;
    return value;
  }

  handles() {
    return this.call('GET', `${this.session}/window/handles`);
  }
  switchTo(handle) {
    return this.call('POST', `${this.session}/window`, { handle });
  }
  newWindow() {
    return this.call('POST', `${this.session}/window/new`, { type: 'window' });
  }
  run(script, args = []) {
    return this.call('POST', `${this.session}/execute/sync`, { script, args });
  }
  runAsync(script, args = []) {
    return this.call('POST', `${this.session}/execute/async`, { script, args });
  }

  async stop() {
    if (this.session) await this.call('DELETE', this.session).catch(() => {});
    this.proc.kill('SIGTERM');
  }
}
