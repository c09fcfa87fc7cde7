// One recording: frames rendered from the viewport one by one, encoded and packed in memory.
import { ArrayBufferTarget as Mp4Target, Muxer as Mp4Muxer } from 'mp4-muxer';
import { ArrayBufferTarget as WebmTarget, Muxer as WebmMuxer } from 'webm-muxer';
import { EditorViewport } from '../viewport/EditorViewport';
import { evenSize, pickVideoCodec, type CodecCandidate } from './videoCodecs';
import { ViewPixels } from './viewPixels';

export type FitMode = 'contain' | 'cover';
export type RecordPhase = 'recording' | 'finalizing';

export interface CommonRecordOptions {
  fps: number;
  bitsPerSec: number;
  preferMp4?: boolean;
  resolution?: { width: number; height: number } | null;
  fitMode?: FitMode;
  onProgress?: (progress: number) => void;
  onPhase?: (phase: RecordPhase) => void;
  signal?: AbortSignal;
}

export interface RecordResult {
  blob: Blob;
  mimeType: string;
  extension: 'mp4' | 'webm';
  isMp4: boolean;
  frameCount: number;
}

export class Mp4RecordAbortedError extends Error {
  constructor() {
    super('録画は中断されました');
    this.name = 'Mp4RecordAbortedError';
  }
}

const QUEUE_LIMIT = 8;
/**
 * Lets the page take its clicks and paint the progress between frames. A posted message, not a
 * zero timeout: timeouts set from timeouts wait at least 4 ms, a tenth of a frame's work here.
 */
const yieldToPage = () =>
  new Promise<void>((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Fills the canvas white and draws the source scaled to fit (or fill) it, centred. */
export function drawFitted(ctx: CanvasRenderingContext2D, source: HTMLCanvasElement, fit: FitMode): void {
  const { width, height } = ctx.canvas;
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, width, height);
  if (source.width <= 0 || source.height <= 0) return;
  const sx = width / source.width;
  const sy = height / source.height;
  const scale = fit === 'cover' ? Math.max(sx, sy) : Math.min(sx, sy);
  const w = source.width * scale;
  const h = source.height * scale;
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(source, (width - w) / 2, (height - h) / 2, w, h);
}

interface Packer {
  add(chunk: EncodedVideoChunk, meta?: EncodedVideoChunkMetadata): void;
  finish(): ArrayBuffer;
}

function makePacker(candidate: CodecCandidate, width: number, height: number, frameRate: number): Packer {
  if (candidate.container === 'mp4') {
    const target = new Mp4Target();
    const muxer = new Mp4Muxer({
      target,
      video: { codec: 'avc', width, height, frameRate },
      fastStart: 'in-memory',
    });
    return {
      add: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
      finish: () => {
        muxer.finalize();
        return target.buffer;
      },
    };
  }
  const target = new WebmTarget();
  const muxer = new WebmMuxer({ target, video: { codec: 'V_VP9', width, height, frameRate } });
  return {
    add: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
    finish: () => {
      muxer.finalize();
      return target.buffer;
    },
  };
}

/**
 * The encoder, muxer and output canvas of one recording. `emit` renders and encodes one frame;
 * `finish` packs the file; `close` releases the encoder whatever happened.
 */
export class VideoSession {
  private readonly viewport = EditorViewport.getInstance();
  private readonly renderer: NonNullable<ReturnType<EditorViewport['getRenderer']>>;
  private readonly pixelRatio: number;
  private readonly output: HTMLCanvasElement | null = null;
  private readonly ctx: CanvasRenderingContext2D | null = null;
  private readonly viewPixels = new ViewPixels();
  private encoder: VideoEncoder | null = null;
  private packer: Packer | null = null;
  private candidate: CodecCandidate | null = null;
  private kept: unknown = null;
  private frames = 0;
  /** Whether the view's own frame loop ran before the recording paused it. */
  private readonly loopWasRunning: boolean;

  private constructor(private readonly options: CommonRecordOptions) {
    if (this.viewport.isWalkthroughActive) this.viewport.exitWalkthroughForSnapPlayback();
    const renderer = this.viewport.getRenderer();
    if (!renderer) throw new Error('レンダラが未初期化です (録画前にビューポートを表示してください)');
    if (typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined')
      throw new Error('WebCodecs API がサポートされていません');
    this.renderer = renderer;
    this.pixelRatio = renderer.getPixelRatio();
    if (options.resolution) {
      const canvas = document.createElement('canvas');
      canvas.width = Math.max(1, Math.floor(options.resolution.width));
      canvas.height = Math.max(1, Math.floor(options.resolution.height));
      const ctx = canvas.getContext('2d');
      if (!ctx) throw new Error('出力 canvas の 2D コンテキストを取得できません');
      this.output = canvas;
      this.ctx = ctx;
    }
    // Every frame is rendered here; the loop would only draw each pose a second time, and the
    // zero-delay yield after each frame would wait behind that render.
    this.loopWasRunning = this.viewport.isLoopRunning;
    if (this.loopWasRunning) this.viewport.stopAnimationLoop();
  }

  static async open(options: CommonRecordOptions): Promise<VideoSession> {
    const session = new VideoSession(options);
    try {
      await session.start();
    } catch (error) {
      session.close();
      throw error;
    }
    return session;
  }

  private get source(): HTMLCanvasElement {
    return this.output ?? this.renderer.domElement;
  }

  private async start(): Promise<void> {
    const { width, height } = evenSize(this.source.width, this.source.height);
    if (width < 2 || height < 2) throw new Error('出力サイズが小さすぎます');
    const fps = this.options.fps;
    const candidate = await pickVideoCodec(this.options.preferMp4 ?? true, width, height, fps);
    if (!candidate)
      throw new Error('動画録画用のコーデックが見つかりません (環境が WebCodecs を制限している可能性)');
    this.candidate = candidate;
    this.packer = makePacker(candidate, width, height, fps);
    const packer = this.packer;
    this.encoder = new VideoEncoder({
      output: (chunk, meta) => {
        try {
          packer.add(chunk, meta);
        } catch (error) {
          this.kept ??= error;
        }
      },
      error: (error) => {
        this.kept ??= error;
      },
    });
    this.encoder.configure({
      codec: candidate.codec,
      width,
      height,
      bitrate: this.options.bitsPerSec,
      framerate: fps,
    });
    if (this.ctx) drawFitted(this.ctx, this.renderer.domElement, this.options.fitMode ?? 'contain');
    this.options.onPhase?.('recording');
  }

  private raiseKept(): void {
    if (this.kept !== null) throw this.kept instanceof Error ? this.kept : new Error(String(this.kept));
  }

  /** Renders the view as it stands now and encodes it as frame `n`. */
  async emit(progress: number): Promise<void> {
    if (this.options.signal?.aborted) throw new Mp4RecordAbortedError();
    this.raiseKept();
    this.options.onProgress?.(progress);
    const encoder = this.encoder!;
    // The view's own loop may lower the resolution while recording runs slowly: keep it.
    if (this.renderer.getPixelRatio() !== this.pixelRatio) this.renderer.setPixelRatio(this.pixelRatio);
    this.viewport.renderOnce();
    if (this.ctx) {
      const view = this.viewPixels.read(this.renderer) ?? this.renderer.domElement;
      drawFitted(this.ctx, view, this.options.fitMode ?? 'contain');
    }
    const n = this.frames;
    const fps = this.options.fps;
    const frame = new VideoFrame(this.source, {
      timestamp: Math.round((n * 1_000_000) / fps),
      duration: Math.round(1_000_000 / fps),
    });
    try {
      encoder.encode(frame, { keyFrame: n === 0 });
    } finally {
      frame.close();
    }
    this.frames += 1;
    while (encoder.encodeQueueSize > QUEUE_LIMIT) await pause(5);
    await yieldToPage();
  }

  async finish(): Promise<RecordResult> {
    this.options.onProgress?.(0.9);
    this.options.onPhase?.('finalizing');
    await yieldToPage();
    const encoder = this.encoder!;
    await encoder.flush();
    this.raiseKept();
    encoder.close();
    const buffer = this.packer!.finish();
    this.options.onProgress?.(1);
    const candidate = this.candidate!;
    const isMp4 = candidate.container === 'mp4';
    const mimeType = `${isMp4 ? 'video/mp4' : 'video/webm'};codecs=${candidate.codec}`;
    return {
      blob: new Blob([buffer], { type: mimeType }),
      mimeType,
      extension: isMp4 ? 'mp4' : 'webm',
      isMp4,
      frameCount: this.frames,
    };
  }

  /** Closes the encoder if it is still open, puts the resolution back and restarts the view's loop. */
  close(): void {
    if (this.encoder && this.encoder.state !== 'closed') this.encoder.close();
    if (this.renderer.getPixelRatio() !== this.pixelRatio) this.renderer.setPixelRatio(this.pixelRatio);
    if (this.loopWasRunning && !this.viewport.isLoopRunning) this.viewport.startAnimationLoop();
  }
}

/** Opens a session, runs the frames and packs the file; the session is closed however it ends. */
export async function runRecording(
  options: CommonRecordOptions,
  frames: (session: VideoSession) => Promise<void>,
): Promise<RecordResult> {
  const session = await VideoSession.open(options);
  try {
    await frames(session);
    return await session.finish();
  } finally {
    session.close();
  }
}
