// The figures of one bench/video run, as both the Chromium and the host mode print them.

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

/** `r` is what the page's `benchVideo` answers; `where` names the web view. */
export function printVideoFigures(r, { frames, rounds, where }) {
  const pick = (k) => median(r.rounds.map((x) => x[k]));
  const ratios = r.rounds.map((x) => x.ratio);
  console.log(
    `video, 1280 x 720 at 30 fps, ${frames} frames a recording, ${rounds} rounds, codec ${r.codec}${r.view ? `, view ${r.view.width} x ${r.view.height}` : ''} (${where})`,
  );
  console.log(`recordTurntable per frame: ${pick('ours').toFixed(1)} ms`);
  console.log(
    `bare encoder + muxer per frame: ${pick('encode').toFixed(1)} ms; bare forced render: ${pick('render').toFixed(1)} ms`,
  );
  console.log(
    `ratio ours / (encode + render), median of rounds: ${pick('ratio').toFixed(3)} [${Math.min(...ratios).toFixed(3)}-${Math.max(...ratios).toFixed(3)}] (target at most 1.2)`,
  );
  console.log(
    `per-round ratios: ${ratios.map((x) => x.toFixed(3)).join(', ')}; calls ${r.calls}, triangles ${r.triangles}`,
  );
}
