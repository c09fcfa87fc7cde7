// Which encoder and container a video of a given size and rate can be written with.

export interface CodecCandidate {
  codec: string;
  container: 'mp4' | 'webm';
  muxerCodec: 'avc' | 'vp9';
}

export const H264_PROFILES = [
  { name: 'High', prefix: '6400' },
  { name: 'Main', prefix: '4D00' },
  { name: 'Baseline', prefix: '4200' },
] as const;

export const H264_LEVELS = [
  { name: 'L3.0', byte: '1E', maxMacroblocksPerSec: 40500, maxFrameMacroblocks: 1620 },
  { name: 'L3.1', byte: '1F', maxMacroblocksPerSec: 108000, maxFrameMacroblocks: 3600 },
  { name: 'L4.0', byte: '28', maxMacroblocksPerSec: 245760, maxFrameMacroblocks: 8192 },
  { name: 'L4.1', byte: '29', maxMacroblocksPerSec: 245760, maxFrameMacroblocks: 8192 },
] as const;

export const VP9_CODEC = 'vp09.00.10.08';
const CHECK_BITRATE = 4_000_000;

export function videoCodecCandidates(width: number, height: number, fps: number): CodecCandidate[] {
  const frameMacroblocks = Math.ceil(width / 16) * Math.ceil(height / 16);
  const rate = frameMacroblocks * fps;
  const levels = H264_LEVELS.filter(
    (l) => l.maxFrameMacroblocks >= frameMacroblocks && l.maxMacroblocksPerSec >= rate,
  );
  const out: CodecCandidate[] = [];
  for (const profile of H264_PROFILES)
    for (const level of levels)
      out.push({ codec: `avc1.${profile.prefix}${level.byte}`, container: 'mp4', muxerCodec: 'avc' });
  out.push({ codec: VP9_CODEC, container: 'webm', muxerCodec: 'vp9' });
  return out;
}

/** The part of the web view's encoder the choice needs; a test hands in a stand-in. */
export interface EncoderSupport {
  isConfigSupported(config: VideoEncoderConfig): Promise<{ supported?: boolean }>;
}

const webEncoder = (): EncoderSupport | null => {
  if (typeof VideoEncoder === 'undefined') return null;
  // The desktop web view sets its media stack up on a recorder query; an encoder check made
  // before any other media call there ends the page's process.
  if (typeof MediaRecorder !== 'undefined') MediaRecorder.isTypeSupported('video/webm');
  return VideoEncoder as unknown as EncoderSupport;
};

/** The first candidate the encoder takes, MP4 ones only when preferred; null when none. */
export async function pickVideoCodec(
  preferMp4: boolean,
  width: number,
  height: number,
  fps: number,
  encoder: EncoderSupport | null = webEncoder(),
): Promise<CodecCandidate | null> {
  if (!encoder) return null;
  for (const candidate of videoCodecCandidates(width, height, fps)) {
    if (!preferMp4 && candidate.container === 'mp4') continue;
    try {
      const answer = await encoder.isConfigSupported({
        codec: candidate.codec,
        width,
        height,
        bitrate: CHECK_BITRATE,
        framerate: fps,
      });
      if (answer.supported) return candidate;
    } catch {
      // A check that throws counts as unsupported.
    }
  }
  return null;
}

const RECORDER_TYPES = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];

/** A type the media recorder takes, or '' when the web view cannot record video at all. */
export function recorderMimeType(preferMp4: boolean): string {
  if (typeof MediaRecorder === 'undefined') return '';
  const mp4 = 'video/mp4;codecs=avc1.42E01E';
  if (preferMp4 && MediaRecorder.isTypeSupported(mp4)) return mp4;
  return RECORDER_TYPES.find((t) => MediaRecorder.isTypeSupported(t)) ?? '';
}

/** Each side rounded down to an even number, as the encoders need. */
export const evenSize = (width: number, height: number) => ({
  width: Math.floor(width / 2) * 2,
  height: Math.floor(height / 2) * 2,
});
