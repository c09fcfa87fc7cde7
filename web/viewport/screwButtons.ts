// The screw quick buttons as the viewport runs them: shown for exactly one selected screw, each
// button one undo step that writes the screw and rebuilds its mesh.
import type * as THREE from 'three';
import type { ScrewModel } from '../document/ScrewModel';
import type { ModelPatch } from '../document/recordTypes';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { ScrewQuickButtons } from '../tools/ScrewQuickButtons';

export interface ScrewButtonsHost {
  getMesh(id: string): THREE.Object3D | undefined;
  rebuildMesh(id: string): void;
}

export class ScrewButtonsUpkeep {
  readonly buttons: ScrewQuickButtons<ScrewModel>;

  constructor(private readonly host: ScrewButtonsHost) {
    const write = (screw: ScrewModel, patch: ModelPatch): void => {
      saveSnapshot();
      try {
        useObjectStore.getState().updateObject(screw.id, patch);
        this.host.rebuildMesh(screw.id);
      } finally {
        commitPendingSnapshot();
      }
      this.sync();
    };
    this.buttons = new ScrewQuickButtons<ScrewModel>({
      onToggleOrientation: (s) =>
        write(s, { orientation: s.orientation === 'horizontal' ? 'vertical' : 'horizontal' }),
      onCycleLayout: (s, layout) => write(s, { layout }),
      onToggleScrewType: (s, screwType) => write(s, { screwType }),
      onToggleShowDimension: (s) => write(s, { showDimension: !s.showDimension }),
    });
  }

  /** Shows the row for exactly one selected screw, and hides it otherwise. */
  sync(): void {
    const { selectedObjectIds } = useEditorStore.getState();
    const only = selectedObjectIds.length === 1 ? selectedObjectIds[0] : null;
    const object = only ? useObjectStore.getState().objects.find((o) => o.id === only) : undefined;
    const mesh = object ? this.host.getMesh(object.id) : undefined;
    const mode = useAppModeStore.getState().appMode;
    if (object?.type === 'screw' && mesh && (mode === 'design' || mode === 'movable'))
      this.buttons.show(mesh, object as ScrewModel);
    else this.buttons.hide();
  }

  subscribe(): () => void {
    const sync = () => this.sync();
    const undo = [
      useEditorStore.subscribe((s) => s.selectedObjectIds, sync),
      useObjectStore.subscribe((s) => s.objects, sync),
      useAppModeStore.subscribe((s) => s.appMode, sync),
    ];
    this.sync();
    return () => {
      for (const u of undo) u();
    };
  }

  dispose(): void {
    this.buttons.dispose();
  }
}
