// The previous generation's XML standard set file (read only). Entries that cannot stand are
// skipped one by one; the file's DIY materials cannot be taken over and are only counted.
import { childElements, childText, parseXmlDocument } from '../files/safeXml';
import { newStandardId, STANDARD_SET_SCHEMA_VERSION } from './standardConstants';
import { orderedStandard } from './presetBuilders';
import type { Region, Standard, StandardCategory, StandardSet, StandardTargetType } from './standardTypes';

const IMPORTED_SET_NAME = 'インポートした規格セット';
const UNNAMED = '(名前なし)';

const SECTIONS: readonly (readonly [string, StandardCategory, StandardTargetType])[] = [
  ['Lumber', 'lumber', 'lumber'],
  ['PineBoard', 'board', 'board'],
  ['Plywood', 'board', 'board'],
  ['Cylinder', 'cylinder', 'cylinder'],
  ['RoundBoard', 'cylinder', 'roundBoard'],
];

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

function decimal(text: string): number {
  return DECIMAL.test(text) ? Number(text) : NaN;
}

function readEntry(el: Element, category: StandardCategory, targetType: StandardTargetType): Standard | null {
  const sizeEl = childElements(el, 'Size')[0];
  if (!sizeEl) return null;
  const x = decimal(childText(sizeEl, 'X'));
  const y = decimal(childText(sizeEl, 'Y'));
  const z = decimal(childText(sizeEl, 'Z'));
  // A size must be usable as the part's size: finite and above zero.
  if (![x, y, z].every((v) => Number.isFinite(v) && v > 0)) return null;
  // A round bar's length is its local z; the file's Z holds it and its X the diameter.
  const size = targetType === 'cylinder' ? { x, y: x, z } : { x, y, z };
  const out: Partial<Standard> = {
    id: newStandardId(category, targetType),
    name: childText(el, 'Text') || UNNAMED,
    category,
    targetType,
    size,
  };
  const gravity = decimal(childText(el, 'SpecificGravity'));
  if (Number.isFinite(gravity) && gravity > 0) out.specificGravity = gravity;
  const price = decimal(childText(el, 'UnitPrice'));
  if (Number.isFinite(price) && price >= 0) out.unitPrice = price;
  const brand = childText(el, 'BrandName');
  if (brand) out.brandName = brand;
  const remarks = childText(el, 'Remarks');
  if (remarks) out.remarks = remarks;
  const texture = childText(el, 'TextureNo');
  if (/^\d+$/.test(texture)) out.textureId = Number(texture);
  const diffuse = childText(el, 'Diffuse');
  if (diffuse) {
    const parts = diffuse.split(',').map((p) => decimal(p.trim()));
    const clamp = (v: number) => Math.min(1, Math.max(0, v));
    if (parts.length >= 3 && parts.slice(0, 3).every(Number.isFinite))
      out.diffuseColor = { r: clamp(parts[0]), g: clamp(parts[1]), b: clamp(parts[2]) };
    if (parts.length >= 4 && Number.isFinite(parts[3]) && parts[3] < 1) out.opacity = Math.max(0, parts[3]);
  }
  return orderedStandard(out);
}

export function parseLegacyStandardSetXml(
  text: string,
  region: Region,
): { set: StandardSet; skippedDiyMaterial: number } {
  const doc = parseXmlDocument(text, 'XML の解析に失敗しました');
  const root = doc.getElementsByTagName('_2xStandardFile')[0];
  if (!root) throw new Error('_2xStandardFile 要素が見つかりません');
  const standards: Standard[] = [];
  for (const [section, category, targetType] of SECTIONS)
    for (const list of childElements(root, section))
      for (const el of childElements(list, '_2xStandard')) {
        const standard = readEntry(el, category, targetType);
        if (standard) standards.push(standard);
      }
  const diy = childElements(root, 'DiyMaterial')[0];
  return {
    set: {
      id: '',
      name: childText(root, 'FileSetName') || IMPORTED_SET_NAME,
      version: STANDARD_SET_SCHEMA_VERSION,
      editable: true,
      region,
      standards,
    },
    skippedDiyMaterial: diy ? childElements(diy, 'DiyMaterialInfo').length : 0,
  };
}
