// @vitest-environment happy-dom
// Hostile and broken previous-generation designs: each fails with the parse text or imports soundly.
import { deflateRaw } from 'pako';
import { describe, expect, it } from 'vitest';
import { bytesToBase64 } from '../base64';
import { MAX_XML_DEPTH } from '../safeXml';
import { edgeCutsFromAngles } from './legacyCuts';
import { MAX_PICTURE_BYTES, inflateRawCapped } from './legacyInflate';
import { recodePictureImage } from './legacyMeshes';
import { LegacyProjectImporter, XML_PARSE_FAILED } from './LegacyProjectImporter';
import { bmpSize } from './legacyThumbnail';

const read = (text: string) => LegacyProjectImporter(text, { dmeshResolver: () => null, standardSet: undefined });
const nested = (depth: number) => `<_2xModel>${'<a>'.repeat(depth - 1)}${'</a>'.repeat(depth - 1)}</_2xModel>`;

describe('XML that must not be read', () => {
  it.each([
    ['a broken document', '<_2xModel><_2xObject></_2xModel>'],
    ['an empty text', ''],
    ['a billion laughs', '<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><_2xModel>&b;</_2xModel>'],
    ['an external file entity', '<!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]><_2xModel>&x;</_2xModel>'],
    ['an external address entity', '<!DOCTYPE m [<!ENTITY x SYSTEM "http://127.0.0.1:9/x">]><_2xModel>&x;</_2xModel>'],
    ['nesting past the bound', nested(MAX_XML_DEPTH + 1)],
  ])('%s fails with the parse text', (_what, text) => {
    expect(() => read(text)).toThrow(XML_PARSE_FAILED);
  });

  it('reads a document nested just within the bound', () => {
    expect(read(nested(MAX_XML_DEPTH)).layers).toHaveLength(1);
  });

  it('reads any other parsable root as an empty design with the default camera', () => {
    const result = read('<other/>');
    expect(result.project.objects).toEqual([]);
    expect(result.project.camera).toEqual({ position: { x: 3, y: 2.5, z: 3 }, target: { x: 0, y: 0, z: 0 } });
  });
});

describe('payloads that would grow without bound', () => {
  it('a picture that inflates past the cap keeps no image; broken data stays as it was', () => {
    // The real cap meets a 256 MB bomb in the browser check; here a small cap stands in for it.
    const bomb = bytesToBase64(deflateRaw(new Uint8Array(64 * 1024)));
    expect(recodePictureImage(bomb, 32 * 1024)).toBe('');
    expect(recodePictureImage(bomb, MAX_PICTURE_BYTES)).not.toBe('');
    const truncated = bytesToBase64(deflateRaw(new Uint8Array(1000).fill(7)).slice(0, 4));
    expect(recodePictureImage(truncated)).toBe(truncated);
  });

  it('inflation stops at the cap', () => {
    expect(inflateRawCapped(deflateRaw(new Uint8Array(2048)), 1024)).toBe('overCap');
    expect(inflateRawCapped(deflateRaw(new Uint8Array(1024)), 1024)).toHaveLength(1024);
  });

  it.each([
    ['a sane bitmap', 640, 480, { width: 640, height: 480 }],
    ['a top-down bitmap', 16, -8, { width: 16, height: 8 }],
    ['100000 x 100000 pixels', 100000, 100000, null],
    ['no width', 0, 10, null],
  ])('a thumbnail header of %s', (_what, width, height, size) => {
    const header = new Uint8Array(54);
    header.set([0x42, 0x4d]);
    const view = new DataView(header.buffer);
    view.setInt32(18, width, true);
    view.setInt32(22, height, true);
    expect(bmpSize(header)).toEqual(size);
  });
});

describe('values at the edge', () => {
  it.each([90, 89.9999, -90])('a cut angle of %s cuts as 89 degrees, leaving a part', (angle) => {
    const size = { x: 0.1, y: 0.02, z: 1 };
    const [cut] = edgeCutsFromAngles([angle, 0, 0, 0, 0, 0, 0, 0], size);
    expect(cut.faceADist).toBe(0.1);
    expect(cut.faceBDist).toBeCloseTo(0.1 * Math.tan((89 * Math.PI) / 180), 9);
  });

  it('keeps only web addresses of paints and links no model name to a path', () => {
    const result = read(
      '<_2xModel><_2xPaintManager><Paint><PaintID>1</PaintID><PaintURL>javascript:alert(1)</PaintURL></Paint>' +
        '<Paint><PaintID>2</PaintID><PaintURL>file:///etc/passwd</PaintURL></Paint></_2xPaintManager>' +
        '<_2xObject><_2xPolygon><Location>0,0,0</Location><Size>1,1,1</Size><ModelName>..\\..\\etc\\passwd</ModelName></_2xPolygon></_2xObject></_2xModel>',
    );
    expect(result.project.paint?.snapshot.paints.map((p) => (p as { url?: string }).url)).toEqual([undefined, undefined]);
    expect(result.project.objects[0]).toMatchObject({ type: 'polygon', modelName: '../../etc/passwd', vertices: [] });
  });

  it('reads a zero rotation as none', () => {
    const result = read(
      '<_2xModel><_2xObject><_2xBoard><Location>0,0,0</Location><Size>1,1,1</Size><Quaternion>0,0,0,0</Quaternion></_2xBoard></_2xObject></_2xModel>',
    );
    expect(result.project.objects[0].quaternion).toEqual({ x: 0, y: 0, z: 0, w: 1 });
  });
});
