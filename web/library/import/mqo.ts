// Metasequoia text documents (.mqo): the first material's colour and specular level, the snapping
// points of an object named "Snap", and the vertices and faces of every other object.
import type { MeshFace, Rgb, Vec3 } from '../../document/recordTypes';
import type { DmeshData } from '../dmesh';
import { isUsableCoordinate, MQO_EMPTY_ERROR } from './limits';

const words = (line: string) => line.split(/\s+/).filter((s) => s !== '');
const wordsAndParens = (line: string) => line.split(/[\s()]+/).filter((s) => s !== '');

/** A declared count, only ever used as an upper bound on lines actually read. */
function declaredCount(text: string | undefined): number {
  const n = Number(text);
  return Number.isInteger(n) && n > 0 ? n : 0;
}

function readVertex(line: string): Vec3 | null {
  const [x, y, z] = words(line).slice(0, 3).map(Number);
  return isUsableCoordinate(x) && isUsableCoordinate(y) && isUsableCoordinate(z) ? { x, y, z } : null;
}

function readMaterial(line: string, out: { color?: Rgb; specular?: number }): void {
  const items = wordsAndParens(line);
  const col = items.indexOf('col');
  if (col >= 0) {
    const [r, g, b] = items.slice(col + 1, col + 4).map(Number);
    if ([r, g, b].every(Number.isFinite)) out.color = { r, g, b };
  }
  const spc = items.indexOf('spc');
  if (spc >= 0 && Number.isFinite(Number(items[spc + 1]))) out.specular = Number(items[spc + 1]);
}

class Reader {
  at = 0;
  constructor(readonly lines: string[]) {}
  get done() {
    return this.at >= this.lines.length;
  }
  next(): string {
    return this.lines[this.at++].trim();
  }
}

/**
 * Up to `count` lines of a block, stopping early at its closing brace; the line after the last
 * one read (the brace) is skipped.
 */
function blockLines(reader: Reader, count: number): string[] {
  const out: string[] = [];
  while (out.length < count && !reader.done) {
    const line = reader.next();
    if (line === '}') return out;
    out.push(line);
  }
  if (!reader.done && reader.lines[reader.at].trim() === '}') reader.at += 1;
  return out;
}

export function parseMqo(text: string): DmeshData {
  const reader = new Reader(text.replace(/^\uFEFF/, '').split(/\r\n|\r|\n/));
  const vertices: Vec3[] = [];
  const faces: MeshFace[] = [];
  const found: { color?: Rgb; specular?: number } = {};
  let snapVertices: Vec3[] | undefined;
  // Every vertex line keeps its place, so that faces after a dropped one still find theirs.
  const place: number[] = [];

  const readObject = () => {
    const base = place.length;
    let depth = 1;
    let haveVertices = false;
    let haveFaces = false;
    while (!reader.done && depth > 0 && !(haveVertices && haveFaces)) {
      const line = reader.next();
      const items = words(line);
      if (items[0] === 'vertex' && items.at(-1) === '{') {
        for (const vertexLine of blockLines(reader, declaredCount(items[1]))) {
          const v = readVertex(vertexLine);
          place.push(v ? vertices.push(v) - 1 : -1);
        }
        haveVertices = true;
      } else if (items[0] === 'face' && items.at(-1) === '{') {
        for (const faceLine of blockLines(reader, declaredCount(items[1]))) {
          readFace(faceLine, base);
        }
        haveFaces = true;
      } else if (line.endsWith('{')) depth += 1;
      else if (line === '}') depth -= 1;
    }
  };

  const readFace = (line: string, base: number) => {
    const items = wordsAndParens(line);
    const k = Number(items[0]);
    const v = items.indexOf('V');
    if (!Number.isInteger(k) || k < 3 || v < 0) return;
    const corners: number[] = [];
    for (const item of items.slice(v + 1, v + 1 + k).reverse()) {
      const n = Number(item);
      const at = Number.isInteger(n) && n >= 0 ? base + n : -1;
      const vertex = at >= 0 && at < place.length ? place[at] : -1;
      if (vertex < 0) return;
      corners.push(vertex);
    }
    if (corners.length !== k) return;
    for (let i = 1; i + 1 < k; i++) faces.push({ indices: [corners[0], corners[i], corners[i + 1]] });
  };

  const readSnap = () => {
    while (!reader.done) {
      const items = words(reader.next());
      if (items[0] === 'vertex') {
        snapVertices = blockLines(reader, declaredCount(items[1]))
          .map(readVertex)
          .filter((p): p is Vec3 => p !== null);
        return;
      }
      if (items[0] === '}') return;
    }
  };

  while (!reader.done) {
    const items = words(reader.next());
    if (items[0] === 'Material' && declaredCount(items[1]) > 0 && !reader.done) readMaterial(reader.next(), found);
    else if (items[0] === 'Object' && items[1] === '"Snap"') readSnap();
    else if (items[0] === 'Object') readObject();
  }
  if (vertices.length === 0 || faces.length === 0) throw new Error(MQO_EMPTY_ERROR);
  const data: DmeshData = { vertices, faces };
  if (found.color) data.color = found.color;
  if (found.specular !== undefined) data.specular = found.specular;
  if (snapVertices) data.snapVertices = snapVertices;
  return data;
}
