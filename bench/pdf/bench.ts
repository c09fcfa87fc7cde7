// Cost per page of the cut-list PDF for 1, 10 and 50 pages: our composition (page images, then a
// table on a framed page of its own with the PDF font) against bare jsPDF pages in the same process.
import { readFileSync } from 'node:fs';
import { encode } from 'fast-png';
import { jsPDF } from 'jspdf';
import { bytesToBase64 } from '../../web/files/base64';
import {
  composeCutListPdf,
  placeSummaryTable,
  setPdfFontSource,
  type TablePlacement,
} from '../../web/cutlist/pdf/composeCutListPdf';
import { cutListPageGeometry } from '../../web/cutlist/pdf/pageGeometry';
import { TABLE_MM, type SummaryTable } from '../../web/cutlist/pdf/summaryTables';

const PAGE_COUNTS = [1, 10, 50];
const ROUNDS = 5;
const g = cutListPageGeometry('portrait', 'a4');
// A page image at a third of the real resolution keeps the setup short; the cost scales with it.
const W = Math.round(g.widthMm * 3.7);
const H = Math.round(g.heightMm * 3.7);

let seed = 20261216;
const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32;

/** Stock bars on a transparent page, different on every page. */
function pageImage(): string {
  const data = new Uint8Array(W * H * 4);
  for (let bar = 0; bar < 14; bar++) {
    const top = Math.floor(60 + bar * 40 + random() * 10);
    const length = Math.floor(W * (0.3 + random() * 0.6));
    const shade = Math.floor(120 + random() * 100);
    for (let y = top; y < top + 18; y++)
      for (let x = 40; x < 40 + length; x++) data.set([shade, shade - 30, 80, 255], (y * W + x) * 4);
  }
  return `data:image/png;base64,${bytesToBase64(encode({ width: W, height: H, data, channels: 4 }))}`;
}

const tableImage = pageImage();
const table: SummaryTable = {
  title: 'ビス・釘サマリ',
  rows: 20,
  heightMm: (n, footer) =>
    TABLE_MM.titleBand +
    TABLE_MM.titleGap +
    TABLE_MM.header +
    n * TABLE_MM.row +
    (footer ? TABLE_MM.footerGap + TABLE_MM.footer : 0) +
    TABLE_MM.bottom,
  render: (from, to, footer) => ({
    dataUrl: tableImage,
    widthMm: g.drawWidthMm,
    heightMm: table.heightMm(to - from, footer),
  }),
};

async function ours(images: string[]): Promise<number> {
  const doc = await composeCutListPdf({
    imageDataUrls: images,
    drawingTitle: '本棚',
    orientation: 'portrait',
    paperSize: 'a4',
  });
  const state: TablePlacement = {
    doc,
    geometry: g,
    orientation: 'portrait',
    paperSize: 'a4',
    bottomMm: g.drawTopMm + g.drawHeightMm,
    fontBase64,
    fontEmbedded: false,
  };
  placeSummaryTable(state, table);
  return doc.output('arraybuffer').byteLength;
}

function peer(images: string[]): number {
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
  images.forEach((image, i) => {
    if (i > 0) doc.addPage('a4', 'portrait');
    doc.addImage(image, 'PNG', 0, 0, g.widthMm, g.heightMm, undefined, 'FAST');
  });
  return doc.output('arraybuffer').byteLength;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;

const fontBytes = new Uint8Array(readFileSync('fonts/mplus.ttf'));
const fontBase64 = bytesToBase64(fontBytes);
setPdfFontSource(async () => fontBytes);

const pool = Array.from({ length: Math.max(...PAGE_COUNTS) }, pageImage);
await ours(pool.slice(0, 2)); // warm-up
peer(pool.slice(0, 2));

console.log(
  `page image ${W} x ${H} px; ${ROUNDS} rounds, median; "ours" adds one framed table page with the PDF font`,
);
console.log('pages  ours ms/page  peer ms/page  ratio  ours KB/page  peer KB/page');
for (const count of PAGE_COUNTS) {
  const images = pool.slice(0, count);
  const oursMs: number[] = [];
  const peerMs: number[] = [];
  const ratios: number[] = [];
  let oursBytes = 0;
  let peerBytes = 0;
  for (let round = 0; round < ROUNDS; round++) {
    let t = performance.now();
    oursBytes = await ours(images);
    const a = performance.now() - t;
    t = performance.now();
    peerBytes = peer(images);
    const b = performance.now() - t;
    oursMs.push(a / (count + 1));
    peerMs.push(b / count);
    ratios.push(a / b);
  }
  console.log(
    [
      String(count).padStart(5),
      median(oursMs).toFixed(1).padStart(13),
      median(peerMs).toFixed(1).padStart(13),
      median(ratios).toFixed(2).padStart(6),
      (oursBytes / 1024 / (count + 1)).toFixed(0).padStart(13),
      (peerBytes / 1024 / count).toFixed(0).padStart(13),
    ].join(' '),
  );
}
