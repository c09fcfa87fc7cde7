// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n';
import { checkForUpdate } from './appUpdate';
import { CHANGE_NOTES_KEY } from './changeNotesStore';
import { ENDPOINTS } from './endpoints';

const json = (value: unknown) => new Response(JSON.stringify(value), { status: 200 });

function serve(routes: Record<string, () => Response>) {
  const seen: string[] = [];
  vi.stubGlobal('fetch', async (url: string) => {
    seen.push(url);
    return routes[url]?.() ?? new Response('missing', { status: 404 });
  });
  return seen;
}

const offer = (body: string | null = 'updater body') => ({
  rid: 7,
  version: '4.2.0',
  currentVersion: '4.1.2',
  date: '2026-12-15T09:00:00Z',
  body,
});

const kept = () => JSON.parse(localStorage.getItem(CHANGE_NOTES_KEY) ?? 'null') as { version: string; notes: unknown } | null;

describe('checkForUpdate in a browser', () => {
  it('asks nothing and finds nothing', async () => {
    const seen = serve({});
    expect(await checkForUpdate()).toBeNull();
    expect(seen).toEqual([]);
    vi.unstubAllGlobals();
  });
});

describe('checkForUpdate in the host', () => {
  let host: FakeHost;
  let warn: ReturnType<typeof vi.spyOn>;
  beforeEach(async () => {
    localStorage.clear();
    await i18n.changeLanguage('en');
    warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    host = new FakeHost()
      .answer('app.getVersion', () => '4.1.2')
      .answer('updater.check', () => null)
      .answer('updater.downloadAndInstall', () => null)
      .answer('resources.close', () => null)
      .install();
  });
  afterEach(() => {
    host.uninstall();
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it('keeps the manifest notes as the Japanese change notes when the running version is the latest and has no notes file', async () => {
    const seen = serve({ [ENDPOINTS.updater]: () => json({ version: '4.1.2', notes: '棚の計算を直しました' }) });
    expect(await checkForUpdate()).toBeNull();
    expect(kept()).toMatchObject({ version: '4.1.2', notes: { ja: '棚の計算を直しました' } });
    expect(seen).toEqual([ENDPOINTS.updater, ENDPOINTS.releaseNotes('4.1.2')]);
  });

  it('keeps the release notes of the running version when there are any', async () => {
    serve({
      [ENDPOINTS.updater]: () => json({ version: '4.1.2', notes: 'manifest' }),
      [ENDPOINTS.releaseNotes('4.1.2')]: () => json({ notes: { ja: '日本語', en: 'English' } }),
    });
    await checkForUpdate();
    expect(kept()).toMatchObject({ version: '4.1.2', notes: { ja: '日本語', en: 'English' } });
  });

  it('keeps nothing when the manifest names another version', async () => {
    serve({ [ENDPOINTS.updater]: () => json({ version: '4.2.0', notes: 'new' }) });
    await checkForUpdate();
    expect(kept()).toBeNull();
  });

  it.each([
    ['the release notes in the interface language', { notes: { ja: '日本語', en: 'English' } }, 'body', 'English'],
    ['the Japanese notes when the English ones are blank', { notes: { ja: '日本語', en: ' ' } }, 'body', '日本語'],
    ['the only notes there are', { notes: { ko: '한국어' } }, 'body', '한국어'],
    ["the updater's body without a notes file", null, 'body', 'body'],
    ['no notes at all', null, null, null],
    ["the updater's body when the notes file has another shape", { notes: 'text' }, 'body', 'body'],
  ])('offers the update with %s', async (_, file, body, expected) => {
    host.answer('updater.check', () => offer(body));
    serve({
      [ENDPOINTS.updater]: () => json({ version: '4.2.0' }),
      ...(file ? { [ENDPOINTS.releaseNotes('4.2.0')]: () => json(file) } : {}),
    });
    const update = await checkForUpdate();
    expect(update).toMatchObject({ version: '4.2.0', currentVersion: '4.1.2', pubDate: '2026-12-15T09:00:00Z', notes: expected });
  });

  it('installs through the host and answers only after the wait, without a relaunch off a Mac', async () => {
    host.answer('updater.check', () => offer());
    serve({});
    const update = (await checkForUpdate({ relaunchWaitMs: 30 }))!;
    const started = Date.now();
    await update.installAndRelaunch();
    expect(Date.now() - started).toBeGreaterThanOrEqual(25);
    expect(host.callsOf('updater.downloadAndInstall')).toEqual([{ cmd: 'updater.downloadAndInstall', args: { rid: 7 } }]);
    expect(host.callsOf('process.relaunch')).toEqual([]);
    await update.close();
    expect(host.callsOf('resources.close')).toEqual([{ cmd: 'resources.close', args: { rid: 7 } }]);
  });

  it('goes on to the updater when the manifest cannot be read', async () => {
    host.answer('updater.check', () => offer());
    serve({ [ENDPOINTS.updater]: () => new Response('<html>', { status: 200 }) });
    expect(await checkForUpdate()).not.toBeNull();
    expect(warn).toHaveBeenCalledWith('[appUpdate] updater.json fetch (for change notes) failed (silent):', expect.anything());
  });

  it.each([
    ['the version query', 'app.getVersion'],
    ["the updater's check", 'updater.check'],
  ])('answers null with a log when %s fails', async (_, cmd) => {
    host.answer(cmd, () => {
      throw new Error('Could not fetch a valid release JSON from the remote');
    });
    serve({});
    expect(await checkForUpdate()).toBeNull();
    expect(warn).toHaveBeenCalledWith('[appUpdate] checkForUpdate failed (silent):', expect.any(Error));
  });

  it('logs a failing release-notes fetch and offers the body', async () => {
    host.answer('updater.check', () => offer());
    vi.stubGlobal('fetch', async () => {
      throw new TypeError('network down');
    });
    expect((await checkForUpdate())?.notes).toBe('updater body');
    expect(warn).toHaveBeenCalledWith('[releaseNotesSource] fetchReleaseNotes failed (silent):', expect.any(TypeError));
  });
});
