import { useTranslation } from 'react-i18next';
import type { Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { formatLength } from '../document/units';
import { NumberField } from '../frame/components/NumberField';
import { Tooltip } from '../frame/components/Tooltip';
import { useSettingsStore } from '../state/settingsStore';
import { Block, Row } from './blocks';
import { axisLabelText, eulerDegreesXYZ, formatDegrees, PROPERTY_AXIS_LABELS, tiltDegrees } from './propertyValues';

const AXES = ['x', 'y', 'z'] as const;
type Axis = (typeof AXES)[number];

const len = (m: number) => formatLength(m, { decimals: 1, trimTrailingZeros: true });

export function VectorEditor({ value, onChange }: { value: Vec3; onChange: (next: Vec3) => void }) {
  const { t } = useTranslation();
  useSettingsStore((s) => s.lengthUnit);
  const summary = `X:${len(value.x)}, Y:${len(value.y)}, Z:${len(value.z)}`;
  return (
    <Block title={t('panel.property.position')} summary={summary} nested testId="property.position">
      {AXES.map((axis) => (
        <Row key={axis} label={axis.toUpperCase()}>
          <NumberField
            ariaLabel={`${t('panel.property.position')} ${axis.toUpperCase()}`}
            value={value[axis]}
            onChange={(v) => onChange({ ...value, [axis]: v })}
            lengthMode
            lengthDecimals={1}
            step={0.1}
            integer={false}
            className="flex-1"
          />
        </Row>
      ))}
    </Block>
  );
}

const Y_LOCKED: ReadonlySet<string> = new Set(['picture', 'textBoard', 'dimension', 'protractor']);

/** The size a typed axis value gives, with the picture's aspect lock and the tube's two diameters. */
export function resizedSize(object: SceneModel, axis: Axis, v: number): Vec3 {
  const size = { ...object.size, [axis]: v };
  const plain = object.toPlain();
  if (plain.type === 'picture' && plain.aspectRatioFixed && plain.aspectRatio > 0) {
    if (axis === 'x') size.z = v / plain.aspectRatio;
    if (axis === 'z') size.x = v * plain.aspectRatio;
  }
  // Both diameter fields of a tube are one outer diameter.
  if (plain.type === 'tube' && axis !== 'z') {
    size.x = v;
    size.y = v;
  }
  return size;
}

export function SizeEditor({ object, onChange }: { object: SceneModel; onChange: (next: Vec3) => void }) {
  const { t } = useTranslation();
  useSettingsStore((s) => s.lengthUnit);
  const size = object.size;
  const labels = PROPERTY_AXIS_LABELS[object.type];
  const maxSize = object.getResizeHandleConfig().maxSize;
  const merged = object.type === 'merged';
  const summary = `${len(size.x)}×${len(size.y)}×${len(size.z)}`;
  return (
    <Block title={t('panel.property.size')} summary={summary} nested testId="property.size">
      {AXES.map((axis, i) => {
        const label = axisLabelText(labels[i], t);
        const disabled = merged || (axis === 'y' && Y_LOCKED.has(object.type));
        const field = (
          <NumberField
            ariaLabel={`${t('panel.property.size')} ${label}`}
            value={size[axis]}
            onChange={(v) => onChange(resizedSize(object, axis, v))}
            lengthMode
            lengthDecimals={1}
            step={0.1}
            integer={false}
            min={0.001}
            max={maxSize?.[axis] ?? Infinity}
            disabled={disabled}
            className="flex-1"
          />
        );
        return (
          <Row key={axis} label={label}>
            {merged ? (
              <Tooltip content={t('panel.property.mergedSizeDisabled')}>
                <span className="flex flex-1" tabIndex={0}>
                  {field}
                </span>
              </Tooltip>
            ) : (
              field
            )}
          </Row>
        );
      })}
    </Block>
  );
}

export function OrientationView({ object }: { object: SceneModel }) {
  const { t } = useTranslation();
  const tilt = formatDegrees(tiltDegrees(object.quaternion));
  const euler = eulerDegreesXYZ(object.quaternion);
  return (
    <Block title={t('panel.property.tilt')} summary={tilt} nested defaultOpen={false} testId="property.orientation">
      <Row label={<span title={t('panel.property.tiltAngleHint')}>{t('panel.property.tiltAngle')}</span>}>
        <span className="tabular-nums" data-testid="property.tilt">
          {tilt}
        </span>
      </Row>
      <Block title={<span title={t('panel.property.axisAnglesHint')}>{t('panel.property.axisAngles')}</span>} nested defaultOpen={false}>
        {AXES.map((axis) => (
          <Row key={axis} label={axis.toUpperCase()}>
            <span className="tabular-nums">{formatDegrees(euler[axis])}</span>
          </Row>
        ))}
      </Block>
    </Block>
  );
}

const NO_ORIENTATION: ReadonlySet<string> = new Set(['comment', 'dimension', 'protractor', 'picture', 'textBoard']);

export function TransformBlock({ object, edit }: { object: SceneModel; edit: (change: Record<string, unknown>) => void }) {
  const { t } = useTranslation();
  return (
    <Block title={t('panel.property.transform')} testId="property.transform">
      <VectorEditor value={object.position} onChange={(position) => edit({ position })} />
      {object.type !== 'comment' && <SizeEditor object={object} onChange={(size) => edit({ size })} />}
      {!NO_ORIENTATION.has(object.type) && <OrientationView object={object} />}
    </Block>
  );
}
