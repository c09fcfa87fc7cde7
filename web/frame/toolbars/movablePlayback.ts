// The motion toolbar's view of movable groups, slides and their playback. The movable-group
// store, the slide player and the viewport's playback fill this in when they are built; until
// then there are no groups and no slides, so Play stays disabled.
import { useSyncExternalStore } from 'react';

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

let playback: MovablePlayback = {
  facts: () => NOTHING,
  subscribe: () => () => undefined,
  startSlides: () => undefined,
  startAllGroups: () => undefined,
  stopAll: () => undefined,
  togglePause: () => undefined,
};

/** Installs the real playback; `facts` must answer the same object while nothing changed. */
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
