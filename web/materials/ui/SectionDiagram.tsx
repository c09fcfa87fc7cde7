// Section drawings of pipes, corrugated sheets and steel profiles, with their callouts.
import { useTranslation } from 'react-i18next';
import type { Standard } from '../standardTypes';

const millimetres = (metres: number | undefined): string =>
  typeof metres === 'number' && Number.isFinite(metres) ? `${Math.round(metres * 100000) / 100} mm` : '?';

function Arrow({
  x1,
  y1,
  x2,
  y2,
  label,
  lx,
  ly,
}: {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  label: string;
  lx: number;
  ly: number;
}) {
  return (
    <g>
      <line
        x1={x1}
        y1={y1}
        x2={x2}
        y2={y2}
        stroke="currentColor"
        strokeWidth={1}
        markerStart="url(#sd-arrow)"
        markerEnd="url(#sd-arrow)"
      />
      <text x={lx} y={ly} fontSize={10} fill="currentColor">
        {label}
      </text>
    </g>
  );
}

function wavePath(standard: Standard): string {
  const top = 75;
  if (standard.waveSubType === 'trapezoidal') {
    const pitch = 180 / 4;
    const points: string[] = [];
    for (let i = 0; i < 4; i += 1) {
      const x0 = 40 + i * pitch;
      points.push(
        `${x0},${top}`,
        `${x0 + pitch / 6},${top - 14}`,
        `${x0 + pitch / 2},${top - 14}`,
        `${x0 + (pitch * 4) / 6},${top}`,
        `${x0 + pitch},${top}`,
      );
    }
    return `M ${points.join(' L ')}`;
  }
  const large = standard.waveSubType === 'sineLarge';
  const periods = large ? 4 : 6;
  const height = large ? 14 : 9;
  const points: string[] = [];
  for (let i = 0; i <= 80; i += 1) {
    const x = 40 + (180 * i) / 80;
    points.push(
      `${x.toFixed(2)},${(top - height / 2 - (height / 2) * Math.sin((i / 80) * periods * 2 * Math.PI)).toFixed(2)}`,
    );
  }
  return `M ${points.join(' L ')}`;
}

function steelPath(shape: Standard['steelShape']): string {
  // An 80 by 80 box at (90, 40) with 10-unit walls.
  const [l, t, r, b, w] = [90, 40, 170, 120, 10];
  switch (shape) {
    case 'flatBar':
      return `M ${l} 75 H ${r} V 85 H ${l} Z`;
    case 'squareTube':
      return `M ${l} ${t} H ${r} V ${b} H ${l} Z M ${l + w} ${t + w} V ${b - w} H ${r - w} V ${t + w} Z`;
    case 'channel':
    case 'cBeam':
      return `M ${r} ${t} H ${l} V ${b} H ${r} V ${b - w} H ${l + w} V ${t + w} H ${r} Z`;
    case 'hBeam':
      return `M ${l} ${t} H ${r} V ${t + w} H ${(l + r) / 2 + w / 2} V ${b - w} H ${r} V ${b} H ${l} V ${b - w} H ${(l + r) / 2 - w / 2} V ${t + w} H ${l} Z`;
    case 'tBeam':
      return `M ${l} ${t} H ${r} V ${t + w} H ${(l + r) / 2 + w / 2} V ${b} H ${(l + r) / 2 - w / 2} V ${t + w} H ${l} Z`;
    default:
      return `M ${l} ${t} H ${l + w} V ${b - w} H ${r} V ${b} H ${l} Z`;
  }
}

export function SectionDiagram({ standard }: { standard: Standard }) {
  const { t } = useTranslation();
  const kind = standard.targetType;
  if (kind !== 'tube' && kind !== 'waveBoard' && kind !== 'steelProfile') return null;
  const aria =
    kind === 'tube'
      ? 'catalog.diagramTubeAria'
      : kind === 'waveBoard'
        ? 'catalog.diagramWaveAria'
        : 'catalog.diagramSteelAria';
  return (
    <svg
      viewBox="0 0 260 160"
      width={260}
      height={160}
      role="img"
      aria-label={t(aria)}
      className="text-fg-secondary"
      data-testid="standards.section"
    >
      <defs>
        <marker
          id="sd-arrow"
          viewBox="0 0 6 6"
          refX={3}
          refY={3}
          markerWidth={6}
          markerHeight={6}
          orient="auto-start-reverse"
        >
          <path d="M0,0 L6,3 L0,6 Z" fill="currentColor" />
        </marker>
      </defs>
      {kind === 'tube' && (
        <>
          <path
            d="M 30 80 a 50 50 0 1 0 100 0 a 50 50 0 1 0 -100 0 Z M 42 80 a 38 38 0 1 1 76 0 a 38 38 0 1 1 -76 0 Z"
            fillRule="evenodd"
            fill="currentColor"
            opacity={0.35}
            stroke="currentColor"
          />
          <Arrow
            x1={118}
            y1={80}
            x2={130}
            y2={80}
            lx={140}
            ly={70}
            label={`${t('catalog.diagramThickness')} ${millimetres(standard.tubeThickness)}`}
          />
          <Arrow
            x1={30}
            y1={145}
            x2={130}
            y2={145}
            lx={140}
            ly={148}
            label={`${t('catalog.diagramOuterDiameter')} ${millimetres(standard.size.x)}`}
          />
        </>
      )}
      {kind === 'waveBoard' && (
        <>
          <path d={wavePath(standard)} fill="none" stroke="currentColor" strokeWidth={4} />
          <Arrow
            x1={225}
            y1={60}
            x2={225}
            y2={80}
            lx={180}
            ly={100}
            label={`${t('catalog.diagramThicknessThin')} ${millimetres(standard.waveThickness)}`}
          />
          <Arrow
            x1={40}
            y1={130}
            x2={220}
            y2={130}
            lx={90}
            ly={150}
            label={`${t('catalog.diagramWidth')} ${millimetres(standard.size.x)}`}
          />
        </>
      )}
      {kind === 'steelProfile' && (
        <>
          <path
            d={steelPath(standard.steelShape)}
            fillRule="evenodd"
            fill="currentColor"
            opacity={0.35}
            stroke="currentColor"
          />
          {standard.steelShape !== 'flatBar' && (
            <Arrow
              x1={75}
              y1={40}
              x2={75}
              y2={120}
              lx={4}
              ly={84}
              label={`${t('catalog.diagramHeight')} ${millimetres(standard.size.y)}`}
            />
          )}
          <Arrow
            x1={90}
            y1={135}
            x2={170}
            y2={135}
            lx={96}
            ly={154}
            label={`${t('catalog.diagramWidth')} ${millimetres(standard.size.x)}`}
          />
          <Arrow
            x1={180}
            y1={110}
            x2={180}
            y2={120}
            lx={186}
            ly={118}
            label={`${t('catalog.diagramThickness')} ${millimetres(standard.steelThickness)}`}
          />
        </>
      )}
    </svg>
  );
}
