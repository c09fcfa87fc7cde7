import { mdiCameraRetakeOutline, mdiDragVertical, mdiPause, mdiPlay, mdiStop } from '@mdi/js';
import { useState, type DragEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { IconButton } from '../frame/components/Button';
import { Icon } from '../frame/components/Icon';
import { Tooltip } from '../frame/components/Tooltip';
import type { Snap } from '../state/snapAlbumStore';

export const SNAP_DRAG_MIME = 'application/x-brenv4-snap';

export type SnapDropPosition = 'before' | 'after';

export interface SnapAlbumRowProps {
  snap: Snap;
  selected: boolean;
  /** The slide show's current slide. */
  playing: boolean;
  /** This slide's motion plays outside a slide show. */
  selfPlaying: boolean;
  selfPaused: boolean;
  drop: SnapDropPosition | null;
  onSelect: () => void;
  onPlay: () => void;
  onPauseToggle: () => void;
  onRename: (name: string) => void;
  onRetake: () => void;
  onDragOverRow: (position: SnapDropPosition) => void;
  onDropRow: (draggedId: number, position: SnapDropPosition) => void;
  onDragEnd: () => void;
}

/** The upper half of a row means before it, the lower half after it. */
export function snapDropPosition(offsetY: number, height: number): SnapDropPosition {
  return height > 0 && offsetY / height >= 0.5 ? 'after' : 'before';
}

export function parseSnapDragId(text: string): number | null {
  return /^\d+$/.test(text.trim()) ? Number(text.trim()) : null;
}

export function SnapAlbumRow(props: SnapAlbumRowProps) {
  const { t } = useTranslation();
  const { snap, selected, playing, selfPlaying, selfPaused, drop } = props;
  const [editing, setEditing] = useState<string | null>(null);

  const commit = () => {
    if (editing === null) return;
    const text = editing.trim();
    setEditing(null);
    if (text !== '' && text !== snap.name) props.onRename(text);
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === 'Enter' && !event.nativeEvent.isComposing) commit();
    if (event.key === 'Escape') setEditing(null);
  };
  const position = (event: DragEvent<HTMLElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    return snapDropPosition(event.clientY - rect.top, rect.height);
  };

  return (
    <div
      role="listitem"
      data-testid={`snap-row-${snap.id}`}
      data-snap-id={snap.id}
      className={[
        'relative flex items-center gap-1 h-8 pl-1 pr-1 text-[12px] cursor-pointer select-none',
        selected ? 'bg-selected-bg' : 'hover:bg-bg-button-hover',
      ].join(' ')}
      onClick={props.onSelect}
      onDragOver={(event) => {
        if (!event.dataTransfer.types.includes(SNAP_DRAG_MIME)) return;
        event.preventDefault();
        event.stopPropagation();
        props.onDragOverRow(position(event));
      }}
      onDrop={(event) => {
        if (!event.dataTransfer.types.includes(SNAP_DRAG_MIME)) return;
        event.preventDefault();
        event.stopPropagation();
        const id = parseSnapDragId(event.dataTransfer.getData(SNAP_DRAG_MIME));
        if (id !== null) props.onDropRow(id, position(event));
        props.onDragEnd();
      }}
    >
      {playing && <span className="absolute left-0 top-0 bottom-0 w-[3px] bg-accent" aria-hidden />}
      {drop && (
        <span
          className={`absolute left-0 right-0 h-[2px] bg-accent ${drop === 'before' ? 'top-0' : 'bottom-0'}`}
          aria-hidden
        />
      )}
      <Tooltip content={t('dialog.snapDragHint')}>
        <span
          className="inline-flex cursor-grab text-fg-secondary"
          role="img"
          aria-label={t('dialog.snapDragHint')}
          data-testid={`snap-handle-${snap.id}`}
          // The handle itself drags: WebKitGTK fires no pointerdown on the press after a drag,
          // so a row made draggable by that press would not drag a second time.
          draggable={editing === null}
          onDragStart={(event) => {
            const row = event.currentTarget.closest('[data-snap-id]');
            event.dataTransfer.setData(SNAP_DRAG_MIME, String(snap.id));
            event.dataTransfer.effectAllowed = 'move';
            if (row instanceof HTMLElement) event.dataTransfer.setDragImage(row, 12, row.offsetHeight / 2);
          }}
          onDragEnd={props.onDragEnd}
        >
          <Icon path={mdiDragVertical} size="16px" />
        </span>
      </Tooltip>
      <Tooltip content={t(selfPlaying ? 'dialog.snapPlayThisStop' : 'dialog.snapPlayThis')}>
        <IconButton
          size="sm"
          aria-label={t(selfPlaying ? 'dialog.snapPlayThisStop' : 'dialog.snapPlayThis')}
          data-testid={`snap-play-${snap.id}`}
          onClick={(event) => {
            event.stopPropagation();
            props.onPlay();
          }}
        >
          <Icon path={selfPlaying ? mdiStop : mdiPlay} size="14px" />
        </IconButton>
      </Tooltip>
      {selfPlaying && (
        <Tooltip content={t(selfPaused ? 'dialog.snapPlayThisResume' : 'dialog.snapPlayThisPause')}>
          <IconButton
            size="sm"
            aria-label={t(selfPaused ? 'dialog.snapPlayThisResume' : 'dialog.snapPlayThisPause')}
            onClick={(event) => {
              event.stopPropagation();
              props.onPauseToggle();
            }}
          >
            <Icon path={selfPaused ? mdiPlay : mdiPause} size="14px" />
          </IconButton>
        </Tooltip>
      )}
      {editing !== null ? (
        <input
          className="flex-1 min-w-0 h-6 px-1 text-[12px] bg-bg-input border border-border-input rounded"
          value={editing}
          aria-label={snap.name}
          autoFocus
          onChange={(event) => setEditing(event.target.value)}
          onBlur={commit}
          onKeyDown={onKey}
          onClick={(event) => event.stopPropagation()}
        />
      ) : (
        <span
          className="flex-1 min-w-0 truncate"
          data-testid={`snap-name-${snap.id}`}
          onDoubleClick={(event) => {
            event.stopPropagation();
            setEditing(snap.name);
          }}
        >
          {snap.name}
        </span>
      )}
      {selected && editing === null && (
        <Tooltip content={t('dialog.snapRetakeTip')}>
          <IconButton
            size="sm"
            aria-label={t('dialog.snapRetakeTip')}
            data-testid={`snap-retake-${snap.id}`}
            onClick={(event) => {
              event.stopPropagation();
              props.onRetake();
            }}
          >
            <Icon path={mdiCameraRetakeOutline} size="14px" />
          </IconButton>
        </Tooltip>
      )}
    </div>
  );
}
