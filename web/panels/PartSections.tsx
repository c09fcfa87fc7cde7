// Kind sections of printer parts, screws and the source materials of a boolean result.
import { useTranslation } from 'react-i18next';
import type { ExtrudeShape, ModelPatch, PlainOf, ScrewLayout } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { ColorField } from '../frame/components/ColorField';
import { NumberField } from '../frame/components/NumberField';
import { normalizeHexColor } from '../frame/components/colors';
import { nearestScrewLengthMm, SCREW_LENGTHS_MM, SCREW_STANDARDS } from '../geometry/screws/screwStandards';
import { beginPropertyDrag, endPropertyDrag } from './applyPropertyEdit';
import { Block, Row, SelectField, startDragStep, TriStateCheckbox } from './blocks';
import { TypedText } from './AnnotationSections';
import { screwOffsetRangeMm } from './propertyValues';

type Edit = (change: ModelPatch) => void;
const P = (key: string) => `panel.property.${key}`;

const SHAPES: readonly [ExtrudeShape, string][] = [
  ['panel', 'Panel'],
  ['square', 'Square'],
  ['circle', 'Circle'],
  ['cone', 'Cone'],
  ['sphere', 'Sphere'],
  ['frustum', 'Frustum'],
  ['rightTriangle', 'RightTriangle'],
  ['quadrantCylinder', 'QuadrantCylinder'],
  ['roundHole', 'RoundHole'],
  ['hexagonalHole', 'HexagonalHole'],
  ['pipe', 'Pipe'],
  ['text', 'Text'],
];
const HOLED: ReadonlySet<string> = new Set(['roundHole', 'hexagonalHole', 'pipe']);

/** An emptied text part still shows a text. */
export const extrudeTextOf = (typed: string): string => (typed === '' ? 'Text' : typed);

export function ExtrudeSection({ plain, edit }: { plain: PlainOf<'extrude'>; edit: Edit }) {
  const { t } = useTranslation();
  return (
    <Block title={t(P('extrude'))} testId="property.extrude">
      <Row label={t(P('extrudeShape'))}>
        <SelectField
          ariaLabel={t(P('extrudeShape'))}
          value={plain.extrudeShape}
          options={SHAPES.map(([value, key]) => ({ value, label: t(P(`extrudeShape${key}`)) }))}
          onChange={(extrudeShape) => edit({ extrudeShape })}
        />
      </Row>
      {HOLED.has(plain.extrudeShape) && (
        <Row label={t(P('holeDiameter'))}>
          <NumberField
            ariaLabel={t(P('holeDiameter'))}
            value={plain.holeDiameter ?? 0.02}
            lengthMode
            lengthDecimals={1}
            step={0.1}
            integer={false}
            min={0.001}
            onChange={(holeDiameter) => edit({ holeDiameter })}
            className="flex-1"
          />
        </Row>
      )}
      {plain.extrudeShape === 'frustum' && (
        <Row label={t(P('topDiameter'))}>
          <NumberField
            ariaLabel={t(P('topDiameter'))}
            value={plain.topDiameter ?? 0.01}
            lengthMode
            lengthDecimals={1}
            step={0.1}
            integer={false}
            min={0}
            onChange={(topDiameter) => edit({ topDiameter })}
            className="flex-1"
          />
        </Row>
      )}
      {plain.extrudeShape === 'text' && (
        <Row label={t(P('text'))}>
          <TypedText
            ariaLabel={t(P('text'))}
            value={plain.text ?? 'Text'}
            toRecord={extrudeTextOf}
            onChange={(text) => edit({ text })}
            testId="property.extrudeText"
          />
        </Row>
      )}
    </Block>
  );
}

const LAYOUTS: readonly [ScrewLayout, string][] = [
  ['layout1', 'layoutOpt1'],
  ['layout2', 'layoutOpt2'],
  ['layout2B', 'layoutOpt2B'],
  ['layout3A', 'layoutOpt3A'],
  ['layout3B', 'layoutOpt3B'],
  ['layout4', 'layoutOpt4'],
  ['layout5', 'layoutOpt5'],
];

export function ScrewSection({ plain, edit }: { plain: PlainOf<'screw'>; edit: Edit }) {
  const { t } = useTranslation();
  const range = screwOffsetRangeMm(plain.screwLength, plain.screwPosition);
  const hexOr = (text: string | undefined, fallback: string) => normalizeHexColor(text ?? '') ?? fallback;
  return (
    <Block title={t(P('screw'))} testId="property.screw">
      <Row label={t(P('screwType'))}>
        <SelectField
          ariaLabel={t(P('screwType'))}
          value={plain.screwType}
          options={[
            { value: 'screw', label: t(P('screwTypeScrew')) },
            { value: 'nail', label: t(P('screwTypeNail')) },
          ]}
          onChange={(screwType) => edit({ screwType })}
        />
      </Row>
      <Row label={t(P('layout'))}>
        <SelectField
          ariaLabel={t(P('layout'))}
          value={plain.layout}
          options={LAYOUTS.map(([value, key]) => ({ value, label: t(P(key)) }))}
          onChange={(layout) => edit({ layout })}
        />
      </Row>
      <Row label={t(P('orientation'))}>
        <SelectField
          ariaLabel={t(P('orientation'))}
          value={plain.orientation}
          options={[
            { value: 'horizontal', label: t(P('orientationHorizontal')) },
            { value: 'vertical', label: t(P('orientationVertical')) },
          ]}
          onChange={(orientation) => edit({ orientation })}
        />
      </Row>
      <Row label={t(P('diameter'))}>
        <SelectField
          ariaLabel={t(P('diameter'))}
          value={plain.diameterIndex}
          options={SCREW_STANDARDS.map((s) => ({ value: s.index, label: s.label }))}
          onChange={(diameterIndex) => edit({ diameterIndex })}
        />
      </Row>
      <Row label={t(P('length'))}>
        <SelectField
          ariaLabel={t(P('length'))}
          value={nearestScrewLengthMm(plain.screwLength)}
          options={SCREW_LENGTHS_MM.map((mm) => ({ value: mm, label: `${mm} mm` }))}
          onChange={(mm) => edit({ screwLength: mm / 1000 })}
        />
      </Row>
      <Row label={t(P('screwOffset'))}>
        <input
          type="range"
          aria-label={t(P('screwOffset'))}
          min={range.min}
          max={range.max}
          step={0.5}
          value={range.valueMm}
          onPointerDown={startDragStep}
          onChange={(e) => edit({ screwPosition: Number(e.target.value) / 1000 })}
          className="flex-1 min-w-0 accent-[var(--color-accent)]"
          data-testid="property.screwOffsetSlider"
        />
        <span className="w-12 text-right tabular-nums text-fg-secondary">{range.valueMm.toFixed(1)}</span>
      </Row>
      <Row label="">
        <NumberField
          ariaLabel={t(P('screwOffset'))}
          value={plain.screwPosition ?? 0}
          lengthMode
          lengthDecimals={1}
          step={0.5}
          integer={false}
          min={-0.015}
          max={range.fieldMaxM}
          onChange={(screwPosition) => edit({ screwPosition })}
          className="flex-1"
        />
      </Row>
      <TriStateCheckbox label={t(P('screwShowDimension'))} checked={plain.showDimension} onChange={(showDimension) => edit({ showDimension })} />
      <Row label={t(P('screwColor'))}>
        <ColorField
          value={hexOr(plain.screwColor, '#c0c0c0')}
          ariaLabel={t(P('screwColor'))}
          onChange={(screwColor) => edit({ screwColor })}
          onEditStart={beginPropertyDrag}
          onEditEnd={endPropertyDrag}
        />
      </Row>
      <Row label={t(P('lineColor'))}>
        <ColorField
          value={hexOr(plain.lineColor, '#333333')}
          ariaLabel={t(P('lineColor'))}
          onChange={(lineColor) => edit({ lineColor })}
          onEditStart={beginPropertyDrag}
          onEditEnd={endPropertyDrag}
        />
      </Row>
    </Block>
  );
}

export function SourceMaterialsSection({ plain }: { plain: PlainOf<'boolean'> }) {
  const { t } = useTranslation();
  if (!plain.sourceMaterials?.length) return null;
  const typeLabel = (type: string) =>
    t(P(type === 'lumber' ? 'srcTypeLumber' : type === 'board' ? 'srcTypeBoard' : 'srcTypePlywood'));
  const mm = (m: number) => Math.round(m * 1000);
  return (
    <Block title={t(P('sourceMaterials'))} testId="property.sourceMaterials">
      {plain.sourceMaterials.map((src, i) => (
        <div key={i} className="flex flex-col text-[12px] py-1 border-b border-border-subtle">
          <span>
            {`${t(P('srcTypeLabel'))}: ${typeLabel(src.type)}`}
            {src.commentText ? ` (${src.commentText})` : ''}
          </span>
          <span>{`${t(P('srcStandardSizeLabel'))}: ${mm(src.standardSize.x)} × ${mm(src.standardSize.y)} × ${mm(src.standardSize.z)} mm`}</span>
          {typeof src.specificGravity === 'number' && (
            <span>{`${t(P('srcGravityLabel'))}: ${src.specificGravity.toFixed(3)}`}</span>
          )}
        </div>
      ))}
    </Block>
  );
}

export function partSectionsFor(object: SceneModel, edit: Edit) {
  const plain = object.toPlain();
  switch (plain.type) {
    case 'extrude':
      return <ExtrudeSection plain={plain} edit={edit} />;
    case 'screw':
      return <ScrewSection plain={plain} edit={edit} />;
    default:
      return null;
  }
}
