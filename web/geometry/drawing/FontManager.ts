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
  private pendingJP: Promise<void> | null = null;
  private pendingEN: Promise<void> | null = null;
  private listeners = new Set<FontListener>();

  /** Called when a font arrives: texts built before it can be rebuilt. */
  onFontLoaded(listener: FontListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  LoadJP(): Promise<void> {
    if (this.FontJP) return Promise.resolve();
    this.pendingJP ??= new FontLoader()
      .loadAsync(JP_URL)
      .then((font) => {
        this.FontJP = font;
        this.listeners.forEach((l) => l('JP'));
      })
      .catch((err: unknown) => console.warn('[FontManager] LoadJP failed:', err))
      .finally(() => {
        this.pendingJP = null;
      });
    return this.pendingJP;
  }

  LoadEN(): Promise<void> {
    if (this.FontEN) return Promise.resolve();
    this.pendingEN ??= new FontLoader()
      .loadAsync(EN_URL)
      .then((font) => {
        this.FontEN = font;
        this.listeners.forEach((l) => l('EN'));
      })
      .catch((err: unknown) => console.warn('[FontManager] LoadEN failed:', err))
      .finally(() => {
        this.pendingEN = null;
      });
    return this.pendingEN;
  }

  async Load(): Promise<void> {
    await Promise.all([this.LoadJP(), this.LoadEN()]);
  }
}
