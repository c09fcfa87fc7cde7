// Copy and paste of objects through the system clipboard of the real host: the text on the
// clipboard is a sealed envelope of two members; a paste brings the objects back; text of
// another program, or one changed character, pastes nothing; a copy made before a restart of
// the program still pastes after it (the installation's key survives in the host's site data).
import assert from 'node:assert/strict';
import { explainFailure, setClipboardText, waitClipboardText } from './bridge-harness.mjs';
import { launchFrame } from './actions-common.mjs';
import { freshHome, kill, scenario, startStub, waitFor } from '../host/harness.mjs';
import { execFileSync } from 'node:child_process';

const EMPTY = 'Clipboard empty';

function clipboardNow() {
  return execFileSync('xclip', ['-selection', 'clipboard', '-o'], { encoding: 'utf8', timeout: 5000 });
}

async function start(home, dataDir, stub) {
  const run = launchFrame({ home, dataDir, stub });
  await run.window();
  await run.report({ step: 'loaded' }, 90000);
  return run;
}

await scenario('objects through the host clipboard', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  let run = await start(home, dataDir, stub);
  try {
    await run.cmd('crypto');
    const crypto = await run.report({ step: 'crypto' });
    assert.deepEqual({ secure: crypto.secure, subtle: crypto.subtle }, { secure: true, subtle: true });

    let state = await run.cmd('design');
    assert.equal(state.objects.length, 2);
    await run.cmd('menu menu_select_all');
    state = await run.cmd('menu menu_copy');
    assert.ok(state.messages.some((m) => m.includes('Copied 2')), JSON.stringify(state.messages));
    const sealed = await waitFor('an envelope on the clipboard', () => {
      try {
        const text = clipboardNow();
        return text.startsWith('{') ? text : null;
      } catch {
        return null;
      }
    });
    const envelope = JSON.parse(sealed);
    assert.deepEqual(Object.keys(envelope), ['ciphertext', 'iv']);
    assert.equal(Buffer.from(envelope.iv, 'base64').length, 12);
    assert.ok(!sealed.includes('lumber'), 'the records are not readable on the clipboard');

    state = await run.cmd('menu menu_paste');
    assert.equal(state.objects.length, 4, 'a paste brings the two back');

    await setClipboardText('plain words from another program');
    state = await run.cmd('menu menu_paste');
    assert.equal(state.objects.length, 4);
    assert.ok(state.messages.some((m) => m.includes(EMPTY)), JSON.stringify(state.messages));

    const changed = { ...envelope, ciphertext: (envelope.ciphertext[0] === 'A' ? 'B' : 'A') + envelope.ciphertext.slice(1) };
    await setClipboardText(JSON.stringify(changed));
    state = await run.cmd('menu menu_paste');
    assert.equal(state.objects.length, 4, 'one changed character pastes nothing');

    // The program ends; the envelope it sealed is offered again by another program.
    await kill(run);
    run = await start(home, dataDir, stub);
    await setClipboardText(sealed);
    await waitClipboardText(sealed);
    state = await run.cmd('menu menu_paste');
    assert.equal(state.objects.length, 2, 'a copy made before the restart pastes after it');
  } catch (error) {
    explainFailure(run, { lines: 40 });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
