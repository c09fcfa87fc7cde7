import type { StandardTargetType } from '../standardTypes';

export type EditorCategory = 'lumber' | 'board' | 'cylinder' | 'diyMaterial';

/** The editor's tabs, the kinds each adds genres of, and the add buttons' message keys. */
export const EDITOR_CATEGORY_TABS: readonly { id: EditorCategory; types: readonly StandardTargetType[] }[] = [
  { id: 'lumber', types: ['lumber'] },
  { id: 'board', types: ['board'] },
  { id: 'cylinder', types: ['cylinder', 'roundBoard'] },
  { id: 'diyMaterial', types: ['tube', 'waveBoard', 'wireMesh', 'steelProfile'] },
];

export const ADD_GROUP_KEYS: Partial<Record<StandardTargetType, string>> = {
  lumber: 'catalog.addLumberGroup',
  board: 'catalog.addBoardGroup',
  cylinder: 'catalog.addCylinderGroup',
  roundBoard: 'catalog.addRoundBoardGroup',
  tube: 'catalog.addTubeGroup',
  waveBoard: 'catalog.addWaveBoardGroup',
  wireMesh: 'catalog.addWireMeshGroup',
  steelProfile: 'catalog.addSteelProfileGroup',
};
