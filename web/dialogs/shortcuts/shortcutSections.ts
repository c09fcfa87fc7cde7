import { isMac } from '../../files/platform';

export interface ShortcutEntry {
  /** One or more key texts, e.g. "Ctrl+Shift+S"; each becomes one group of caps. */
  keys: string[];
  descKey: string;
}

export interface ShortcutSection {
  titleKey: string;
  entries: ShortcutEntry[];
}

const entry = (keys: string | string[], desc: string): ShortcutEntry => ({
  keys: Array.isArray(keys) ? keys : [keys],
  descKey: `shortcuts.desc.${desc}`,
});

/** The table shown by the shortcuts dialog; the hiding keys differ on a Mac. */
export function buildShortcutSections(mac: boolean): ShortcutSection[] {
  const hideMod = mac ? 'Alt' : 'Ctrl';
  return [
    {
      titleKey: 'shortcuts.category.file',
      entries: [
        entry('Ctrl+N', 'newFile'),
        entry('Ctrl+O', 'openFile'),
        entry('Ctrl+S', 'saveFile'),
        entry('Ctrl+Shift+S', 'saveAsFile'),
        entry('Ctrl+Q', 'quitApp'),
      ],
    },
    {
      titleKey: 'shortcuts.category.edit',
      entries: [
        entry('Ctrl+Z', 'undo'),
        entry(['Ctrl+Y', 'Ctrl+Shift+Z'], 'redo'),
        entry('Ctrl+A', 'selectAll'),
        entry('Ctrl+C', 'copy'),
        entry('Ctrl+X', 'cut'),
        entry('Ctrl+V', 'paste'),
        entry('Ctrl+G', 'group'),
        entry('Ctrl+U', 'ungroup'),
        entry('L', 'placeOnFloor'),
        entry('O', 'checkOverlap'),
        entry('Delete', 'delete'),
      ],
    },
    {
      titleKey: 'shortcuts.category.tool',
      entries: [
        entry('V', 'toolMove'),
        entry('R', 'toolRotate'),
        entry('S', 'toolScale'),
        entry('E', 'toolEdge'),
        entry('M', 'toolMeasure'),
        entry('Esc', 'toolEsc'),
      ],
    },
    {
      titleKey: 'shortcuts.category.annotation',
      entries: [
        entry('D', 'addDimension'),
        entry('P', 'addProtractor'),
        entry('W', 'addScrew'),
        entry('C', 'addComment'),
        entry('T', 'addTextBoard'),
      ],
    },
    {
      titleKey: 'shortcuts.category.moveSelect',
      entries: [entry('Shift+Click', 'shiftClickSelect'), entry('Shift', 'shiftDragSnap')],
    },
    {
      titleKey: 'shortcuts.category.view',
      entries: [
        entry(`${hideMod}+H`, 'hideSelected'),
        entry(`${hideMod}+Shift+H`, 'showAll'),
        entry('F9', 'focusSelection'),
        entry('F2', 'viewTop'),
        entry('F3', 'viewLeft'),
        entry('F4', 'viewFront'),
        entry('F5', 'viewBottom'),
        entry('F6', 'viewRight'),
        entry('F7', 'viewBack'),
      ],
    },
  ];
}

export const SHORTCUT_SECTIONS: readonly ShortcutSection[] = buildShortcutSections(isMac());
