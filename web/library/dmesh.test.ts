import { describe, expect, it } from 'vitest';
import { DMESH_EMPTY_ERROR, parseDmesh } from './dmesh';

const CUBE = ['Vertex {', '0 0 0', '1 0 0', '1 1 0', '0 1 0', '}', 'Face {', '0 1 2', '}'].join('\r\n');

function withBlocks(...blocks: string[]): string {
  return [...blocks, CUBE].join('\r\n');
}

describe('parseDmesh', () => {
  it('reads every block of a full file', () => {
    const text = [
      'Version {',
      '\t3.0',
      '}',
      'Info {',
      '\t2600 85',
      '}',
      'Size {',
      '\t0.21 0.06 0.1',
      '}',
      'Color {',
      '\tOffWhite 0.9843137 0.9803922 0.9607843 1',
      '\tBeige 0.87 0.81 0.72 1',
      '}',
      'Specular {',
      '\t0.6',
      '}',
      'Vertex {',
      '\t-10.5 -3 -5',
      '\t10.5 -3 -5',
      '',
      '\t10.5 3 5',
      '\t-10.5 3 5',
      '}',
      'Face {',
      '\t0 1 2 3',
      '}',
      'Snap {',
      '\t0 3 0',
      '}',
      'AABB {',
      '\t-10.5 -3 -5',
      '\t10.5 3 5',
      '}',
      'Maker {',
      '\tSakura-Kanagu LABRICO https://example.com/labrico',
      '}',
      'Remarks {',
      '\t1セット 2個入り',
      '\tOne set holds 2 pieces',
      '}',
      'SubParts {',
      '\tHinge 25mm-Sub',
      '}',
      'Offset {',
      '\t-0.0016 0 0',
      '}',
      'NumPerSet {',
      '\t2',
      '}',
      '',
    ].join('\r\n');
    const d = parseDmesh(text);
    expect(d.weight).toBe(2600);
    expect(d.price).toBe(85);
    expect(d.size).toEqual({ x: 0.21, y: 0.06, z: 0.1 });
    expect(d.color?.r).toBeCloseTo(0.984, 3);
    expect(d.color?.g).toBeCloseTo(0.98, 3);
    expect(d.color?.b).toBeCloseTo(0.961, 3);
    expect(d.specular).toBe(0.6);
    expect(d.vertices).toHaveLength(4);
    expect(d.faces).toEqual([{ indices: [0, 1, 2, 3] }]);
    expect(d.snapVertices).toEqual([{ x: 0, y: 3, z: 0 }]);
    expect(d.aabbVertices).toHaveLength(2);
    expect([d.makerName, d.brandName, d.makerUrl]).toEqual([
      'Sakura-Kanagu',
      'LABRICO',
      'https://example.com/labrico',
    ]);
    expect(d.remarks).toBe('1セット 2個入り\nOne set holds 2 pieces');
    expect(d.subPartsNames).toEqual(['Hinge 25mm-Sub']);
    expect(d.offset).toEqual({ x: -0.0016, y: 0, z: 0 });
  });

  it('reads a file with a byte order mark and bare LF line ends the same', () => {
    const crlf = withBlocks('Info {', '120 30', '}');
    const plain = parseDmesh(crlf);
    expect(parseDmesh('\uFEFF' + crlf)).toEqual(plain);
    expect(parseDmesh('\uFEFF' + crlf.replace(/\r\n/g, '\n'))).toEqual(plain);
  });

  it.each([
    { line: 'OffWhite 0.9843137 0.9803922 0.9607843 1', rgb: [0.9843137, 0.9803922, 0.9607843] },
    { line: '0.2 0.4 0.6 1', rgb: [0.2, 0.4, 0.6] },
  ])('takes the colour of "$line"', ({ line, rgb }) => {
    const d = parseDmesh(withBlocks('Color {', line, 'Other 0.1 0.1 0.1 1', '}'));
    expect([d.color?.r, d.color?.g, d.color?.b]).toEqual(rgb);
  });

  it('skips colour lines of the wrong length and takes the first good one', () => {
    const d = parseDmesh(withBlocks('Color {', '0.5 0.5', 'Red 0.9 0.1 0.1 1', '}'));
    expect(d.color).toEqual({ r: 0.9, g: 0.1, b: 0.1 });
  });

  it.each([
    { faceLine: '0 1', faces: [] as number[][] },
    { faceLine: '0 x 2', faces: [] },
    { faceLine: '0 1 2 3', faces: [[0, 1, 2, 3]] },
    { faceLine: '0 1 3.5', faces: [[0, 1, 3]] },
    { faceLine: '  2   1\t0  ', faces: [[2, 1, 0]] },
  ])('face line "$faceLine"', ({ faceLine, faces }) => {
    const d = parseDmesh(
      ['Vertex {', '0 0 0', '1 0 0', '1 1 0', '0 1 1', '}', 'Face {', '0 1 2', faceLine, '}'].join('\n'),
    );
    expect(d.faces.slice(1).map((f) => f.indices)).toEqual(faces);
  });

  it('drops vertex lines without three finite numbers', () => {
    const d = parseDmesh(
      [
        'Vertex {',
        '0 0 0',
        '1 2',
        '1 x 0',
        '1 Infinity 0',
        '0x10 1 1',
        '4 5 6 7',
        '1.5e2 -.5 +3',
        '}',
        'Face {',
        '0 1 1',
        '}',
      ].join('\n'),
    );
    expect(d.vertices).toEqual([
      { x: 0, y: 0, z: 0 },
      { x: 4, y: 5, z: 6 },
      { x: 150, y: -0.5, z: 3 },
    ]);
  });

  it('ignores Version, NumPerSet, unknown blocks and stray lines', () => {
    const plain = parseDmesh(CUBE);
    const noisy = parseDmesh(
      [
        'stray text',
        'Version {',
        '2.0',
        '}',
        'Texture {',
        '0 0 0',
        'Vertex {',
        '}',
        'NumPerSet {',
        '4',
        '}',
        CUBE,
      ].join('\r\n'),
    );
    expect(noisy).toEqual(plain);
  });

  it('keeps an empty Snap block as an empty list and leaves SubParts out when it names nothing', () => {
    const d = parseDmesh(withBlocks('Snap {', '}', 'SubParts {', '', '}'));
    expect(d.snapVertices).toEqual([]);
    expect(d.subPartsNames).toBeUndefined();
  });

  it.each([
    { label: 'vertices but no Face block', text: ['Vertex {', '0 0 0', '1 0 0', '0 1 0', '}'].join('\n') },
    { label: 'faces but no vertices', text: ['Face {', '0 1 2', '}'].join('\n') },
    { label: 'an empty text', text: '' },
    { label: 'only broken face lines', text: ['Vertex {', '0 0 0', '}', 'Face {', '0 1', '}'].join('\n') },
  ])('rejects $label', ({ text }) => {
    expect(() => parseDmesh(text)).toThrow(DMESH_EMPTY_ERROR);
  });
});
