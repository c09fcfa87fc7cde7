// The round dot texture shared by the snap dots and the hover dot.
import { TextureLoader, type Texture } from 'three';

export const SNAP_DOT_URL = '/textures/snap_dot.png';
let dot: Texture | null = null;

export function snapDotTexture(): Texture | null {
  // Without a page (unit tests) there is nothing to decode with: the dots draw as squares.
  if (typeof document === 'undefined') return null;
  dot ??= new TextureLoader().load(SNAP_DOT_URL);
  return dot;
}
