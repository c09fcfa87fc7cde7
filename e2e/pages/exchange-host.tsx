// The whole frame served by the real host, for the scenarios that move files in and out of it:
// exports, imports, the shelves and the standard sets. Input comes from the driver as real
// pointer and key events; the page only tells it where things are (for a click there) and what
// the stores hold, on the console ("[bridge] {...}"), answering commands from go files.
import { log, openInbox, waitGo } from './hostSteps';

async function run(): Promise<void> {
  await openInbox();
  // Settings as a person left them in an earlier run (language, no welcome screen, a fixed
  // quality), in place before any store reads them.
  const settings = JSON.parse((await waitGo('settings')) || '{}') as Record<string, string>;
  for (const [key, value] of Object.entries(settings)) localStorage.setItem(key, value);
  const { runFrame } = await import('./exchange-frame');
  await runFrame();
}

run().catch((error) => log({ step: 'failed', error: error instanceof Error ? error.stack : String(error) }));
