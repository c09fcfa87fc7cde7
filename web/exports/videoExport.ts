// The video dialog's choices and its start step: record, then save through the host or download.
import { downloadBytes } from '../files/browserFiles';
import { saveBinaryBytes } from '../files/fileDialogs';
import { isDesktopShell } from '../files/platform';
import { notify } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n/index';
import type { Snap } from '../state/snapAlbumStore';
import { recordSnapFlythrough } from './recordSnapFlythrough';
import { recordTurntable } from './recordTurntable';
import { exportBaseName } from './stlExport';
import { Mp4RecordAbortedError, type FitMode, type RecordPhase, type RecordResult } from './videoSession';

export const VIDEO_SIZE_PRESETS = [
  { id: 'large', labelKey: 'export.mp4.sizeLarge', width: 1920, height: 1080 },
  { id: 'medium', labelKey: 'export.mp4.sizeMedium', width: 1280, height: 720 },
  { id: 'small', labelKey: 'export.mp4.sizeSmall', width: 640, height: 360 },
  { id: 'square', labelKey: 'export.mp4.sizeSquare', width: 720, height: 720 },
  { id: 'reels', labelKey: 'export.mp4.sizeReels', width: 720, height: 1280 },
] as const;
export type VideoSizeId = (typeof VIDEO_SIZE_PRESETS)[number]['id'] | 'custom';
export const CUSTOM_SIZE_LIMITS = { min: 64, max: 1920 } as const;
export const DURATION_PRESETS = [3, 6, 10] as const;
export const CUSTOM_DURATION_LIMITS = { min: 1, max: 60 } as const;
export const FPS_CHOICES = [30, 60] as const;
export const BITRATES = [
  { key: 'export.mp4.bitrateLight', mbps: 4 },
  { key: 'export.mp4.bitrateNormal', mbps: 8 },
  { key: 'export.mp4.bitrateHigh', mbps: 16 },
] as const;
export const STAY_LIMITS = { min: 1, max: 60, step: 1 } as const;
export const TRANSITION_LIMITS = { min: 0, max: 10, step: 0.1 } as const;

export type VideoMode = 'turntable' | 'slides';
export type VideoPhase = RecordPhase | 'saving';

export interface VideoRequest {
  mode: VideoMode;
  snaps: readonly Snap[];
  staySec: number;
  transitionSec: number;
  waitForMotion: boolean;
  durationSec: number;
  fps: number;
  mbps: number;
  reverse: boolean;
  width: number;
  height: number;
  fitMode: FitMode;
}

export type VideoOutcome = 'saved' | 'cancelled' | 'aborted' | 'failed' | 'noSlides';

export interface VideoRun {
  signal: AbortSignal;
  onProgress: (progress: number) => void;
  onPhase: (phase: VideoPhase) => void;
}

function record(request: VideoRequest, run: VideoRun): Promise<RecordResult> {
  const common = {
    fps: request.fps,
    bitsPerSec: request.mbps * 1_000_000,
    preferMp4: true,
    resolution: { width: request.width, height: request.height },
    fitMode: request.fitMode,
    onProgress: run.onProgress,
    onPhase: run.onPhase,
    signal: run.signal,
  };
  return request.mode === 'slides'
    ? recordSnapFlythrough({
        ...common,
        snaps: request.snaps,
        staySec: request.staySec,
        transitionSec: request.transitionSec,
        waitForMotion: request.waitForMotion,
      })
    : recordTurntable({ ...common, durationSec: request.durationSec, reverse: request.reverse });
}

/** Records the video and saves it; every outcome but a failure or an abort is quiet here. */
export async function recordAndSaveVideo(
  request: VideoRequest,
  drawingTitle: string,
  run: VideoRun,
): Promise<VideoOutcome> {
  if (request.mode === 'slides' && request.snaps.length === 0) {
    notify(i18n.t('export.mp4.snapNoSnaps'), { severity: 'warning' });
    return 'noSlides';
  }
  try {
    const result = await record(request, run);
    if (!result.isMp4)
      notify(i18n.t('export.mp4.webmFallbackNotice'), { severity: 'warning', duration: 4000 });
    run.onPhase('saving');
    await new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
    const bytes = new Uint8Array(await result.blob.arrayBuffer());
    const base = exportBaseName(drawingTitle);
    if (!isDesktopShell()) {
      downloadBytes(bytes, `${base}.${result.extension}`, result.mimeType);
      notify(i18n.t('dialog.mp4Downloaded'), { severity: 'success' });
      return 'saved';
    }
    const filter = result.isMp4 ? i18n.t('dialog.fileFilterMp4') : i18n.t('dialog.fileFilterWebm');
    const path = await saveBinaryBytes(bytes, base, filter, [result.extension]);
    if (path === null) return 'cancelled';
    notify(i18n.t('dialog.mp4SavedAt', { path }), { severity: 'success' });
    return 'saved';
  } catch (error) {
    if (error instanceof Mp4RecordAbortedError) {
      notify(i18n.t('export.mp4.aborted'), { severity: 'info', duration: 3000 });
      return 'aborted';
    }
    console.error('[Mp4ExportDialog] 録画失敗:', error);
    const reason = error instanceof Error ? error.message : String(error);
    notify(i18n.t('dialog.mp4ExportFailed', { reason }), { severity: 'error', duration: 6000 });
    return 'failed';
  }
}
