import { textureThumbnailUrl } from '../../geometry/textures';
import { joinClassNames } from './joinClassNames';

const NO_TEXTURE_HATCH =
  'repeating-linear-gradient(45deg, transparent 0 4px, var(--color-border) 4px 5px)';

/** A small square showing a texture: hatching for none, else the texture's colour image. */
export function TextureSwatch({ textureId, className }: { textureId: number; className?: string }) {
  const url = textureId === 0 ? undefined : textureThumbnailUrl(textureId);
  const background =
    textureId === 0 ? NO_TEXTURE_HATCH : url ? `center / cover no-repeat url("${url}")` : undefined;
  return (
    <span
      aria-hidden
      className={joinClassNames('inline-block shrink-0 w-[1.5rem] h-[1.5rem] border border-border rounded-sm', className)}
      style={{ background }}
      data-texture-id={textureId}
    />
  );
}
