import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke, isDesktopShell } from './bridge';
import { FakeHost } from './fakeHost';
import { readFile, stat, writeFile } from './fs';
import { checkForUpdate, copyRgbaToClipboard, openExternal } from './system';
import { onCloseRequested } from './window';

let host: FakeHost;
beforeEach(() => {
  host = new FakeHost().install();
});
afterEach(() => host.uninstall());

describe('the bridge', () => {
  it('knows the desktop marker', () => {
    expect(isDesktopShell()).toBe(true);
    host.uninstall();
    expect(isDesktopShell()).toBe(false);
    host.install();
  });

  it('passes the host error text through', async () => {
    host.answer('fs.exists', () => {
      throw 'access denied: /etc/passwd is outside the folders this program may use';
    });
    await expect(invoke('fs.exists', { path: '/etc/passwd' })).rejects.toThrow(/access denied/);
    await expect(invoke('no.such')).rejects.toThrow('unknown command');
  });

  it('moves file bytes through one-time tickets, never as JSON', async () => {
    const bytes = new Uint8Array([0, 1, 2, 255, 254]);
    await writeFile('/d/a.bin', bytes);
    const [write] = host.callsOf('fs.writeFile');
    expect(write.args).toEqual({ path: '/d/a.bin' });
    expect(await readFile('/d/a.bin')).toEqual(bytes);
    expect(host.callsOf('fs.readFile')[0].args).toEqual({ path: '/d/a.bin' });
    await expect(readFile('/d/missing.bin')).rejects.toThrow('No such file or directory');
  });

  it('reads a missing modification time as null', async () => {
    host.answer('fs.stat', () => ({ size: 3, isFile: true, isDirectory: false, mtime: null }));
    expect((await stat('/d/a')).mtime).toBeNull();
    host.answer('fs.stat', () => ({ size: 3, isFile: true, isDirectory: false, mtime: 1700000000000 }));
    expect((await stat('/d/a')).mtime).toEqual(new Date(1700000000000));
  });
});

describe('links', () => {
  it('goes through the host inside it and to a new tab without opener outside', async () => {
    host.answer('shell.open', () => null);
    await openExternal('https://example.com/x');
    expect(host.callsOf('shell.open')[0].args).toEqual({ url: 'https://example.com/x' });

    host.uninstall();
    const open = vi.fn();
    vi.stubGlobal('window', { open });
    await openExternal('https://example.com/y');
    expect(open).toHaveBeenCalledWith('https://example.com/y', '_blank', 'noopener,noreferrer');
    vi.unstubAllGlobals();
    host.install();
  });
});

describe('clipboard images', () => {
  it('closes the image handle also when the copy fails', async () => {
    host.answer('image.fromRgba', () => ({ ticket: 'img1' }));
    host.answer('resources.close', () => null);
    host.answer('clipboard.writeImage', () => {
      throw new Error('the clipboard is busy');
    });
    host.fetch = async () => new Response(JSON.stringify({ rid: 7 }), { status: 200 });
    await expect(copyRgbaToClipboard(new Uint8Array(16), 2, 2)).rejects.toThrow('the clipboard is busy');
    expect(host.callsOf('image.fromRgba')[0].args).toEqual({ width: 2, height: 2 });
    expect(host.callsOf('resources.close')[0].args).toEqual({ rid: 7 });
  });
});

describe('updates', () => {
  it('answers null when current, else an update bound to its handle', async () => {
    host.answer('updater.check', () => null);
    expect(await checkForUpdate()).toBeNull();
    host.answer('updater.check', () => ({
      rid: 3,
      version: '4.2.0',
      currentVersion: '4.1.2',
      date: null,
      body: 'notes',
    }));
    host.answer('updater.downloadAndInstall', () => null);
    const update = await checkForUpdate();
    expect(update).toMatchObject({
      version: '4.2.0',
      currentVersion: '4.1.2',
      date: undefined,
      body: 'notes',
    });
    await update?.downloadAndInstall();
    expect(host.callsOf('updater.downloadAndInstall')[0].args).toEqual({ rid: 3 });
  });
});

describe('the close request', () => {
  const dispatch = () =>
    (
      globalThis as unknown as {
        __brenvoCloseRequest: () => Promise<{ handled: number; prevented: boolean }>;
      }
    ).__brenvoCloseRequest();

  it('tells the host whether a handler prevented the close, after waiting for it', async () => {
    let next = 1;
    host.answer('event.listen', () => next++);
    host.answer('event.unlisten', () => null);
    const seen: string[] = [];
    const offA = await onCloseRequested(async (event) => {
      await new Promise((r) => setTimeout(r, 20));
      seen.push('a');
      event.preventDefault();
    });
    const offB = await onCloseRequested(() => {
      seen.push('b');
    });
    expect(await dispatch()).toEqual({ handled: 2, prevented: true });
    expect(seen).toEqual(['a', 'b']);
    offA();
    offA();
    expect(await dispatch()).toEqual({ handled: 1, prevented: false });
    offB();
    expect(await dispatch()).toEqual({ handled: 0, prevented: false });
    expect(host.callsOf('event.listen')[0].args).toEqual({ event: 'close-requested' });
    expect(host.callsOf('event.unlisten').map((c) => c.args)).toEqual([{ id: 1 }, { id: 2 }]);
  });
});
