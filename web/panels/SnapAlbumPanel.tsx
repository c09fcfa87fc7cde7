import { mdiCameraPlusOutline, mdiDeleteOutline, mdiPause, mdiPlay, mdiStop } from '@mdi/js';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { IconButton } from '../frame/components/Button';
import { Icon } from '../frame/components/Icon';
import { NumberField } from '../frame/components/NumberField';
import { Switch } from '../frame/components/Switch';
import { Tooltip } from '../frame/components/Tooltip';
import { confirmDialog } from '../frame/dialogs/confirmDialog';
import { notify } from '../frame/dialogs/snackbar';
import { useLayerStore } from '../state/layerStore';
import { groupsTriggeredBySnaps } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useSnapAlbumStore, type Snap } from '../state/snapAlbumStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { playSfx } from '../viewport/sfx';
import { snapPlayer } from '../viewport/snapPlayer';
import {
  captureSnapCamera,
  enterWalkthroughForSnap,
  getVisibleLayerIds,
  goToSnap,
} from '../viewport/snapViews';
import { SNAP_DRAG_MIME, SnapAlbumRow, type SnapDropPosition } from './SnapAlbumRow';

const movable = () => EditorViewport.getInstance().movable;

function usePlayer() {
  const read = () => ({
    playing: snapPlayer.playing,
    paused: snapPlayer.paused,
    current: snapPlayer.currentSnapId,
  });
  const [state, setState] = useState(read);
  useEffect(() => snapPlayer.subscribe(() => setState(read())), []);
  return state;
}

/** The name a capture takes: the active folder's, else "Slide n". */
export function captureName(count: number, defaultName: (n: number) => string): string {
  const { layers, activeLayerId } = useLayerStore.getState();
  const folder = (layers.find((l) => l.id === activeLayerId)?.name ?? '').trim();
  return folder !== '' ? folder : defaultName(count + 1);
}

/** The slide album: capture, retake, rename, reorder, delete, play one slide or the show. */
export function SnapAlbumPanel() {
  const { t } = useTranslation();
  const snaps = useSnapAlbumStore((s) => s.snaps);
  const groups = useMovableStore((s) => s.groups);
  const playingSnapId = useMovableStore((s) => s.playingSnapId);
  const movablePaused = useMovableStore((s) => s.isPaused);
  const player = usePlayer();
  const [selectedId, setSelectedId] = useState<number | null>(null);
  const [drop, setDrop] = useState<{ id: number; position: SnapDropPosition } | null>(null);
  const [staySeconds, setStaySeconds] = useState(2);
  const [waitChoice, setWaitChoice] = useState<boolean | null>(null);
  const bar = useRef<HTMLDivElement>(null);

  const triggersAny =
    snaps.length > 0 && groupsTriggeredBySnaps(groups, new Set(snaps.map((s) => s.id))).length > 0;
  const wait = waitChoice ?? triggersAny;
  const selected = snaps.find((s) => s.id === selectedId) ?? null;

  // The show stops with the panel.
  useEffect(() => () => snapPlayer.stop(), []);

  // The stay bar follows the player on every frame while the show runs.
  useEffect(() => {
    if (!player.playing) return undefined;
    let frame = 0;
    const step = () => {
      const progress = snapPlayer.getStayProgress();
      if (bar.current) bar.current.style.width = `${(progress ?? 0) * 100}%`;
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [player.playing]);

  const capture = () => {
    const name = captureName(snaps.length, (n) => t('dialog.snapDefaultName', { n }));
    playSfx('camera');
    const snap = useSnapAlbumStore
      .getState()
      .addSnap({ name, camera: captureSnapCamera(), visibleLayerIds: getVisibleLayerIds() });
    setSelectedId(snap.id);
    notify(t('dialog.snapTakenTpl', { name }), { severity: 'success', duration: 2000 });
  };

  const remove = async () => {
    if (!selected) return;
    const count = groupsTriggeredBySnaps(useMovableStore.getState().groups, new Set([selected.id])).length;
    if (count > 0) {
      const yes = await confirmDialog({
        title: t('dialog.snapDeleteConfirmTitle'),
        message: t('dialog.snapDeleteConfirmTpl', { name: selected.name, count }),
        confirmLabel: t('dialog.snapDeleteConfirmLabel'),
      });
      if (!yes) return;
    }
    useSnapAlbumStore.getState().removeSnap(selected.id);
    setSelectedId(null);
    playSfx('poi');
    notify(t('dialog.snapDeletedTpl', { name: selected.name }), { severity: 'info', duration: 2500 });
  };

  const toggleShow = () => {
    if (snapPlayer.playing) {
      snapPlayer.stop();
      return;
    }
    const index = Math.max(
      0,
      snaps.findIndex((s) => s.id === selectedId),
    );
    snapPlayer.start(snaps, staySeconds, index, wait);
  };

  const playOne = async (snap: Snap) => {
    setSelectedId(snap.id);
    if (playingSnapId === snap.id && !snapPlayer.playing) {
      movable().stopMovablePlay();
      return;
    }
    snapPlayer.stop();
    movable().clearMovablePlayHoldForSnap(snap.id);
    const ticket = ++playTicket.current;
    await goToSnap(snap);
    // A later click or a show took over meanwhile: this one starts nothing.
    if (ticket !== playTicket.current || snapPlayer.playing) return;
    enterWalkthroughForSnap(snap);
    movable().startMovablePlayBySnap(snap.id);
  };
  const playTicket = useRef(0);

  const retake = (snap: Snap) => {
    playSfx('camera');
    useSnapAlbumStore
      .getState()
      .updateSnap(snap.id, { camera: captureSnapCamera(), visibleLayerIds: getVisibleLayerIds() });
    notify(t('dialog.snapRetakenTpl', { name: snap.name }), { severity: 'success', duration: 2000 });
  };

  const dropOn = (target: Snap, draggedId: number, position: SnapDropPosition) => {
    const store = useSnapAlbumStore.getState();
    if (position === 'before') store.reorderSnap(draggedId, target.id);
    else {
      const at = store.snaps.findIndex((s) => s.id === target.id);
      store.reorderSnap(draggedId, store.snaps[at + 1]?.id ?? null);
    }
  };

  return (
    <div className="flex flex-col h-full min-h-0" data-testid="snap-album">
      <div className="flex items-center gap-1 px-2 py-1 border-b border-border" role="toolbar">
        <Tooltip content={t('dialog.snapCaptureTip')}>
          <IconButton aria-label={t('dialog.snapCaptureTip')} data-testid="snap-capture" onClick={capture}>
            <Icon path={mdiCameraPlusOutline} size="16px" />
          </IconButton>
        </Tooltip>
        <Tooltip content={t('dialog.snapDeleteTip')}>
          <IconButton
            aria-label={t('dialog.snapDeleteTip')}
            data-testid="snap-delete"
            disabled={!selected}
            onClick={() => void remove()}
          >
            <Icon path={mdiDeleteOutline} size="16px" />
          </IconButton>
        </Tooltip>
        <Tooltip content={t(player.playing ? 'dialog.snapPlayStop' : 'dialog.snapPlayStart')}>
          <IconButton
            aria-label={t(player.playing ? 'dialog.snapPlayStop' : 'dialog.snapPlayStart')}
            data-testid="snap-show"
            active={player.playing}
            disabled={snaps.length === 0}
            onClick={toggleShow}
          >
            <Icon path={player.playing ? mdiStop : mdiPlay} size="16px" />
          </IconButton>
        </Tooltip>
        <Tooltip content={t(player.paused ? 'dialog.snapPlayResume' : 'dialog.snapPlayPause')}>
          <IconButton
            aria-label={t(player.paused ? 'dialog.snapPlayResume' : 'dialog.snapPlayPause')}
            data-testid="snap-show-pause"
            disabled={!player.playing}
            onClick={() => (snapPlayer.paused ? snapPlayer.resume() : snapPlayer.pause())}
          >
            <Icon path={player.paused ? mdiPlay : mdiPause} size="16px" />
          </IconButton>
        </Tooltip>
        <Tooltip content={t('dialog.snapDurationTip')}>
          <span className="inline-flex">
            <NumberField
              className="w-[4.5rem]"
              unit={t('view.stayDurationUnit')}
              min={1}
              max={60}
              step={1}
              integer
              value={staySeconds}
              disabled={player.playing}
              ariaLabel={t('dialog.snapDurationTip')}
              onChange={(v) => setStaySeconds(Math.min(60, Math.max(1, Math.round(v))))}
            />
          </span>
        </Tooltip>
        <Tooltip content={t('view.movableWaitMotionTip')}>
          <span className="inline-flex">
            <Switch
              checked={wait}
              label={t('view.movableWaitMotion')}
              disabled={player.playing}
              onChange={setWaitChoice}
            />
          </span>
        </Tooltip>
      </div>
      {player.playing && (
        <div className="h-[3px] bg-border" aria-hidden>
          <div ref={bar} className="h-full bg-accent" style={{ width: '0%' }} data-testid="snap-progress" />
        </div>
      )}
      <div
        className="flex-1 min-h-0 overflow-auto"
        role="list"
        aria-label={t('panel.side.headerSnapAlbum')}
        data-testid="snap-list"
        onDragOver={(event) => {
          if (!event.dataTransfer.types.includes(SNAP_DRAG_MIME)) return;
          event.preventDefault();
          setDrop(null);
        }}
        onDrop={(event) => {
          if (!event.dataTransfer.types.includes(SNAP_DRAG_MIME)) return;
          event.preventDefault();
          const text = event.dataTransfer.getData(SNAP_DRAG_MIME).trim();
          if (/^\d+$/.test(text)) useSnapAlbumStore.getState().reorderSnap(Number(text), null);
          setDrop(null);
        }}
      >
        {snaps.length === 0 ? (
          <div className="p-3 text-[12px] text-fg-secondary" role="listitem">{t('dialog.snapEmpty')}</div>
        ) : (
          snaps.map((snap) => (
            <SnapAlbumRow
              key={snap.id}
              snap={snap}
              selected={snap.id === selectedId}
              playing={player.playing && player.current === snap.id}
              selfPlaying={!player.playing && playingSnapId === snap.id}
              selfPaused={movablePaused}
              drop={drop?.id === snap.id ? drop.position : null}
              onSelect={() => setSelectedId(snap.id)}
              onPlay={() => void playOne(snap)}
              onPauseToggle={() =>
                movablePaused ? movable().resumeMovablePlay() : movable().pauseMovablePlay()
              }
              onRename={(name) => useSnapAlbumStore.getState().updateSnap(snap.id, { name })}
              onRetake={() => retake(snap)}
              onDragOverRow={(position) => setDrop({ id: snap.id, position })}
              onDropRow={(draggedId, position) => dropOn(snap, draggedId, position)}
              onDragEnd={() => setDrop(null)}
            />
          ))
        )}
      </div>
    </div>
  );
}
