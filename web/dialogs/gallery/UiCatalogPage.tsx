import { mdiArrowLeft, mdiCheckCircle, mdiPin, mdiStar, mdiWeatherNight, mdiWeatherSunny } from '@mdi/js';
import { useState, type ReactNode } from 'react';
import { Button, IconButton, type ButtonVariant } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import type { TooltipPlacement } from '../../frame/components/placement';
import { Switch } from '../../frame/components/Switch';
import { Tooltip } from '../../frame/components/Tooltip';
import { notify, useSnackbar, type NotificationSeverity } from '../../frame/dialogs/snackbar';
import { navigateToHash } from '../../frame/locationHash';
import { useThemeStore } from '../../frame/theme/themeStore';
import { ColorPaletteSection } from './ColorPaletteSection';

/** The address hash under which the frame shows this page instead of the application. */
export const CATALOG_HASH = '#/catalog';

const VARIANTS: ButtonVariant[] = ['default', 'ghost', 'primary'];
const BUTTON_SIZES = ['sm', 'md'] as const;
const ICON_SIZES = [
  { size: 'sm', icon: '14px' },
  { size: 'md', icon: '16px' },
  { size: 'lg', icon: '20px' },
] as const;
const PLACEMENTS: TooltipPlacement[] = ['top', 'bottom', 'left', 'right'];
const SEVERITIES: NotificationSeverity[] = ['info', 'success', 'warning', 'error'];
const BURST = 7;

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h2 className="text-[13px] font-semibold uppercase tracking-widest text-fg-heading">{title}</h2>
      <div className="flex flex-col gap-4 p-4 rounded border border-border bg-bg-panel">{children}</div>
    </section>
  );
}

function Group({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <div>
      {title && <h3 className="mb-2 text-[12px] font-semibold text-fg-secondary">{title}</h3>}
      <div className="flex flex-wrap items-center gap-2">{children}</div>
    </div>
  );
}

function ButtonSection() {
  const [active, setActive] = useState(false);
  return (
    <Section title="Button">
      {VARIANTS.map((variant) => (
        <Group key={variant}>
          {BUTTON_SIZES.map((size) => (
            <Button key={size} variant={variant} size={size}>
              {variant} / {size}
            </Button>
          ))}
        </Group>
      ))}
      <Group title="active 状態 (トグル)">
        <Button active={active} aria-pressed={active} onClick={() => setActive((on) => !on)}>
          {active ? 'ON' : 'OFF'}
        </Button>
      </Group>
      <Group title="disabled">
        {VARIANTS.map((variant) => (
          <Button key={variant} variant={variant} disabled>
            {variant}
          </Button>
        ))}
      </Group>
    </Section>
  );
}

function IconButtonSection() {
  const [active, setActive] = useState(false);
  return (
    <Section title="IconButton">
      <Group>
        {ICON_SIZES.map(({ size, icon }) => (
          <Tooltip key={size} content={`size=${size}`}>
            <IconButton size={size} aria-label={`size=${size}`}>
              <Icon path={mdiStar} size={icon} />
            </IconButton>
          </Tooltip>
        ))}
      </Group>
      <Group title="active / disabled">
        <Tooltip content={active ? 'active: ON' : 'active: OFF'}>
          <IconButton
            active={active}
            aria-pressed={active}
            aria-label="active トグル"
            onClick={() => setActive((on) => !on)}
          >
            <Icon path={mdiPin} size="16px" />
          </IconButton>
        </Tooltip>
        <IconButton disabled aria-label="disabled">
          <Icon path={mdiPin} size="16px" />
        </IconButton>
      </Group>
    </Section>
  );
}

function SwitchSection() {
  const [notices, setNotices] = useState(false);
  const [autoSave, setAutoSave] = useState(true);
  const ignore = () => undefined;
  return (
    <Section title="Switch">
      <div className="flex flex-col items-start gap-3">
        <Switch checked={notices} onChange={setNotices} label="通知を有効にする" />
        <Switch checked={autoSave} onChange={setAutoSave} label="自動保存" />
        <Switch checked disabled onChange={ignore} label="無効 (ON 状態)" />
        <Switch checked={false} disabled onChange={ignore} label="無効 (OFF 状態)" />
      </div>
    </Section>
  );
}

function TooltipSection() {
  return (
    <Section title="Tooltip">
      <Group title="placement">
        {PLACEMENTS.map((placement) => (
          <Tooltip key={placement} placement={placement} content={`placement=${placement}`}>
            <Button>{placement}</Button>
          </Tooltip>
        ))}
      </Group>
      <Group title="リッチコンテンツ / 改行">
        <Tooltip
          content={
            <div className="flex flex-col gap-0.5 py-0.5">
              <strong>リッチな Tooltip</strong>
              <span>1 行目の説明テキスト</span>
              <span>2 行目の説明テキスト</span>
            </div>
          }
        >
          <Button variant="primary">リッチ</Button>
        </Tooltip>
        <Tooltip content={'改行を含むテキストは\nそのまま\n改行されて表示されます'}>
          <Button>改行あり</Button>
        </Tooltip>
      </Group>
      <Group title="表示までの遅延">
        <Tooltip enterDelay={0} content="すぐに表示">
          <Button>0 ms</Button>
        </Tooltip>
        <Tooltip content="200 ms 後に表示">
          <Button>200 ms (既定)</Button>
        </Tooltip>
        <Tooltip enterDelay={1000} content="1 秒後に表示">
          <Button>1000 ms</Button>
        </Tooltip>
      </Group>
    </Section>
  );
}

function notifyBurst(): void {
  for (let n = 1; n <= BURST; n += 1)
    notify(`連続メッセージ ${n}/${BURST}`, {
      severity: n % 2 === 1 ? 'success' : 'info',
      duration: 4000 + 200 * n,
    });
}

function notifySaved(): void {
  notify(
    <span className="inline-flex items-center gap-1.5">
      <Icon path={mdiCheckCircle} size="16px" />
      <strong>保存しました</strong>
      <span className="font-mono">椅子の設計.brenv4</span>
    </span>,
    { severity: 'success', duration: 4000 },
  );
}

function SnackbarSection() {
  const { dismissAll } = useSnackbar();
  return (
    <Section title="Snackbar">
      <Group title="severity">
        {SEVERITIES.map((severity) => (
          <Button key={severity} onClick={() => notify(`${severity} メッセージのサンプル`, { severity })}>
            {severity}
          </Button>
        ))}
      </Group>
      <Group title="表示時間 / 閉じるボタン">
        <Button onClick={() => notify('10 秒間表示します', { duration: 10000 })}>10 秒表示</Button>
        <Button onClick={() => notify('手動で閉じるまで残ります', { severity: 'warning', duration: 0 })}>
          手動で閉じるまで残す
        </Button>
        <Button
          onClick={() =>
            notify('閉じるボタン無し (2 秒で自動消去)', {
              severity: 'success',
              duration: 2000,
              dismissible: false,
            })
          }
        >
          閉じるボタン無し
        </Button>
      </Group>
      <Group title="まとめて表示">
        <Button onClick={notifyBurst}>{BURST} 件を連続表示</Button>
        <Button variant="ghost" onClick={dismissAll}>
          全消去
        </Button>
        <Button variant="primary" onClick={notifySaved}>
          リッチ通知
        </Button>
      </Group>
    </Section>
  );
}

function CatalogHeader() {
  const theme = useThemeStore((s) => s.theme);
  const toggleTheme = useThemeStore((s) => s.toggleTheme);
  const dark = theme === 'dark';
  return (
    <header className="sticky top-0 z-10 flex items-center gap-3 h-12 px-4 border-b border-border bg-bg-toolbar">
      <Tooltip content="アプリに戻る" placement="bottom">
        <IconButton size="lg" aria-label="アプリに戻る" onClick={() => navigateToHash('')}>
          <Icon path={mdiArrowLeft} size="20px" />
        </IconButton>
      </Tooltip>
      <h1 className="text-[15px] font-semibold">UI カタログ</h1>
      <code className="px-1.5 py-0.5 rounded bg-bg-input border border-border-subtle text-[12px] text-fg-secondary">
        {CATALOG_HASH}
      </code>
      <div className="flex-1" />
      <Tooltip content={dark ? 'ライトテーマに切替' : 'ダークテーマに切替'} placement="bottom">
        <IconButton size="lg" active={dark} aria-pressed={dark} aria-label="テーマ切替" onClick={toggleTheme}>
          <Icon path={dark ? mdiWeatherNight : mdiWeatherSunny} size="20px" />
        </IconButton>
      </Tooltip>
    </header>
  );
}

/** A developer page showing the interface kit's colours and components in every variant. */
export function UiCatalogPage() {
  return (
    <div className="w-full h-full overflow-auto bg-bg-app text-fg-primary" data-testid="ui-catalog">
      <CatalogHeader />
      <main className="flex flex-col gap-8 max-w-[896px] mx-auto px-4 py-6">
        <Section title="カラーパレット (CSS 変数)">
          <ColorPaletteSection />
        </Section>
        <ButtonSection />
        <IconButtonSection />
        <SwitchSection />
        <TooltipSection />
        <SnackbarSection />
      </main>
      <footer className="max-w-[896px] mx-auto px-4 pb-8 text-[12px] text-fg-secondary">
        アプリに戻るには、左上の「アプリに戻る」ボタンを押すか、アドレスの末尾から {CATALOG_HASH}{' '}
        を取り除いてください。
      </footer>
    </div>
  );
}
