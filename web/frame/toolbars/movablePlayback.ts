// The motion toolbar's view of movable groups, slides and their playback: the movable-group
// store, the slide player and the viewport's playback behind one small interface.
import { useSyncExternalStore } from 'react';
import { groupsTriggeredBySnaps, isRootGroup } from '../../state/movableGroups';
import { useMovableStore } from '../../state/movableStore';
import { useSnapAlbumStore } from '../../state/snapAlbumStore';
import { EditorViewport } from '../../viewport/EditorViewport';
import { snapPlayer } from '../../viewport/snapPlayer';

export interface MovablePlaybackFacts {
  /** Movable groups other than the root. */
  groupCount: number;
  slideCount: number;
  /** Whether the slides trigger any group, the wait switch's start value. */
  slidesTriggerGroups: boolean;
  /** The slide player plays, or the movable store says it plays. */
  playing: boolean;
  paused: boolean;
}

export interface MovablePlayback {
  facts: () => MovablePlaybackFacts;
  subscribe: (listener: () => void) => () => void;
  startSlides: (staySeconds: number, waitForMotion: boolean) => void;
  startAllGroups: () => void;
  stopAll: () => void;
  togglePause: () => void;
}

const NOTHING: MovablePlaybackFacts = Object.freeze({
  groupCount: 0,
  slideCount: 0,
  slidesTriggerGroups: false,
  playing: false,
  paused: false,
});

const viewportMovable = () => EditorViewport.getInstance().movable;

let lastFacts: MovablePlaybackFacts = NOTHING;

function currentFacts(): MovablePlaybackFacts {
  const { groups, isPlaying, isPaused } = useMovableStore.getState();
  const snaps = useSnapAlbumStore.getState().snaps;
  const nonRoot = groups.filter((g) => !isRootGroup(g));
  const next: MovablePlaybackFacts = {
    groupCount: nonRoot.length,
    slideCount: snaps.length,
    slidesTriggerGroups:
      snaps.length > 0 && groupsTriggeredBySnaps(groups, new Set(snaps.map((s) => s.id))).length > 0,
    playing: snapPlayer.playing || isPlaying,
    paused: snapPlayer.paused || isPaused,
  };
  const same = (Object.keys(next) as (keyof MovablePlaybackFacts)[]).every((k) => next[k] === lastFacts[k]);
  if (!same) lastFacts = next;
  return lastFacts;
}

/** The slide player, the movable store and the viewport's playback, as the toolbar uses them. */
const REAL_PLAYBACK: MovablePlayback = {
  facts: currentFacts,
  subscribe: (listener) => {
    const undo = [
      useMovableStore.subscribe(listener),
      useSnapAlbumStore.subscribe(listener),
      snapPlayer.subscribe(() => listener()),
    ];
    return () => undo.forEach((u) => u());
  },
  startSlides: (staySeconds, waitForMotion) =>
    snapPlayer.start(useSnapAlbumStore.getState().snaps, staySeconds, 0, waitForMotion),
  startAllGroups: () => {
    const groups = useMovableStore.getState().groups.filter((g) => !isRootGroup(g));
    if (groups.length > 0) viewportMovable().startMovablePlay(groups);
  },
  stopAll: () => {
    snapPlayer.stop();
    viewportMovable().stopMovablePlay();
  },
  togglePause: () => {
    if (snapPlayer.playing) {
      if (snapPlayer.paused) snapPlayer.resume();
      else snapPlayer.pause();
      return;
    }
    if (useMovableStore.getState().isPaused) viewportMovable().resumeMovablePlay();
    else viewportMovable().pauseMovablePlay();
  },
};

let playback: MovablePlayback = REAL_PLAYBACK;

/** Puts another playback in place (tests); `facts` must answer the same object while nothing changed. */
export function setMovablePlayback(next: MovablePlayback): void {
  playback = next;
}

export function movablePlayback(): MovablePlayback {
  return playback;
}

export function useMovablePlaybackFacts(): MovablePlaybackFacts {
  return useSyncExternalStore(
    (listener) => playback.subscribe(listener),
    () => playback.facts(),
  );
}
