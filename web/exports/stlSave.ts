// The save step of the STL dialog: build, then write through the host or offer a download.
import * as THREE from 'three';
import { downloadBytes } from '../files/browserFiles';
import { saveBinaryBytes, saveTextFile } from '../files/fileDialogs';
import { isDesktopShell } from '../files/platform';
import { notify } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n/index';
import { isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { buildStlExport, exportBaseName, type StlExportRequest } from './stlExport';

export type StlSaveOutcome = 'saved' | 'cancelled' | 'noTargets' | 'failed';

export async function saveStlExport(
  request: StlExportRequest,
  drawingTitle: string,
): Promise<StlSaveOutcome> {
  try {
    const result = buildStlExport(request);
    if (result.meshCount === 0) {
      notify(i18n.t('dialog.stlNoTargets'), { severity: 'warning' });
      return 'noTargets';
    }
    const base = exportBaseName(drawingTitle);
    if (!isDesktopShell()) {
      downloadBytes(result.data, `${base}.stl`, 'application/sla');
      notify(i18n.t('dialog.stlDownloaded'), { severity: 'success' });
      return 'saved';
    }
    const path =
      typeof result.data === 'string'
        ? await saveTextFile(result.data, base, i18n.t('dialog.fileFilterStlAscii'), ['stl'])
        : await saveBinaryBytes(result.data, base, i18n.t('dialog.fileFilterStl'), ['stl']);
    if (path === null) return 'cancelled';
    notify(i18n.t('dialog.stlSavedAt', { path }), { severity: 'success' });
    return 'saved';
  } catch (error) {
    console.error('[StlExportDialog] STL 保存失敗:', error);
    const reason = error instanceof Error ? error.message : String(error);
    notify(i18n.t('dialog.stlSaveFailed', { reason }), { severity: 'error' });
    return 'failed';
  }
}

export interface StlBounds {
  x: number;
  y: number;
  z: number;
}

/** Width, height and depth in metres of everything visible; a 1 m cube when nothing is. */
export function visibleDesignBounds(): StlBounds {
  const layers = useLayerStore.getState().layers;
  const viewport = EditorViewport.getInstance();
  const box = new THREE.Box3();
  for (const object of useObjectStore.getState().objects) {
    if (!isEffectivelyVisible(layers, object.layerId, object.visible)) continue;
    const mesh = viewport.getMesh(object.id);
    if (mesh) box.expandByObject(mesh);
  }
  if (box.isEmpty()) return { x: 1, y: 1, z: 1 };
  const size = box.getSize(new THREE.Vector3());
  return { x: size.x, y: size.y, z: size.z };
}
