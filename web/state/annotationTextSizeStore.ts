import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { changedOnly } from './changedOnly';

export type AnnotationTextSize = 'small' | 'medium' | 'large';

export const ANNOTATION_TEXT_SCALES: Record<AnnotationTextSize, number> = {
  small: 0.5,
  medium: 0.75,
  large: 1,
};
const LABEL_FONT_SIZE_PX: Record<AnnotationTextSize, number> = { small: 13, medium: 18, large: 24 };
const LABEL_OUTLINE_WIDTH_PX: Record<AnnotationTextSize, number> = { small: 1.5, medium: 2, large: 3 };

export function annotationTextScale(size: AnnotationTextSize): number {
  return ANNOTATION_TEXT_SCALES[size];
}

export function labelFontSizePx(size: AnnotationTextSize): number {
  return LABEL_FONT_SIZE_PX[size];
}

export function labelOutlineWidthPx(size: AnnotationTextSize): number {
  return LABEL_OUTLINE_WIDTH_PX[size];
}

export function isAnnotationTextSize(value: unknown): value is AnnotationTextSize {
  return value === 'small' || value === 'medium' || value === 'large';
}

interface AnnotationTextSizeState {
  /** Belongs to the document: saved with it, back to `medium` for a new one. */
  textSize: AnnotationTextSize;
  setTextSize: (size: AnnotationTextSize) => void;
}

export const useAnnotationTextSizeStore = create<AnnotationTextSizeState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    return {
      textSize: 'medium',
      setTextSize: (textSize) => set({ textSize }),
    };
  }),
);
