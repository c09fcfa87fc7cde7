// The interface font "Noto Sans JP": the font build makes two static weights, each standing for a
// range. They are registered from script, not from the style sheet, so that the page build leaves
// the 16 MB files where the data folder serves them instead of copying them into the bundle.

export const INTERFACE_FONT_FAMILY = 'Noto Sans JP';

export const INTERFACE_FONT_FACES = [
  { url: '/fonts/NotoSansJP/NotoSansJP-Medium.ttf', weight: '100 549' },
  { url: '/fonts/NotoSansJP/NotoSansJP-Bold.ttf', weight: '550 900' },
] as const;

let registered = false;

/** Adds the font faces once; they load when text first needs them and swap in when ready. */
export function registerInterfaceFont(): void {
  if (registered || typeof FontFace === 'undefined' || typeof document === 'undefined' || !document.fonts)
    return;
  registered = true;
  for (const face of INTERFACE_FONT_FACES) {
    try {
      document.fonts.add(
        new FontFace(INTERFACE_FONT_FAMILY, `url('${face.url}') format('truetype')`, {
          weight: face.weight,
          display: 'swap',
        }),
      );
    } catch (error) {
      console.warn('[App] interface font not registered', error);
    }
  }
}
