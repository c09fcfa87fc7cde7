// Test page: renders each synthesised effect off-line and plays effects through the shared context.
import cameraSoundUrl from '../../assets/sound/camera_sound.wav?url';
import { useSettingsStore } from '../../web/state/settingsStore';
import { SYNTHS, playSfx } from '../../web/viewport/sfx';

const RATE = 44100;

interface Rendered {
  peak: number;
  rms: number;
  /** Seconds until the last sample above 0.001. */
  audibleUntil: number;
}

function measure(buffer: AudioBuffer): Rendered {
  const data = buffer.getChannelData(0);
  let peak = 0;
  let sum = 0;
  let last = 0;
  for (let i = 0; i < data.length; i++) {
    const v = Math.abs(data[i]);
    if (v > peak) peak = v;
    if (v > 0.001) last = i;
    sum += v * v;
  }
  return { peak, rms: Math.sqrt(sum / data.length), audibleUntil: last / buffer.sampleRate };
}

let constructed = 0;
const Real = window.AudioContext;
window.AudioContext = class extends Real {
  constructor(options?: AudioContextOptions) {
    super(options);
    constructed += 1;
  }
};

const lab = {
  async render(name: keyof typeof SYNTHS): Promise<Rendered> {
    const context = new OfflineAudioContext(1, RATE * 1.5, RATE);
    SYNTHS[name](context, context.destination, 0);
    return measure(await context.startRendering());
  },
  async decodeCamera(): Promise<number> {
    const bytes = await (await fetch(cameraSoundUrl)).arrayBuffer();
    const context = new OfflineAudioContext(1, RATE, RATE);
    return (await context.decodeAudioData(bytes)).duration;
  },
  play(name: string, enabled: boolean): number {
    useSettingsStore.getState().setSfxEnabled(enabled);
    playSfx(name);
    return constructed;
  },
};

(window as unknown as { sfxLab: typeof lab }).sfxLab = lab;
document.title = 'sfx ready';
