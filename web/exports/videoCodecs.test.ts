import { describe, expect, it } from 'vitest';
import { evenSize, pickVideoCodec, videoCodecCandidates, type EncoderSupport } from './videoCodecs';

const levelsOf = (w: number, h: number, fps: number) =>
  videoCodecCandidates(w, h, fps)
    .filter((c) => c.codec.startsWith('avc1.6400'))
    .map((c) => c.codec);

describe('videoCodecCandidates', () => {
  it.each([
    { size: [1920, 1080], fps: 60, high: [] },
    { size: [1920, 1080], fps: 30, high: ['avc1.640028', 'avc1.640029'] },
    { size: [1280, 720], fps: 30, high: ['avc1.64001F', 'avc1.640028', 'avc1.640029'] },
    { size: [1280, 720], fps: 60, high: ['avc1.640028', 'avc1.640029'] },
    { size: [640, 360], fps: 30, high: ['avc1.64001E', 'avc1.64001F', 'avc1.640028', 'avc1.640029'] },
    { size: [720, 1280], fps: 30, high: ['avc1.64001F', 'avc1.640028', 'avc1.640029'] },
    { size: [720, 720], fps: 60, high: ['avc1.640028', 'avc1.640029'] },
    { size: [320, 180], fps: 30, high: ['avc1.64001E', 'avc1.64001F', 'avc1.640028', 'avc1.640029'] },
  ])('$size at $fps fps', ({ size: [w, h], fps, high }) => {
    expect(levelsOf(w, h, fps)).toEqual(high);
    const all = videoCodecCandidates(w, h, fps);
    // High, then Main, then Baseline at the same levels; VP9 in WebM last.
    expect(all.map((c) => c.codec.slice(0, 9))).toEqual([
      ...high.map(() => 'avc1.6400'),
      ...high.map(() => 'avc1.4D00'),
      ...high.map(() => 'avc1.4200'),
      'vp09.00.1',
    ]);
    expect(all[all.length - 1]).toEqual({ codec: 'vp09.00.10.08', container: 'webm', muxerCodec: 'vp9' });
    expect(all.slice(0, -1).every((c) => c.container === 'mp4' && c.muxerCodec === 'avc')).toBe(true);
  });
});

/** An encoder that takes the listed codecs, throws for the thrown ones and logs every check. */
function standIn(
  supported: string[],
  throwing: string[] = [],
): EncoderSupport & { asked: VideoEncoderConfig[] } {
  const asked: VideoEncoderConfig[] = [];
  return {
    asked,
    isConfigSupported: async (config) => {
      asked.push(config);
      if (throwing.includes(config.codec)) throw new Error('no');
      return { supported: supported.includes(config.codec) };
    },
  };
}

describe('pickVideoCodec', () => {
  it.each([
    {
      name: 'High first',
      supported: ['avc1.64001F', 'avc1.4D001F', 'vp09.00.10.08'],
      prefer: true,
      pick: 'avc1.64001F',
    },
    {
      name: 'Main when High is refused',
      supported: ['avc1.4D0028', 'vp09.00.10.08'],
      prefer: true,
      pick: 'avc1.4D0028',
    },
    {
      name: 'a throwing check is a refusal',
      supported: ['vp09.00.10.08'],
      throwing: ['avc1.64001F'],
      prefer: true,
      pick: 'vp09.00.10.08',
    },
    {
      name: 'WebM when MP4 is not preferred',
      supported: ['avc1.64001F', 'vp09.00.10.08'],
      prefer: false,
      pick: 'vp09.00.10.08',
    },
    { name: 'nothing', supported: [], prefer: true, pick: null },
  ])('$name', async ({ supported, throwing, prefer, pick }) => {
    const encoder = standIn(supported, throwing);
    const chosen = await pickVideoCodec(prefer, 1280, 720, 30, encoder);
    expect(chosen?.codec ?? null).toBe(pick);
    expect(encoder.asked[0]).toMatchObject({ width: 1280, height: 720, bitrate: 4_000_000, framerate: 30 });
    if (!prefer) expect(encoder.asked.every((c) => c.codec.startsWith('vp09'))).toBe(true);
  });

  it('answers null without an encoder', async () => {
    expect(await pickVideoCodec(true, 640, 360, 30, null)).toBeNull();
  });

  it('rounds sizes down to even numbers', () => {
    expect(evenSize(1279, 721)).toEqual({ width: 1278, height: 720 });
    expect(evenSize(1, 64)).toEqual({ width: 0, height: 64 });
  });
});
