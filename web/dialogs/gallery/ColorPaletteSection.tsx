interface ColorTile {
  token: string;
  /** Theme tokens (without `--color-`) of the tile's fill and of its name. */
  fill: string;
  ink: string;
}

interface TileGroup {
  heading: string;
  tiles: ColorTile[];
}

const onPanel = (token: string): ColorTile => ({ token, fill: 'bg-panel', ink: token });
const fillOnly = (token: string): ColorTile => ({ token, fill: token, ink: 'fg-primary' });
const pair = (token: string, fill: string, ink: string): ColorTile => ({ token, fill, ink });
const severity = (name: string): ColorTile => pair(name, `severity-${name}-bg`, `severity-${name}-fg`);

const TILE_GROUPS: TileGroup[] = [
  {
    heading: '背景',
    tiles: [
      'bg-app',
      'bg-panel',
      'bg-toolbar',
      'bg-button',
      'bg-button-hover',
      'bg-input',
      'bg-hover',
      'viewport-bg',
    ].map(fillOnly),
  },
  {
    heading: '文字',
    tiles: ['fg-primary', 'fg-secondary', 'fg-muted', 'fg-heading', 'fg-disabled'].map(onPanel),
  },
  {
    heading: 'アクセント / 選択',
    tiles: [
      pair('accent', 'accent', 'accent-fg'),
      pair('selected', 'selected-bg', 'selected-fg'),
      pair('statusbar', 'statusbar-bg', 'statusbar-fg'),
      // A text colour of its own; the dark warning ink reads on it in both themes.
      pair('warn-muted', 'warn-muted', 'severity-warning-fg'),
    ],
  },
  { heading: 'Severity', tiles: ['info', 'success', 'warning', 'error'].map(severity) },
  { heading: 'Tooltip', tiles: [pair('tooltip', 'tooltip-bg', 'tooltip-fg')] },
];

/** The theme's colour tokens as tiles, so both themes can be compared at a glance. */
export function ColorPaletteSection() {
  return (
    <div className="flex flex-col gap-4">
      {TILE_GROUPS.map((group) => (
        <div key={group.heading}>
          <h3 className="mb-2 text-[12px] font-semibold text-fg-secondary">{group.heading}</h3>
          <div className="grid grid-cols-2 md:grid-cols-4 gap-2">
            {group.tiles.map((tile) => (
              <div
                key={tile.token}
                data-token={tile.token}
                className="flex items-end h-[49px] px-2 py-1.5 rounded border border-border font-mono text-[11px]"
                style={{ background: `var(--color-${tile.fill})`, color: `var(--color-${tile.ink})` }}
              >
                {tile.token}
              </div>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}
