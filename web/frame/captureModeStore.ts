import { create } from 'zustand';

export interface CaptureModeState {
  active: boolean;
  begin: () => void;
  end: () => void;
}

export const useCaptureModeStore = create<CaptureModeState>()((set) => ({
  active: false,
  begin: () => set({ active: true }),
  end: () => set({ active: false }),
}));
