// What the property panel shows instead of an object: the paint tool shelf and a folder's properties.
import { mdiFolder } from '@mdi/js';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { LAYER_COLORS, type Layer } from '../document/layers';
import { formatVolume } from '../document/units';
import { formatCurrency } from '../cutlist/pdf/currency';
import { ColorField } from '../frame/components/ColorField';
import { Icon } from '../frame/components/Icon';
import { openExternal } from '../host/system';
import { isOpenableUrl, paintFinishLabel } from '../materials/paintForm';
import { usePaintStore } from '../materials/paintStore';
import { useLayerStore } from '../state/layerStore';
import { usePaintToolStore } from '../state/paintToolStore';
import { useObjectStore } from '../state/objectStore';
import { Block, Row, TEXT_INPUT } from './blocks';
import { colorToHex, hexToColor } from './propertyValues';

const P = (key: string) => `panel.property.${key}`;

function Centred({ children }: { children: React.ReactNode }) {
  return <div className="p-4 text-center text-[12px] text-fg-secondary">{children}</div>;
}

export function PaintToolShelf() {
  const { t } = useTranslation();
  const tool = usePaintToolStore((s) => s.activeTool);
  const shelf = usePaintStore((s) => s.shelf);
  if (tool.kind === 'none') return <Centred>{t(P('paintNoSelection'))}</Centred>;
  if (tool.kind === 'eraser') return <Centred>{t(P('paintEraser'))}</Centred>;
  const paint = shelf.paints.find((p) => p.id === tool.paintId);
  const colour = paint ? colorToHex(paint.color) : tool.color;
  return (
    <div data-testid="property.paintShelf">
      <div className="flex items-center gap-2 px-3 py-2 border-b border-border-subtle">
        <span aria-hidden className="w-5 h-5 rounded-sm border border-border shrink-0" style={{ background: colour }} />
        <span className="text-[13px] font-semibold truncate">{paint ? paint.name : tool.statusText}</span>
      </div>
      <Block title={t(P('paintSectionTitle'))}>
        <Row label={t('paint.colorField')}>
          <span className="font-mono">{colour}</span>
        </Row>
        {paint && (
          <Row label={t('paint.finishField')}>
            <span>{paintFinishLabel(paint.finish, t)}</span>
          </Row>
        )}
        {paint?.maker && (
          <Row label={t('paint.makerField')}>
            <span>{paint.maker}</span>
          </Row>
        )}
        {paint?.url && !isOpenableUrl(paint.url) && (
          // Files bring any text here; only web and mail addresses become links.
          <Row label={t('paint.urlField')}>
            <span className="max-w-full truncate select-text" data-testid="property.paintUrlText">
              {paint.url}
            </span>
          </Row>
        )}
        {paint?.url && isOpenableUrl(paint.url) && (
          <Row label={t('paint.urlField')}>
            <button
              type="button"
              title={t(P('paintOpenUrl'))}
              onClick={() => void openExternal(paint.url!).catch((e) => console.warn('[PropertyPanel] link refused:', e))}
              className="max-w-full truncate text-left text-accent underline cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent"
              data-testid="property.paintUrl"
            >
              {paint.url}
            </button>
          </Row>
        )}
      </Block>
      {paint && paint.specs.length > 0 && (
        <Block title={t('paint.specsField')}>
          {paint.specs.map((spec, i) => (
            <div key={i} className="flex flex-col text-[12px] py-0.5">
              <span>{`${t(P('paintSpecLineCapacity'))}: ${formatVolume(spec.capacity)}`}</span>
              <span>{`${t(P('paintSpecLineArea'))}: ${spec.area ? `${spec.area} m²` : '-'}`}</span>
              <span>{`${t(P('paintSpecLinePrice'))}: ${spec.price ? formatCurrency(spec.price) : '-'}`}</span>
            </div>
          ))}
        </Block>
      )}
      {paint?.notes && (
        <Block title={t('paint.notesField')}>
          <p className="m-0 text-[12px] whitespace-pre-line">{paint.notes}</p>
        </Block>
      )}
    </div>
  );
}

/** The folder swatches: the 27 folder colours. */
const FOLDER_SWATCHES = LAYER_COLORS.map((c) => {
  const hex = colorToHex(c);
  return { hex, label: hex };
});

function FolderNameInput({ layer }: { layer: Layer }) {
  const { t } = useTranslation();
  const [text, setText] = useState(layer.name);
  const [seen, setSeen] = useState(layer.name);
  if (seen !== layer.name) {
    setSeen(layer.name);
    setText(layer.name);
  }
  const cancelled = useRef(false);
  const commit = () => {
    if (cancelled.current) {
      cancelled.current = false;
      setText(layer.name);
      return;
    }
    const name = text.trim();
    // A blank name is refused; an unchanged one is not written (each write marks the document changed).
    if (name && name !== layer.name) useLayerStore.getState().updateLayer(layer.id, { name });
    else setText(layer.name);
  };
  return (
    <input
      type="text"
      aria-label={t(P('folderName'))}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && !e.nativeEvent.isComposing) e.currentTarget.blur();
        else if (e.key === 'Escape') {
          e.stopPropagation();
          cancelled.current = true;
          e.currentTarget.blur();
        }
      }}
      className={TEXT_INPUT}
      data-testid="property.folderName"
    />
  );
}

export function FolderProperties({ layer }: { layer: Layer }) {
  const { t } = useTranslation();
  const objectCount = useObjectStore((s) => s.objects.filter((o) => o.layerId === layer.id).length);
  const childCount = useLayerStore((s) => s.layers.filter((l) => l.parentId === layer.id).length);
  // Every folder write is its own step: a picker drag shows its colour here and writes once at the end.
  const [dragColour, setDragColour] = useState<string | null>(null);
  const dragging = useRef(false);
  const write = (hex: string) => {
    const color = hexToColor(hex);
    if (color && hex !== colorToHex(layer.color)) useLayerStore.getState().updateLayer(layer.id, { color });
  };
  return (
    <div data-testid="property.folder">
      <div className="flex items-center gap-2 px-3 py-2 border-b border-border-subtle">
        <Icon
          path={mdiFolder}
          size="18px"
          color={layer.colorMode ? colorToHex(layer.color) : 'var(--color-fg-muted)'}
        />
        <span className="text-[13px] font-semibold truncate">{layer.name}</span>
      </div>
      <Block title={t(P('folderSectionTitle'))}>
        <Row label={t(P('folderName'))}>
          <FolderNameInput key={layer.id} layer={layer} />
        </Row>
        <Row label={t(P('folderColor'))}>
          <ColorField
            value={dragColour ?? colorToHex(layer.color)}
            ariaLabel={t(P('folderColor'))}
            swatches={FOLDER_SWATCHES}
            swatchColumns={9}
            onChange={(hex) => (dragging.current ? setDragColour(hex) : write(hex))}
            onEditStart={() => {
              dragging.current = true;
            }}
            onEditEnd={() => {
              dragging.current = false;
              if (dragColour) write(dragColour);
              setDragColour(null);
            }}
          />
        </Row>
        <Row label={t(P('folderObjectCount'))}>
          <span className="tabular-nums" data-testid="property.folderObjectCount">{objectCount}</span>
        </Row>
        <Row label={t(P('folderChildCount'))}>
          <span className="tabular-nums">{childCount}</span>
        </Row>
        {!layer.colorMode && <p className="m-0 text-[11px] text-fg-secondary">{t(P('folderColorModeOffHint'))}</p>}
      </Block>
    </div>
  );
}
