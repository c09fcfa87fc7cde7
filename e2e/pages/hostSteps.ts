// What the test pages served by the real host share: reports on the console ("[bridge] {...}"),
// which the host writes to its output, and go files the driver drops into the application data
// folder for the steps that need the outside world.
import { appDataDir, exists, join, readTextFile, remove } from '../../web/host/fs';

export const log = (report: Record<string, unknown>) => console.log(`[bridge] ${JSON.stringify(report)}`);
export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

let inbox = '';

/** Finds the folder the driver drops its go files into; call once before `waitGo`. */
export async function openInbox(): Promise<void> {
  inbox = await join(await appDataDir(), 'bridge-test');
}

/** Waits for the driver; answers what it wrote into the go file. */
export async function waitGo(name: string): Promise<string> {
  log({ wait: name });
  const file = await join(inbox, `${name}.go`);
  for (;;) {
    if (await exists(file)) {
      const text = await readTextFile(file);
      await remove(file);
      return text;
    }
    await sleep(100);
  }
}
