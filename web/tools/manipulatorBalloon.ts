// The manipulator's value balloon: one instance, its interface forwarded, and whether the
// pointer is over it.
import type { BalloonEditContext, ValueBalloon } from './ValueBalloon';

export class ManipulatorBalloon {
  private pointerOver = false;

  constructor(protected readonly _balloon: ValueBalloon) {
    const wrapper = _balloon.wrapper;
    wrapper.addEventListener('pointerover', () => (this.pointerOver = true));
    wrapper.addEventListener('pointerout', (e) => {
      const next = e.relatedTarget as Node | null;
      if (!next || !wrapper.contains(next)) this.pointerOver = false;
    });
  }

  /** The balloon itself (its markup is `balloon.wrapper`). */
  get balloon(): ValueBalloon {
    return this._balloon;
  }

  attachBalloonTo(container: HTMLElement): void {
    this._balloon.attach(container);
  }

  showBalloon(x: number, y: number, context: BalloonEditContext): void {
    this._balloon.show(x, y, context);
  }

  hideBalloon(): void {
    this._balloon.hide();
    if (!this._balloon.isVisible()) this.pointerOver = false;
  }

  forceHideBalloon(): void {
    this._balloon.forceHide();
    this.pointerOver = false;
  }

  updateBalloonValue(value: number): void {
    this._balloon.updateValue(value);
  }

  setBalloonSubLabel(text: string | null): void {
    this._balloon.setSubLabel(text);
  }

  setBalloonScreenPos(x: number, y: number): void {
    this._balloon.setScreenPos(x, y);
  }

  setBalloonPersistent(on: boolean): void {
    this._balloon.setPersistent(on);
  }

  isBalloonVisible(): boolean {
    return this._balloon.isVisible();
  }

  isBalloonExpanded(): boolean {
    return this._balloon.isExpanded();
  }

  isBalloonPersistent(): boolean {
    return this._balloon.isPersistent();
  }

  isBalloonHovered(): boolean {
    return this.pointerOver && this._balloon.isVisible();
  }

  /** A digit or operator typed over a handle opens the balloon's entry with it. */
  beginBalloonInputWithChar(ch: string): boolean {
    return this._balloon.beginInputWithChar(ch);
  }

  protected disposeBalloon(): void {
    this._balloon.dispose();
  }
}
