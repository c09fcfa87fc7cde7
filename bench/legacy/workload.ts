// A seeded previous-generation design of about the given size: folders, paints and a mix of
// every object kind the importer reads, as the importer's corpus describes them.

function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const f = (v: number) => v.toFixed(4);

export function legacyDesign(targetBytes: number, seed = 35): { text: string; objects: number } {
  const random = seeded(seed);
  const at = () => `${f(random() * 4)},${f(random())},${f(random() * 4)}`;
  const parts: string[] = ['<?xml version="1.0" encoding="utf-8"?><_2xModel><Camera><Position>3,2.5,3</Position><Center>0,0,0</Center></Camera><_2xLayer>'];
  for (let i = 1; i <= 20; i += 1)
    parts.push(`<_2xLayerInfoItem><LayerID>${i}</LayerID><LayerName>Folder ${i}</LayerName><LayerColor>#FF${(i * 9).toString(16).padStart(2, '0')}8040</LayerColor></_2xLayerInfoItem>`);
  parts.push('</_2xLayer><_2xPaintManager>');
  for (let i = 1; i <= 30; i += 1)
    parts.push(`<Paint><PaintID>${i}</PaintID><PaintName>Paint ${i}</PaintName><PaintColor>#FF${(i * 7).toString(16).padStart(2, '0')}4020</PaintColor><PaintTextureID>${i % 3}</PaintTextureID></Paint>`);
  parts.push('</_2xPaintManager><_2xObject>');
  let bytes = parts.reduce((n, p) => n + p.length, 0);
  let objects = 0;
  const common = (n: number) =>
    `<UniqueID>u${n}</UniqueID><Location>${at()}</Location><Quaternion>0,0,0,1</Quaternion><Layer>${1 + (n % 20)}</Layer><GroupID>${n % 7}</GroupID><Diffuse>${f(random())},${f(random())},${f(random())}</Diffuse><PaintID>${1 + (n % 30)}</PaintID><CommentText>Part ${n}</CommentText>`;
  const kinds = [
    (n: number) => `<_2xLumber>${common(n)}<Size>0.089,0.038,${f(0.3 + random() * 1.5)}</Size><StandardSize>0.089,0.038,1.82</StandardSize><CutValue>${f(random() * 30)},0,0,0,0,0,0,0</CutValue><RoundValue>0.003,0,0,0</RoundValue></_2xLumber>`,
    (n: number) => `<_2xBoard>${common(n)}<Size>${f(0.1 + random() * 0.5)},0.012,${f(0.3 + random())}</Size><UnitPrice>980</UnitPrice></_2xBoard>`,
    (n: number) => `<_2xDiyMaterial>${common(n)}<Size>0.03,0.03,${f(0.5 + random())}</Size><DiyMaterialType>${n % 35}</DiyMaterialType><Thickness>0.002</Thickness><Pitch>0.5</Pitch></_2xDiyMaterial>`,
    (n: number) => `<_2xCylinder>${common(n)}<Size>0.03,0.03,0.9</Size><RoundValue>0.004,0,0.002,0</RoundValue></_2xCylinder>`,
    (n: number) => `<_2xScrew>${common(n)}<Size>0.1,0.0005,0.1</Size><ScrewLayout>eScrewLayout2</ScrewLayout><ScrewLength>0.032</ScrewLength><ScrewDiameter>0.0038</ScrewDiameter><ScrewColor><R>0.8</R><G>0.8</G><B>0.8</B></ScrewColor></_2xScrew>`,
    (n: number) => `<_2xComment>${common(n)}<ArrowPoint><X>0</X><Y>0</Y><Z>0</Z></ArrowPoint></_2xComment>`,
    (n: number) => `<_2xDimension>${common(n)}<Size>0.15,0,${f(random())}</Size><LineEndType>eEndArrowInside</LineEndType></_2xDimension>`,
  ];
  while (bytes < targetBytes - 20) {
    const piece = kinds[objects % kinds.length](objects);
    parts.push(piece);
    bytes += piece.length;
    objects += 1;
  }
  parts.push('</_2xObject></_2xModel>');
  return { text: parts.join(''), objects };
}
