// Kind sections of comments, protractors, dimensions, pictures and text boards.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { ModelPatch, PlainOf, Rgba } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { loadPictureFromFile, loadPictureWithDialog } from '../files/picture';
import { ColorField } from '../frame/components/ColorField';
import { Button } from '../frame/components/Button';
import { NumberField } from '../frame/components/NumberField';
import { confirmDialog } from '../frame/dialogs/confirmDialog';
import { notify } from '../frame/dialogs/snackbar';
import { isDesktopShell } from '../host/bridge';
import { openExternal } from '../host/system';
import type { PictureImageData } from '../state/editorStore';
import { beginPropertyDrag, endPropertyDrag } from './applyPropertyEdit';
import { Block, Row, SelectField, TEXT_INPUT, TriStateCheckbox } from './blocks';
import { colorToHex, extractUrls, hexToColor } from './propertyValues';

type Edit = (change: ModelPatch) => void;
const P = (key: string) => `panel.property.${key}`;

/** A text field whose every keystroke is a change; the typing stays as typed while the record maps it. */
export function TypedText({
  value,
  toRecord = (text) => text,
  onChange,
  ariaLabel,
  multiline = false,
  maxLength,
  placeholder,
  testId,
}: {
  value: string;
  toRecord?: (text: string) => string;
  onChange: (text: string) => void;
  ariaLabel: string;
  multiline?: boolean;
  maxLength?: number;
  placeholder?: string;
  testId?: string;
}) {
  const [typed, setTyped] = useState(value);
  // The record changed elsewhere (undo, another panel): show the record.
  const shown = toRecord(typed) === value ? typed : value;
  const change = (text: string) => {
    setTyped(text);
    const next = toRecord(text);
    if (next !== value) onChange(next);
  };
  return multiline ? (
    <textarea
      rows={3}
      aria-label={ariaLabel}
      value={shown}
      placeholder={placeholder}
      onChange={(e) => change(e.target.value)}
      className={`${TEXT_INPUT} h-auto py-1 resize-y`}
      data-testid={testId}
    />
  ) : (
    <input
      type="text"
      aria-label={ariaLabel}
      value={shown}
      maxLength={maxLength}
      placeholder={placeholder}
      onChange={(e) => change(e.target.value)}
      className={TEXT_INPUT}
      data-testid={testId}
    />
  );
}

function FontSizeRow({ value, edit }: { value: number; edit: Edit }) {
  const { t } = useTranslation();
  return (
    <Row label={t(P('fontSize'))}>
      <NumberField ariaLabel={t(P('fontSize'))} value={Math.round(value)} unit="px" min={1} onChange={(fontSize) => edit({ fontSize })} className="flex-1" />
    </Row>
  );
}

export function CommentSection({ plain, edit }: { plain: PlainOf<'comment'>; edit: Edit }) {
  const { t } = useTranslation();
  return (
    <Block title={t(P('commentSection'))} testId="property.comment">
      <Row label={t(P('text'))}>
        <TypedText multiline ariaLabel={t(P('text'))} value={plain.text} onChange={(text) => edit({ text })} />
      </Row>
      <FontSizeRow value={plain.fontSize} edit={edit} />
    </Block>
  );
}

export function ProtractorSection({ plain, edit }: { plain: PlainOf<'protractor'>; edit: Edit }) {
  const { t } = useTranslation();
  return (
    <Block title={t(P('protractor'))} testId="property.protractor">
      <Row label={t(P('angle'))}>
        <NumberField
          ariaLabel={t(P('angle'))}
          value={Math.round(plain.angle * 10) / 10}
          unit="°"
          min={0}
          max={180}
          step={0.1}
          integer={false}
          onChange={(angle) => edit({ angle })}
          className="flex-1"
        />
      </Row>
    </Block>
  );
}

export function AnnotationSection({ plain, edit }: { plain: PlainOf<'dimension'> | PlainOf<'protractor'>; edit: Edit }) {
  const { t } = useTranslation();
  const lines = [
    { value: 0, label: t(P('lineSolid')) },
    { value: 1, label: t(P('lineDashed')) },
  ];
  return (
    <Block title={t(P('annotation'))} testId="property.annotation">
      <Row label={t(P('lineStyle'))}>
        <SelectField ariaLabel={t(P('lineStyle'))} value={plain.linePattern === 0 ? 0 : 1} options={lines} onChange={(linePattern) => edit({ linePattern })} />
      </Row>
      <Row label={t(P('auxLineStyle'))}>
        <SelectField
          ariaLabel={t(P('auxLineStyle'))}
          value={plain.auxLinePattern === 0 ? 0 : 1}
          options={lines}
          onChange={(auxLinePattern) => edit({ auxLinePattern })}
        />
      </Row>
      <Row label={t(P('lineWidth'))}>
        <NumberField
          ariaLabel={t(P('lineWidth'))}
          value={plain.lineWidth}
          unit="px"
          step={0.5}
          min={0.5}
          integer={false}
          onChange={(lineWidth) => edit({ lineWidth })}
          className="flex-1"
        />
      </Row>
      <Row label={t(P('arrow'))}>
        <SelectField
          ariaLabel={t(P('arrow'))}
          value={plain.arrowType}
          options={[
            { value: 'inside', label: t(P('arrowInside')) },
            { value: 'outside', label: t(P('arrowOutside')) },
            { value: 'none', label: t(P('arrowNone')) },
          ]}
          onChange={(arrowType) => edit({ arrowType })}
        />
      </Row>
      <TriStateCheckbox label={t(P('valueVisible'))} checked={plain.textVisible} onChange={(textVisible) => edit({ textVisible })} />
      <FontSizeRow value={plain.fontSize} edit={edit} />
      <TriStateCheckbox label={t(P('valueBillboard'))} checked={plain.billboard} onChange={(billboard) => edit({ billboard })} />
    </Block>
  );
}

export function DimensionSection({ plain, edit }: { plain: PlainOf<'dimension'>; edit: Edit }) {
  const { t } = useTranslation();
  return (
    <Block title={t(P('dimension'))} testId="property.dimension">
      <Row label={t(P('valuePosition'))}>
        <SelectField
          ariaLabel={t(P('valuePosition'))}
          value={plain.valuePosition === 'bottom' ? 'bottom' : 'top'}
          options={[
            { value: 'top', label: t(P('valueTop')) },
            { value: 'bottom', label: t(P('valueBottom')) },
          ]}
          onChange={(valuePosition) => edit({ valuePosition })}
        />
      </Row>
      <Row label={t(P('symbol'))}>
        <TypedText ariaLabel={t(P('symbol'))} value={plain.symbol} maxLength={4} onChange={(symbol) => edit({ symbol })} />
      </Row>
    </Block>
  );
}

/** The edit a new picture image makes: the image, its aspect ratio and the height from the width. */
export function pictureReplacement(plain: PlainOf<'picture'>, image: PictureImageData): ModelPatch {
  const width = plain.size.x;
  return {
    imageBase64: image.imageBase64,
    imageMimeType: image.imageMimeType,
    aspectRatio: image.aspectRatio,
    size: { x: width, y: 0, z: width / image.aspectRatio },
  };
}

export function PictureSection({ plain, edit }: { plain: PlainOf<'picture'>; edit: Edit }) {
  const { t } = useTranslation();
  const fileRef = useRef<HTMLInputElement>(null);
  const apply = async (load: () => Promise<PictureImageData | null>) => {
    try {
      const image = await load();
      if (image) edit(pictureReplacement(plain, image));
    } catch (error) {
      console.error('[PropertyPanel] picture replace failed:', error);
      const reason = error instanceof Error ? error.message : String(error);
      notify(t(P('pictureReplaceFailed'), { reason }), { severity: 'error', duration: 6000 });
    }
  };
  return (
    <Block title={t(P('picture'))} testId="property.picture">
      <TriStateCheckbox
        label={t(P('aspectRatioFixed'))}
        checked={plain.aspectRatioFixed}
        onChange={(aspectRatioFixed) => edit({ aspectRatioFixed })}
        testId="property.aspectRatioFixed"
      />
      <Row label={t(P('image'))}>
        <Button
          size="sm"
          data-testid="property.imageReplace"
          onClick={() => {
            if (isDesktopShell()) void apply(loadPictureWithDialog);
            else fileRef.current?.click();
          }}
        >
          {t(P('imageReplace'))}
        </Button>
        <input
          ref={fileRef}
          type="file"
          accept="image/*"
          hidden
          data-testid="property.imageFile"
          onChange={(event) => {
            const input = event.currentTarget;
            const file = input.files?.[0];
            // Reset, so choosing the same file again still reports a change.
            input.value = '';
            if (file) void apply(() => loadPictureFromFile(file));
          }}
        />
      </Row>
    </Block>
  );
}

export function LinkRow({ text }: { text: string }) {
  const { t } = useTranslation();
  const urls = extractUrls(text);
  if (urls.length === 0) return null;
  const open = async (url: string) => {
    const yes = await confirmDialog({
      title: t(P('openLink')),
      message: `${t(P('openLinkConfirm'))}\n\n${url}`,
      confirmLabel: t(P('openLink')),
    });
    if (yes) await openExternal(url).catch(() => undefined);
  };
  return (
    <Row label={t(P('openLink'))}>
      <ul className="m-0 p-0 list-none flex flex-col gap-0.5 min-w-0">
        {urls.map((url) => (
          <li key={url} className="min-w-0">
            <button
              type="button"
              onClick={() => void open(url)}
              className="max-w-full truncate text-left text-accent underline cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent"
              data-testid="property.link"
            >
              {url}
            </button>
          </li>
        ))}
      </ul>
    </Row>
  );
}

const rgbaToHex = (c: Rgba) => colorToHex(c);

export function TextBoardSection({ plain, edit }: { plain: PlainOf<'textBoard'>; edit: Edit }) {
  const { t } = useTranslation();
  const bg = plain.backgroundColor;
  const shown = bg.a > 0;
  return (
    <Block title={t(P('textBoard'))} testId="property.textBoard">
      <Row label={t(P('text'))}>
        <TypedText multiline ariaLabel={t(P('text'))} value={plain.text} onChange={(text) => edit({ text })} testId="property.textBoardText" />
      </Row>
      <LinkRow text={plain.text} />
      <FontSizeRow value={plain.fontSize} edit={edit} />
      <Row label={t(P('decoration'))}>
        <TriStateCheckbox label={t(P('bold'))} checked={plain.bold} onChange={(bold) => edit({ bold })} />
        <TriStateCheckbox label={t(P('italic'))} checked={plain.italic} onChange={(italic) => edit({ italic })} />
      </Row>
      <TriStateCheckbox
        label={t(P('backgroundShow'))}
        checked={shown}
        onChange={(on) => edit({ backgroundColor: { ...bg, a: on ? 1 : 0 } })}
        testId="property.backgroundShow"
      />
      <Row label={t(P('background'))}>
        <ColorField
          value={rgbaToHex(bg)}
          ariaLabel={t(P('background'))}
          disabled={!shown}
          onChange={(hex) => {
            const c = hexToColor(hex);
            if (c) edit({ backgroundColor: { ...c, a: bg.a } });
          }}
          onEditStart={beginPropertyDrag}
          onEditEnd={endPropertyDrag}
        />
      </Row>
      <TriStateCheckbox label={t(P('frame'))} checked={plain.frameVisible} onChange={(frameVisible) => edit({ frameVisible })} />
    </Block>
  );
}

export function AnnotationSections({ object, edit }: { object: SceneModel; edit: Edit }) {
  const plain = object.toPlain();
  switch (plain.type) {
    case 'comment':
      return <CommentSection plain={plain} edit={edit} />;
    case 'protractor':
      return (
        <>
          <ProtractorSection plain={plain} edit={edit} />
          <AnnotationSection plain={plain} edit={edit} />
        </>
      );
    case 'dimension':
      return (
        <>
          <AnnotationSection plain={plain} edit={edit} />
          <DimensionSection plain={plain} edit={edit} />
        </>
      );
    case 'picture':
      return <PictureSection plain={plain} edit={edit} />;
    case 'textBoard':
      return <TextBoardSection plain={plain} edit={edit} />;
    default:
      return null;
  }
}
