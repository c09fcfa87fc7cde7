// The row of quick buttons under one selected screw: orientation, layout, screw or nail, and the
// dimension on or off. It hangs on the screw's mesh as a page element; its clicks stay its own.
import type * as THREE from 'three';
import { CSS2DObject } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import type { ScrewLayout } from '../document/recordTypes';
import { i18n } from '../i18n';

export const SCREW_LAYOUTS: readonly ScrewLayout[] = [
  'layout1',
  'layout2',
  'layout2B',
  'layout3A',
  'layout3B',
  'layout4',
  'layout5',
];

export function nextScrewLayout(layout: ScrewLayout): ScrewLayout {
  const i = SCREW_LAYOUTS.indexOf(layout);
  return SCREW_LAYOUTS[(i + 1) % SCREW_LAYOUTS.length];
}

/** What the row reads of a screw. */
export interface QuickScrew {
  id: string;
  layout: ScrewLayout;
  screwType: 'screw' | 'nail';
  showDimension: boolean;
}

export interface ScrewQuickHandlers<S extends QuickScrew = QuickScrew> {
  onToggleOrientation: (screw: S) => void;
  onCycleLayout: (screw: S, next: ScrewLayout) => void;
  onToggleScrewType: (screw: S, next: 'screw' | 'nail') => void;
  onToggleShowDimension: (screw: S) => void;
}

const ROW_OFFSET_PX = 120;
const STOPPED_EVENTS = [
  'pointerdown',
  'pointerup',
  'mousedown',
  'mouseup',
  'click',
  'dblclick',
  'wheel',
  'contextmenu',
];

export class ScrewQuickButtons<S extends QuickScrew = QuickScrew> {
  private label: CSS2DObject | null = null;
  private mesh: THREE.Object3D | null = null;
  private screw: S | null = null;
  private readonly onLanguage = (): void => {
    const { mesh, screw } = this;
    if (!mesh || !screw) return;
    this.hide();
    this.show(mesh, screw);
  };

  constructor(private readonly handlers: ScrewQuickHandlers<S>) {
    i18n.on('languageChanged', this.onLanguage);
  }

  get element(): HTMLElement | null {
    return this.label?.element ?? null;
  }

  get shownFor(): { mesh: THREE.Object3D; screw: S } | null {
    return this.mesh && this.screw ? { mesh: this.mesh, screw: this.screw } : null;
  }

  show(mesh: THREE.Object3D, screw: S): void {
    if (this.label && this.mesh === mesh && this.screw === screw) {
      this.refresh();
      return;
    }
    this.hide();
    this.mesh = mesh;
    this.screw = screw;
    const outer = document.createElement('div');
    outer.dataset.testid = 'viewport.screwQuickButtons';
    outer.style.pointerEvents = 'none';
    const row = document.createElement('div');
    Object.assign(row.style, {
      position: 'relative',
      top: `${ROW_OFFSET_PX}px`,
      display: 'flex',
      gap: '2px',
      pointerEvents: 'auto',
      whiteSpace: 'nowrap',
    });
    for (const event of STOPPED_EVENTS) row.addEventListener(event, (e) => e.stopPropagation());
    for (const name of ['orientation', 'layout', 'screwType', 'showDimension'] as const) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.quick = name;
      Object.assign(button.style, {
        fontSize: '11px',
        minWidth: '28px',
        padding: '1px 4px',
        border: '1px solid var(--color-border-input, #999)',
        borderRadius: '3px',
        background: 'var(--color-bg-button, #fff)',
        color: 'var(--color-fg-primary, #222)',
        cursor: 'pointer',
      });
      button.addEventListener('click', (event) => {
        event.stopPropagation();
        this.press(name);
      });
      row.appendChild(button);
    }
    outer.appendChild(row);
    const label = new CSS2DObject(outer);
    mesh.add(label);
    this.label = label;
    this.refresh();
  }

  hide(): void {
    const label = this.label;
    this.label = null;
    this.mesh = null;
    this.screw = null;
    if (!label) return;
    label.removeFromParent();
    label.element.remove();
  }

  dispose(): void {
    i18n.off('languageChanged', this.onLanguage);
    this.hide();
  }

  private press(name: 'orientation' | 'layout' | 'screwType' | 'showDimension'): void {
    const screw = this.screw;
    if (!screw) return;
    if (name === 'orientation') {
      if (screw.layout !== 'layout1') this.handlers.onToggleOrientation(screw);
    } else if (name === 'layout') this.handlers.onCycleLayout(screw, nextScrewLayout(screw.layout));
    else if (name === 'screwType')
      this.handlers.onToggleScrewType(screw, screw.screwType === 'screw' ? 'nail' : 'screw');
    else this.handlers.onToggleShowDimension(screw);
  }

  private refresh(): void {
    const screw = this.screw;
    const row = this.label?.element.firstElementChild;
    if (!screw || !row) return;
    const t = (key: string) => i18n.t(`panel.property.screwQuick.${key}`);
    const button = (name: string) => row.querySelector<HTMLButtonElement>(`[data-quick="${name}"]`)!;
    const orientation = button('orientation');
    orientation.textContent = t('orientation');
    const locked = screw.layout === 'layout1';
    orientation.disabled = locked;
    orientation.style.opacity = locked ? '0.4' : '1';
    orientation.style.cursor = locked ? 'not-allowed' : 'pointer';
    button('layout').textContent = t('layout');
    button('screwType').textContent = t(screw.screwType === 'nail' ? 'screwTypeNail' : 'screwTypeScrew');
    const dimension = button('showDimension');
    dimension.textContent = `${t('dimension')} ${t(screw.showDimension ? 'on' : 'off')}`;
    dimension.style.background = screw.showDimension
      ? 'var(--color-accent, #2563eb)'
      : 'var(--color-bg-button, #fff)';
    dimension.style.color = screw.showDimension
      ? 'var(--color-accent-fg, #fff)'
      : 'var(--color-fg-primary, #222)';
  }
}
