import cameraSoundAsset from '../../assets/sound/camera_sound.wav?url';
import { linkSoundPlayer } from '../state/links';
import { useSettingsStore } from '../state/settingsStore';

export const SFX_NAMES = ['gou', 'zushin', 'pokon', 'pop', 'hyuin', 'poi', 'camera'] as const;
export type SfxName = (typeof SFX_NAMES)[number];

const cameraSoundUrl: string = cameraSoundAsset;

interface AudioState {
  context: AudioContext;
  master: GainNode;
  samples: Map<string, AudioBuffer>;
  loading: Set<string>;
}

let audio: AudioState | null = null;

function audioContextClass(): typeof AudioContext | null {
  if (typeof window === 'undefined') return null;
  const w = window as unknown as {
    AudioContext?: typeof AudioContext;
    webkitAudioContext?: typeof AudioContext;
  };
  return w.AudioContext ?? w.webkitAudioContext ?? null;
}

function ensureAudio(): AudioState | null {
  if (audio) return audio;
  const Context = audioContextClass();
  if (!Context) return null;
  try {
    const context = new Context();
    const master = context.createGain();
    master.gain.value = 1;
    master.connect(context.destination);
    audio = { context, master, samples: new Map(), loading: new Set() };
  } catch {
    return null;
  }
  loadSample(audio, cameraSoundUrl);
  return audio;
}

function loadSample(state: AudioState, url: string): void {
  if (state.samples.has(url) || state.loading.has(url)) return;
  state.loading.add(url);
  fetch(url)
    .then((response) => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.arrayBuffer();
    })
    .then((bytes) => state.context.decodeAudioData(bytes))
    .then((buffer) => state.samples.set(url, buffer))
    .catch((error: unknown) => console.warn('[sfx] sample failed to load', url, error))
    // a failed load is tried again on the next play
    .finally(() => state.loading.delete(url));
}

function noiseBuffer(context: BaseAudioContext, seconds: number): AudioBuffer {
  const length = Math.max(1, Math.round(context.sampleRate * seconds));
  const buffer = context.createBuffer(1, length, context.sampleRate);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < length; i++) data[i] = Math.random() * 2 - 1;
  return buffer;
}

/** A gain node that rises linearly to `peak` at `peakAt` and falls exponentially to 0.001 at `end`. */
function envelope(
  context: BaseAudioContext,
  out: AudioNode,
  t0: number,
  start: number,
  peak: number,
  peakAt: number,
  end: number,
): GainNode {
  const gain = context.createGain();
  gain.gain.setValueAtTime(start, t0);
  if (peakAt > 0) gain.gain.linearRampToValueAtTime(peak, t0 + peakAt);
  gain.gain.exponentialRampToValueAtTime(0.001, t0 + end);
  gain.connect(out);
  return gain;
}

function noiseBurst(
  context: BaseAudioContext,
  t0: number,
  seconds: number,
  filter: BiquadFilterNode,
  gain: GainNode,
): void {
  const source = context.createBufferSource();
  source.buffer = noiseBuffer(context, seconds);
  source.connect(filter);
  filter.connect(gain);
  source.start(t0);
  source.stop(t0 + seconds);
}

function tone(
  context: BaseAudioContext,
  type: OscillatorType,
  t0: number,
  gain: GainNode,
  stopAt: number,
): OscillatorNode {
  const osc = context.createOscillator();
  osc.type = type;
  osc.connect(gain);
  osc.start(t0);
  osc.stop(t0 + stopAt);
  return osc;
}

function bandPass(context: BaseAudioContext, q: number): BiquadFilterNode {
  const filter = context.createBiquadFilter();
  filter.type = 'bandpass';
  filter.Q.value = q;
  return filter;
}

type Synth = (context: BaseAudioContext, out: AudioNode, t0: number) => void;

/** Each effect is built on the spot on the given context. */
export const SYNTHS: Record<Exclude<SfxName, 'camera'>, Synth> = {
  gou: (context, out, t0) => {
    const d = 0.55;
    const filter = bandPass(context, 1.2);
    filter.frequency.setValueAtTime(50, t0);
    filter.frequency.exponentialRampToValueAtTime(250, t0 + d * 0.45);
    filter.frequency.exponentialRampToValueAtTime(65, t0 + d);
    noiseBurst(context, t0, d, filter, envelope(context, out, t0, 0, 0.85, d * 0.4, d));
    const osc = tone(context, 'triangle', t0, envelope(context, out, t0, 0, 0.5, d * 0.45, d), d);
    osc.frequency.setValueAtTime(25, t0);
    osc.frequency.exponentialRampToValueAtTime(55, t0 + d * 0.45);
    osc.frequency.exponentialRampToValueAtTime(20, t0 + d);
  },
  zushin: (context, out, t0) => {
    const low = tone(context, 'sine', t0, envelope(context, out, t0, 1, 1, 0, 0.9), 0.9);
    low.frequency.setValueAtTime(100, t0);
    low.frequency.exponentialRampToValueAtTime(28, t0 + 0.2);
    const body = tone(context, 'triangle', t0, envelope(context, out, t0, 0.3, 0.3, 0, 0.7), 0.7);
    body.frequency.setValueAtTime(60, t0);
    body.frequency.exponentialRampToValueAtTime(35, t0 + 0.3);
  },
  pokon: (context, out, t0) => {
    for (const [frequency, at] of [
      [523.25, 0],
      [783.99, 0.08],
    ] as const) {
      const start = t0 + at;
      const osc = tone(context, 'sine', start, envelope(context, out, start, 0, 0.3, 0.01, 0.15), 0.15);
      osc.frequency.setValueAtTime(frequency, start);
    }
  },
  pop: (context, out, t0) => {
    const osc = tone(context, 'sine', t0, envelope(context, out, t0, 0, 0.3, 0.005, 0.08), 0.08);
    osc.frequency.setValueAtTime(200, t0);
    osc.frequency.exponentialRampToValueAtTime(900, t0 + 0.06);
  },
  hyuin: (context, out, t0) => {
    const d = 0.13;
    const filter = bandPass(context, 4);
    filter.frequency.setValueAtTime(1000, t0);
    filter.frequency.exponentialRampToValueAtTime(3500, t0 + d / 2);
    filter.frequency.exponentialRampToValueAtTime(1800, t0 + d);
    noiseBurst(context, t0, d, filter, envelope(context, out, t0, 0, 0.5, d * 0.4, d));
  },
  poi: (context, out, t0) => {
    const swish = bandPass(context, 2);
    swish.frequency.setValueAtTime(800, t0);
    swish.frequency.exponentialRampToValueAtTime(1800, t0 + 0.08);
    noiseBurst(context, t0, 0.08, swish, envelope(context, out, t0, 0, 0.2, 0.015, 0.08));
    const t1 = t0 + 0.13;
    const drop = tone(context, 'sine', t1, envelope(context, out, t1, 0.4, 0.4, 0, 0.18), 0.18);
    drop.frequency.setValueAtTime(220, t1);
    drop.frequency.exponentialRampToValueAtTime(80, t1 + 0.06);
    const click = context.createBiquadFilter();
    click.type = 'lowpass';
    click.frequency.value = 1200;
    noiseBurst(context, t1, 0.025, click, envelope(context, out, t1, 0.15, 0.15, 0, 0.025));
  },
};

function playSample(state: AudioState, url: string): void {
  const buffer = state.samples.get(url);
  if (!buffer) {
    loadSample(state, url);
    return;
  }
  const source = state.context.createBufferSource();
  source.buffer = buffer;
  source.connect(state.master);
  source.start();
}

/** Plays one sound effect while sound is on; unknown names and missing audio do nothing. */
export function playSfx(name: string): void {
  if (!(SFX_NAMES as readonly string[]).includes(name)) return;
  const { sfxEnabled, sfxVolume } = useSettingsStore.getState();
  if (!sfxEnabled) return;
  const state = ensureAudio();
  if (!state) return;
  if (state.context.state === 'suspended') void state.context.resume().catch(() => undefined);
  state.master.gain.value = sfxVolume;
  try {
    if (name === 'camera') playSample(state, cameraSoundUrl);
    else SYNTHS[name as Exclude<SfxName, 'camera'>](state.context, state.master, state.context.currentTime);
  } catch (error) {
    console.warn('[sfx] could not play', name, error);
  }
}

linkSoundPlayer(playSfx);

/** Forgets the shared audio context (tests). */
export function resetSfxForTests(): void {
  void audio?.context.close().catch(() => undefined);
  audio = null;
}
