// The Help menu's links go to the maker's site and the manual in the interface language.
import { afterEach, expect, it } from 'vitest';
import { MenuActionId } from '../frame/menuActionIds';
import { runMenuAction } from '../frame/menuController';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n';
import { manualUrl, SITE_BASE } from './endpoints';

let host: FakeHost | null = null;
afterEach(async () => {
  host?.uninstall();
  host = null;
  await i18n.changeLanguage('ja');
});

it.each([
  ['en', MenuActionId.OpenHomepage, `${SITE_BASE}/`],
  ['en', MenuActionId.OpenGuide, manualUrl('guide', 'en')],
  ['ja', MenuActionId.OpenQuickstart, manualUrl('quickstart', 'ja')],
  ['ja', MenuActionId.OpenManual, manualUrl('reference', 'ja')],
] as const)('in %s, %s opens its address in the system browser', async (language, id, address) => {
  await i18n.changeLanguage(language);
  host = new FakeHost().install();
  host.answer('shell.open', () => null);
  await runMenuAction(id);
  expect(host.calls.filter((c) => c.cmd === 'shell.open').map((c) => c.args.url)).toEqual([address]);
});
