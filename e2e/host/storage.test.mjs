// Local storage written in one run is there in the next, kept in the program's data folder.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { closeGracefully, freshHome, launch, scenario, startStub } from './harness.mjs';

const probe = `
window.addEventListener('load', () => {
  const before = localStorage.getItem('hostTest.storage');
  localStorage.setItem('hostTest.storage', 'dark-' + ${JSON.stringify(String(process.pid))});
  console.log('[probe] ' + JSON.stringify({ before }));
});`;

await scenario('local storage survives a restart', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  try {
    const first = launch({ home, stub, probe });
    assert.equal((await first.probe('before')).before, null);
    assert.equal((await closeGracefully(first, await first.window())).code, 0);
    assert.ok(existsSync(join(dataDir, 'webview')), 'site data lives in the data folder');

    const second = launch({ home, stub, probe });
    assert.equal((await second.probe('before')).before, `dark-${process.pid}`);
    assert.equal((await closeGracefully(second, await second.window())).code, 0);
  } finally {
    stub.close();
    remove();
  }
});
