import { FontLoader, type Font } from 'three/addons/loaders/FontLoader.js';

// From the page root, so pages in sub-folders find them too.
const JP_URL = '/fonts/NotoSansJP-Regular.json';
const EN_URL = '/fonts/Roboto_Italic.json';

type FontListener = (which: 'JP' | 'EN') => void;

/** Loads the two typeface fonts once for the whole run. */
export class FontManager {
  private static instance: FontManager | null = null;
  static getInstance(): FontManager {
    FontManager.instance ??= new FontManager();
    return FontManager.instance;
  }

  FontJP: Font | null = null;
  FontEN: Font | null = null;
  private pending: Record<'JP' | 'EN', Promise<void> | null> = { JP: null, EN: null };
  private listeners = new Set<FontListener>();

  /** Called when a font arrives: texts built before it can be rebuilt. */
  onFontLoaded(listener: FontListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  LoadJP(): Promise<void> {
    return this.load('JP');
  }

  LoadEN(): Promise<void> {
    return this.load('EN');
  }

  /** One load at a time per font, none once it is there; a failure leaves it for a later call. */
  private load(which: 'JP' | 'EN'): Promise<void> {
    if (this[`Font${which}`]) return Promise.resolve();
    this.pending[which] ??= new FontLoader()
      .loadAsync(which === 'JP' ? JP_URL : EN_URL)
      .then((font) => {
        this[`Font${which}`] = font;
        this.listeners.forEach((l) => l(which));
      })
      .catch((err: unknown) => console.warn(`[FontManager] Load${which} failed:`, err))
      .finally(() => {
        this.pending[which] = null;
      });
    return this.pending[which];
  }

  async Load(): Promise<void> {
    await Promise.all([this.LoadJP(), this.LoadEN()]);
  }
}
