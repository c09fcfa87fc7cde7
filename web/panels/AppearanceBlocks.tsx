import { useTranslation } from 'react-i18next';
import type { ModelPatch, ObjectType } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { ColorField } from '../frame/components/ColorField';
import { TexturePicker } from '../frame/components/TexturePicker';
import { applyPropertyEdit, applyToEach, beginPropertyDrag, endPropertyDrag } from './applyPropertyEdit';
import { Block, Row, TriStateCheckbox } from './blocks';
import { carriesOpacity, colorToHex, hexToColor } from './propertyValues';

const NO_TEXTURE: ReadonlySet<ObjectType> = new Set<ObjectType>(['comment', 'picture', 'textBoard', 'boolean', 'screw']);
const TEXT_COLOUR: ReadonlySet<ObjectType> = new Set<ObjectType>(['comment', 'textBoard']);
const LINE_COLOUR: ReadonlySet<ObjectType> = new Set<ObjectType>(['dimension', 'protractor']);

export const hasAppearance = (type: ObjectType): boolean => type !== 'picture' && type !== 'screw';

/** All true, all false, or mixed, over some objects' flag. */
function flagState(objects: readonly SceneModel[], read: (o: SceneModel) => boolean): { checked: boolean; mixed: boolean } {
  const on = objects.filter(read).length;
  return { checked: on === objects.length && on > 0, mixed: on > 0 && on < objects.length };
}

export function AppearanceBlock({
  object,
  selected,
  edit,
}: {
  object: SceneModel;
  selected: readonly SceneModel[];
  edit: (change: ModelPatch) => void;
}) {
  const { t } = useTranslation();
  const plain = object.toPlain();
  const colourLabel = TEXT_COLOUR.has(object.type)
    ? t('panel.property.textColor')
    : LINE_COLOUR.has(object.type)
      ? t('panel.property.lineColor')
      : t('panel.property.materialColor');
  const withOpacity = carriesOpacity(object.type);
  const opacity = (plain as { opacity?: number }).opacity ?? 1;
  const polygons = selected.filter((o) => o.type === 'polygon');
  const outline = flagState(polygons, (o) => (o.toPlain() as { noOutline?: boolean }).noOutline === true);
  return (
    <Block title={t('panel.property.appearance')} testId="property.appearance">
      <Row label={colourLabel}>
        <ColorField
          value={colorToHex(object.color)}
          ariaLabel={colourLabel}
          onChange={(hex) => {
            const color = hexToColor(hex);
            if (color) edit({ color });
          }}
          opacity={withOpacity ? opacity : undefined}
          onOpacityChange={withOpacity ? (value) => value !== opacity && edit({ opacity: value }) : undefined}
          opacityLabel={t('panel.property.opacity')}
          onEditStart={beginPropertyDrag}
          onEditEnd={endPropertyDrag}
        />
      </Row>
      {!NO_TEXTURE.has(object.type) && (
        <Row label={t('panel.property.texture')}>
          <TexturePicker
            value={object.textureId}
            ariaLabel={t('panel.property.texture')}
            onChange={(textureId) => edit({ textureId })}
          />
        </Row>
      )}
      {object.type === 'polygon' && (
        <TriStateCheckbox
          label={t('panel.property.noOutline')}
          title={t('panel.property.noOutlineTip')}
          checked={outline.checked}
          mixed={outline.mixed}
          testId="property.noOutline"
          onChange={(noOutline) => {
            const others = polygons.filter((o) => o.id !== object.id).map((o) => o.id);
            // The others and then the primary through the edit routine: one step for all.
            beginPropertyDrag();
            try {
              applyToEach(others, { noOutline }, true, false);
              applyPropertyEdit(object.id, { noOutline }, { bracket: false });
            } finally {
              endPropertyDrag();
            }
          }}
        />
      )}
    </Block>
  );
}

const CUT_LIST_KINDS: ReadonlySet<ObjectType> = new Set<ObjectType>([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'steelProfile',
  'waveBoard',
  'wireMesh',
  'boolean',
  'merged',
  'screw',
]);

export const hasCutListBlock = (type: ObjectType): boolean => CUT_LIST_KINDS.has(type);

export function CutListBlock({ selected }: { selected: readonly SceneModel[] }) {
  const { t } = useTranslation();
  const parts = selected.filter((o) => CUT_LIST_KINDS.has(o.type));
  const stock = parts.filter((o) => o.type !== 'screw');
  const excluded = flagState(parts, (o) => o.noAggregated);
  const reference = flagState(stock, (o) => o.dummy);
  return (
    <Block title={t('panel.property.cutListSection')} testId="property.cutList">
      <TriStateCheckbox
        label={t('panel.property.noAggregated')}
        checked={excluded.checked}
        mixed={excluded.mixed}
        testId="property.noAggregated"
        onChange={(noAggregated) => applyToEach(parts.map((o) => o.id), { noAggregated }, false)}
      />
      {stock.length > 0 && (
        <TriStateCheckbox
          label={t('panel.property.dummy')}
          title={t('panel.property.dummyTip')}
          checked={reference.checked}
          mixed={reference.mixed}
          testId="property.dummy"
          onChange={(dummy) => applyToEach(stock.map((o) => o.id), { dummy }, false)}
        />
      )}
    </Block>
  );
}
