import { useTranslation } from 'react-i18next';
import type { EdgeCut, EdgeCutMode } from '../document/recordTypes';
import { NumberField } from '../frame/components/NumberField';
import { BOX_EDGES } from '../geometry/planeSolid';
import { Block, SelectField } from './blocks';
import { edgeAxisInfo, roundEdgeLimits, switchEdgeCutMode, switchRoundEdgeCutMode } from './propertyValues';

const MODES: readonly EdgeCutMode[] = ['cut', 'chamfer45', 'round', 'roundEllipse'];
const MODE_KEY: Record<EdgeCutMode, string> = {
  cut: 'Cut',
  chamfer45: 'Chamfer45',
  round: 'Round',
  roundEllipse: 'RoundEllipse',
};
const twoDistances = (mode: EdgeCutMode) => mode === 'cut' || mode === 'roundEllipse';

function useEdgeLabel(): (index: number) => string {
  const { t } = useTranslation();
  return (index) => {
    const info = edgeAxisInfo(index);
    const label = info ? t('panel.property.edgeAxisInfo', info) : '';
    return t('panel.property.edgeAxisLabel', { n: index, label });
  };
}

function DistanceField({
  label,
  value,
  max,
  onChange,
}: {
  label: string;
  value: number;
  max?: number;
  onChange: (v: number) => void;
}) {
  return (
    <label className="flex items-center gap-1 text-[12px]">
      <span className="text-fg-secondary">{label}</span>
      <NumberField
        ariaLabel={label}
        value={value}
        onChange={onChange}
        lengthMode
        lengthDecimals={1}
        step={0.1}
        integer={false}
        min={0}
        max={max}
        className="w-20"
      />
    </label>
  );
}

function RemoveButton({ onClick, label }: { onClick: () => void; label: string }) {
  return (
    <button
      type="button"
      aria-label={label}
      onClick={onClick}
      className="ml-auto w-5 h-5 rounded-sm text-fg-secondary hover:bg-bg-hover cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent"
    >
      ×
    </button>
  );
}

export function EdgeCutsBlock({ cuts, onChange }: { cuts: readonly EdgeCut[]; onChange: (next: EdgeCut[]) => void }) {
  const { t } = useTranslation();
  const edgeLabel = useEdgeLabel();
  const used = new Set(cuts.map((c) => c.edgeIndex));
  const replace = (i: number, cut: EdgeCut) => onChange(cuts.map((c, j) => (j === i ? cut : c)));
  return (
    <Block
      title={t('panel.property.edgeCutsTitle')}
      summary={cuts.length ? t('panel.property.edgeCutsCount', { count: cuts.length }) : undefined}
      testId="property.edgeCuts"
    >
      {cuts.map((cut, i) => (
        <div key={cut.edgeIndex} className="flex flex-col gap-1 py-1 border-b border-border-subtle" data-testid={`property.edgeCut.${cut.edgeIndex}`}>
          <div className="flex items-center gap-1 text-[12px]">
            <span>{edgeLabel(cut.edgeIndex)}</span>
            <RemoveButton label={t('common.delete')} onClick={() => onChange(cuts.filter((_, j) => j !== i))} />
          </div>
          <SelectField
            ariaLabel={edgeLabel(cut.edgeIndex)}
            value={cut.mode}
            options={MODES.map((m) => ({ value: m, label: t(`panel.property.edgeMode${MODE_KEY[m]}`) }))}
            onChange={(mode) => replace(i, switchEdgeCutMode(cut, mode))}
          />
          <div className="flex gap-3">
            <DistanceField
              label="A"
              value={cut.faceADist}
              onChange={(v) =>
                replace(i, { ...cut, faceADist: v, ...(twoDistances(cut.mode) ? null : { faceBDist: v }) })
              }
            />
            {twoDistances(cut.mode) && (
              <DistanceField label="B" value={cut.faceBDist} onChange={(v) => replace(i, { ...cut, faceBDist: v })} />
            )}
          </div>
        </div>
      ))}
      <SelectField<number>
        ariaLabel={t('panel.property.edgeAddOption')}
        value={-1}
        options={[
          { value: -1, label: t('panel.property.edgeAddOption') },
          ...BOX_EDGES.map((e) => ({
            value: e.index,
            label: edgeLabel(e.index) + (used.has(e.index) ? t('panel.property.edgeUsedSuffix') : ''),
            disabled: used.has(e.index),
          })),
        ]}
        onChange={(edgeIndex) => {
          if (edgeIndex < 0 || used.has(edgeIndex)) return;
          onChange([...cuts, { edgeIndex, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 }]);
        }}
        testId="property.edgeAdd"
      />
    </Block>
  );
}

const END_KEYS = ['roundEdgeTopLabel', 'roundEdgeBottomLabel'] as const;

export function RoundEdgeCutsBlock({
  cuts,
  size,
  onChange,
}: {
  cuts: readonly EdgeCut[];
  size: { x: number; z: number };
  onChange: (next: EdgeCut[]) => void;
}) {
  const { t } = useTranslation();
  const used = new Set(cuts.map((c) => c.edgeIndex));
  const replace = (i: number, cut: EdgeCut) => onChange(cuts.map((c, j) => (j === i ? cut : c)));
  const endLabel = (end: number) => t(`panel.property.${END_KEYS[end] ?? END_KEYS[0]}`);
  return (
    <Block
      title={t('panel.property.roundEdgeCutsTitle')}
      summary={cuts.length ? t('panel.property.edgeCutsCount', { count: cuts.length }) : undefined}
      testId="property.roundEdgeCuts"
    >
      {cuts.map((cut, i) => {
        const other = cuts.find((c) => c.edgeIndex !== cut.edgeIndex);
        const limits = roundEdgeLimits(size, cut.mode, other);
        const clampA = (v: number) => Math.min(Math.max(0, v), limits.a);
        return (
          <div key={cut.edgeIndex} className="flex flex-col gap-1 py-1 border-b border-border-subtle" data-testid={`property.roundEdgeCut.${cut.edgeIndex}`}>
            <div className="flex items-center gap-1 text-[12px]">
              <span>{endLabel(cut.edgeIndex)}</span>
              <RemoveButton label={t('common.delete')} onClick={() => onChange(cuts.filter((_, j) => j !== i))} />
            </div>
            <SelectField
              ariaLabel={endLabel(cut.edgeIndex)}
              value={cut.mode}
              options={MODES.map((m) => ({ value: m, label: t(`panel.property.roundEdgeMode${MODE_KEY[m]}`) }))}
              onChange={(mode) => replace(i, switchRoundEdgeCutMode(cut, mode))}
            />
            <div className="flex gap-3">
              <DistanceField
                label={t('panel.property.roundEdgeFaceA')}
                value={cut.faceADist}
                max={limits.a}
                onChange={(v) => {
                  const a = clampA(v);
                  replace(i, { ...cut, faceADist: a, ...(twoDistances(cut.mode) ? null : { faceBDist: a }) });
                }}
              />
              {twoDistances(cut.mode) && (
                <DistanceField
                  label={t('panel.property.roundEdgeFaceB')}
                  value={cut.faceBDist}
                  max={limits.b}
                  onChange={(v) => replace(i, { ...cut, faceBDist: Math.min(Math.max(0, v), limits.b) })}
                />
              )}
            </div>
          </div>
        );
      })}
      <SelectField<number>
        ariaLabel={t('panel.property.roundEdgeAddOption')}
        value={-1}
        options={[
          { value: -1, label: t('panel.property.roundEdgeAddOption') },
          ...[0, 1].map((end) => ({
            value: end,
            label: endLabel(end) + (used.has(end) ? t('panel.property.roundEdgeUsedSuffix') : ''),
            disabled: used.has(end),
          })),
        ]}
        onChange={(end) => {
          if (end < 0 || used.has(end)) return;
          onChange([...cuts, { edgeIndex: end, mode: 'round', faceADist: 0.005, faceBDist: 0.005 }]);
        }}
        testId="property.roundEdgeAdd"
      />
    </Block>
  );
}
