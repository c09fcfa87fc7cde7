import { deflectionShape, type DeflectionResult, type LoadKind, type Support } from './deflection';

const LEFT = 50;
const BEAM = 320;
const REST_Y = 70;
const MAX_SAG = 90;

/** Drawn sag in diagram units: the real ratio to the span, capped so the drawing stays in its box. */
export function sagAmplitude(deflectionMm: number, lengthMm: number): number {
  if (!(Number.isFinite(deflectionMm) && deflectionMm > 0 && lengthMm > 0)) return 0;
  return Math.min((deflectionMm / lengthMm) * BEAM, MAX_SAG);
}

export function beamPoints(support: Support, load: LoadKind, amplitude: number): [number, number][] {
  return Array.from({ length: 41 }, (_, i) => [
    LEFT + (i / 40) * BEAM,
    REST_Y + deflectionShape(support, load, i / 40) * amplitude,
  ]);
}

const pathOf = (points: [number, number][]) =>
  points.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${x.toFixed(2)} ${y.toFixed(2)}`).join(' ');

interface DiagramProps {
  support: Support;
  load: LoadKind;
  lengthMm: number;
  result: DeflectionResult;
}

export function DeflectionDiagram({ support, load, lengthMm, result }: DiagramProps) {
  const amplitude = sagAmplitude(result.deflectionMm, lengthMm);
  const yAt = (x: number) => REST_Y + deflectionShape(support, load, x) * amplitude;
  const arrows =
    load === 'point'
      ? [{ x: support === 'simple' ? 0.5 : 1, top: 45 }]
      : [0.1, 0.275, 0.45, 0.625, 0.8].map((x) => ({ x, top: 30 }));
  return (
    <svg
      viewBox="0 0 420 180"
      className="block max-h-[180px] w-full"
      role="img"
      aria-hidden
      data-testid="deflection-diagram"
    >
      <defs>
        <marker
          id="defl-arrow"
          viewBox="0 0 10 10"
          refX="9"
          refY="5"
          markerWidth="5"
          markerHeight="5"
          orient="auto"
        >
          {/* Drawn along the marker's x axis, which orient="auto" turns onto the arrow's line. */}
          <path d="M0 0 L10 5 L0 10 z" fill="currentColor" />
        </marker>
      </defs>
      <line
        x1={LEFT}
        y1={REST_Y}
        x2={LEFT + BEAM}
        y2={REST_Y}
        stroke="currentColor"
        strokeWidth="1"
        strokeDasharray="4 4"
        opacity="0.5"
      />
      {support === 'simple' ? (
        [LEFT, LEFT + BEAM].map((x) => (
          <g key={x} stroke="currentColor" fill="none" strokeWidth="1.5">
            <path d={`M${x} ${REST_Y} L${x - 10} ${REST_Y + 16} L${x + 10} ${REST_Y + 16} z`} />
            <line x1={x - 13} y1={REST_Y + 16} x2={x + 13} y2={REST_Y + 16} />
          </g>
        ))
      ) : (
        <g stroke="currentColor" strokeWidth="1.5">
          <line x1={LEFT} y1={REST_Y - 22} x2={LEFT} y2={REST_Y + 22} />
          {Array.from({ length: 7 }, (_, i) => REST_Y - 22 + i * 7).map((y) => (
            <line key={y} x1={LEFT} y1={y} x2={LEFT - 7} y2={y + 7} />
          ))}
        </g>
      )}
      <path
        d={pathOf(beamPoints(support, load, amplitude))}
        fill="none"
        strokeWidth="5"
        strokeLinecap="round"
        stroke={result.exceeds ? 'var(--color-severity-warning-bg)' : 'var(--color-accent)'}
        style={{ transition: 'd 0.25s ease-out' }}
        data-testid="deflection-beam"
      />
      {arrows.map(({ x, top }) => {
        const px = LEFT + x * BEAM;
        return (
          <line
            key={x}
            x1={px}
            y1={REST_Y - top}
            x2={px}
            y2={yAt(x) - 4}
            stroke="currentColor"
            strokeWidth="1.5"
            markerEnd="url(#defl-arrow)"
          />
        );
      })}
    </svg>
  );
}
