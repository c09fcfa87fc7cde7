import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { ExtrudeShape } from '../document/recordTypes';
import { extrudeParamKind } from '../materials/standardPanelModel';
import { Button } from '../frame/components/Button';
import { NumberField } from '../frame/components/NumberField';
import { Modal } from '../frame/dialogs/Modal';

export { extrudeParamKind };

export interface ShapeParamValue {
  number?: number;
  text?: string;
}

export interface ShapeParamDialogProps {
  open: boolean;
  shape: ExtrudeShape | undefined;
  initialNumber?: number;
  initialText?: string;
  onLiveChange: (value: ShapeParamValue) => void;
  onConfirm: (value: ShapeParamValue) => void;
  onCancel: () => void;
  onAddToDrawing?: (value: ShapeParamValue) => void;
  /** The second click of a double click whose first click opened the dialog; without it, a cancel. */
  onOpenerDoubleClick?: () => void;
}

const TITLES: Partial<Record<ExtrudeShape, [string, string]>> = {
  panel: ['titlePanel', 'messagePanel'],
  roundHole: ['titleRoundHole', 'messageRoundHole'],
  hexagonalHole: ['titleHexagonalHole', 'messageHexagonalHole'],
  pipe: ['titlePipe', 'messagePipe'],
  frustum: ['titleFrustum', 'messageFrustum'],
  text: ['titleText', 'messageText'],
};

/** Asks for the one parameter of a printer-part shape while the preview follows the value. */
export function ShapeParamDialog(props: ShapeParamDialogProps) {
  const kind = extrudeParamKind(props.shape);
  if (!props.open || !kind || !props.shape) return null;
  return <OpenShapeParamDialog key={props.shape} {...props} kind={kind} shape={props.shape} />;
}

function OpenShapeParamDialog({
  shape,
  kind,
  initialNumber,
  initialText,
  onLiveChange,
  onConfirm,
  onCancel,
  onAddToDrawing,
  onOpenerDoubleClick,
}: ShapeParamDialogProps & { kind: 'number' | 'text'; shape: ExtrudeShape }) {
  const { t } = useTranslation();
  const [number, setNumber] = useState(initialNumber ?? 0);
  const [text, setText] = useState(initialText ?? '');
  const textRef = useRef<HTMLInputElement>(null);
  const live = useRef(onLiveChange);
  useEffect(() => {
    live.current = onLiveChange;
  });

  useEffect(() => {
    live.current(kind === 'number' ? { number: initialNumber ?? 0 } : { text: initialText ?? '' });
    if (kind === 'text') textRef.current?.focus();
    // The initial value is sent once per opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const value = (): ShapeParamValue => (kind === 'number' ? { number } : { text: text === '' ? 'Text' : text });
  const [titleKey, messageKey] = TITLES[shape] ?? ['titlePanel', 'messagePanel'];

  return (
    <Modal
      open
      size="sm"
      onClose={onCancel}
      onOpenerDoubleClick={onOpenerDoubleClick}
      title={t(`panel.extrudeInit.${titleKey}`)}
      footer={
        <div className="flex justify-end gap-2">
          <Button onClick={onCancel}>{t('common.cancel')}</Button>
          {onAddToDrawing && <Button onClick={() => onAddToDrawing(value())}>{t('panel.extrudeInit.addToDrawing')}</Button>}
          <Button variant="primary" onClick={() => onConfirm(value())}>
            {t('common.ok')}
          </Button>
        </div>
      }
    >
      <p className="mb-2 text-[13px]">{t(`panel.extrudeInit.${messageKey}`)}</p>
      {kind === 'number' ? (
        <NumberField
          value={number}
          lengthMode
          lengthDecimals={1}
          integer={false}
          min={0.001}
          step={0.0001}
          ariaLabel={t(`panel.extrudeInit.${titleKey}`)}
          onChange={(next) => {
            setNumber(next);
            onLiveChange({ number: next });
          }}
        />
      ) : (
        <input
          ref={textRef}
          className="h-7 w-full rounded-sm border border-border-input bg-bg-input px-2 text-[13px]"
          placeholder="Text"
          aria-label={t(`panel.extrudeInit.${titleKey}`)}
          value={text}
          onChange={(event) => {
            setText(event.target.value);
            onLiveChange({ text: event.target.value });
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter') onConfirm(value());
          }}
        />
      )}
    </Modal>
  );
}
