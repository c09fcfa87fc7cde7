#!/usr/bin/python3
"""Writes every texture the page loads: the wood and metal PBR sets, the older bitmaps, the snap dot
and the wire-mesh masks. Procedural and seeded, so a second run writes the same bytes.

Usage: scripts/data/textures.py [OUTPUT_ROOT]   (default: the repository root)
"""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from noise import box_downsample, fbm, lerp_color, normal_map, rng, smoothstep, to_u8, value_noise, wrap_delta  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))


def cycles(per_metre, metres):
    return max(1, int(round(per_metre * metres)))


def cells(per_metre, metres, pixels):
    return min(pixels, max(1, int(round(per_metre * metres))))


# The generators below run the grain down the array: x is across the grain, y along it, both in
# metres of the physical tile. The PBR images are written turned (grain across the picture, the long
# physical size as the picture's width): the loader turns them a quarter turn back onto the part's
# length, where the part's second texture coordinate runs. The older bitmaps are drawn unturned on
# the same coordinates, so they keep the grain down the picture.


def ring_field(w, h, wm, hm, gen, rings_per_m, warp, arch, arch_along=1.0):
    u = (np.arange(w) / w)[None, :]
    v = (np.arange(h) / h)[:, None]
    rings = cycles(rings_per_m, wm)
    phase = rings * u + warp * fbm(w, h, cells(6, wm, w), cells(1.5, hm, h), gen, octaves=4)
    # Flat-sawn cathedrals: rings bow along the board and return, period a whole number of tiles.
    k = cycles(arch_along, hm)
    bow = np.sin(2 * np.pi * (k * v + 0.25 * fbm(w, h, 2, cells(2, hm, h), gen, octaves=2)))
    phase = phase + arch * bow * (0.6 + 0.4 * np.cos(2 * np.pi * u))
    return phase


def latewood(phase, start=0.55, peak=0.86):
    t = phase - np.floor(phase)
    return smoothstep(start, peak, t) * (1.0 - smoothstep(0.93, 1.0, t))


def fibres(w, h, wm, hm, gen, across_per_m=900, along_per_m=12):
    return fbm(w, h, cells(across_per_m, wm, w), cells(along_per_m, hm, h), gen, octaves=3)


def add_knots(phase, w, h, wm, hm, gen, count, radius_m):
    """Knots bend the rings around them and show as dark end grain; returns (phase, knot mask)."""
    px = w / wm
    xs = np.arange(w)[None, :].astype(np.float64)
    ys = np.arange(h)[:, None].astype(np.float64)
    mask = np.zeros((h, w))
    for _ in range(count):
        cx, cy = gen.random() * w, gen.random() * h
        r = radius_m * px * (0.7 + 0.6 * gen.random())
        dx = wrap_delta(xs, cx, w)
        dy = wrap_delta(ys, cy, h)
        d = np.sqrt(dx * dx + (dy * 0.75) ** 2)
        halo = np.exp(-((dx / (r * 3.0)) ** 2) - ((dy / (r * 7.0)) ** 2))
        phase = phase + 2.2 * halo * np.sign(dx) * np.exp(-np.abs(dx) / (r * 2.5))
        body = 1.0 - smoothstep(r * 0.8, r * 1.05, d)
        mask = np.maximum(mask, body)
        phase = np.where(body > 0.5, d / r * 3.0, phase)
    return phase, mask


def wood(w, h, wm, hm, seed, early, late, rings_per_m, warp, arch, knots=0, knot_colour=(110, 70, 40), fibre_depth=0.25, tone=0.05):
    gen = rng(seed)
    phase = ring_field(w, h, wm, hm, gen, rings_per_m, warp, arch)
    phase, knot = add_knots(phase, w, h, wm, hm, gen, int(round(knots * wm * hm)), 0.018)
    lw = latewood(phase)
    fib = fibres(w, h, wm, hm, gen)
    blotch = fbm(w, h, cells(4, wm, w), cells(2, hm, h), gen, octaves=3)
    colour = lerp_color(early, late, np.clip(lw + 0.18 * fib, 0.0, 1.0))
    colour *= (1.0 + tone * blotch + 0.035 * fib)[..., None]
    colour = colour * (1 - knot[..., None]) + lerp_color(knot_colour, late, 0.25 * lw)[...] * knot[..., None]
    height = 0.35 * lw + fibre_depth * fib - 0.3 * knot
    rough = 0.74 - 0.1 * lw + 0.05 * fib
    return np.clip(colour, 0, 1), height, np.clip(rough, 0, 1)


def spf(w, h, wm, hm, seed=101):
    return wood(w, h, wm, hm, seed, early=(238, 218, 180), late=(205, 165, 110), rings_per_m=42, warp=1.6, arch=1.3, knots=1.5)


def glulam(w, h, wm, hm, seed=202):
    """Laminations of 30 mm boards glued side by side, each with its own rings and tone."""
    gen = rng(seed)
    lam = cycles(1 / 0.03, wm)
    col = np.zeros((h, w, 3))
    height = np.zeros((h, w))
    rough = np.zeros((h, w))
    edges = np.linspace(0, w, lam + 1).round().astype(int)
    base = wood(w, h, wm, hm, seed + 1, early=(232, 200, 152), late=(196, 150, 96), rings_per_m=30, warp=1.2, arch=1.0)
    alt = wood(w, h, wm, hm, seed + 2, early=(226, 192, 140), late=(186, 138, 86), rings_per_m=45, warp=0.8, arch=0.4)
    for i in range(lam):
        a, b = edges[i], edges[i + 1]
        src = base if i % 2 == 0 else alt
        shift = int(gen.integers(0, h))
        tone = 1.0 + (gen.random() - 0.5) * 0.12
        col[:, a:b] = np.roll(src[0][:, a:b], shift, axis=0) * tone
        height[:, a:b] = np.roll(src[1][:, a:b], shift, axis=0)
        rough[:, a:b] = np.roll(src[2][:, a:b], shift, axis=0)
    x = np.arange(w)[None, :]
    glue = np.zeros((1, w))
    for e in edges[:-1]:
        glue = np.maximum(glue, 1.0 - smoothstep(0.5, 1.6, np.abs(wrap_delta(x, e, w))))
    col = col * (1 - 0.45 * glue[..., None])
    height = height - 0.4 * glue
    return np.clip(col, 0, 1), height, np.clip(rough - 0.06, 0, 1)


def veneer(w, h, wm, hm, seed=303):
    gen = rng(seed)
    colour, height, rough = wood(w, h, wm, hm, seed, early=(184, 124, 86), late=(132, 82, 54), rings_per_m=55, warp=2.4, arch=2.2, fibre_depth=0.15, tone=0.08)
    # Open pores: short dark dashes along the grain.
    pores = value_noise(w, h, cells(1400, wm, w), cells(60, hm, h), gen)
    dash = smoothstep(0.82, 0.95, pores)
    colour = colour * (1 - 0.25 * dash[..., None])
    return np.clip(colour, 0, 1), height - 0.2 * dash, np.clip(rough - 0.14, 0, 1)


def plywood(w, h, wm, hm, seed=404):
    """Rotary-cut face veneer: broad wavy figure and a soft tan colour."""
    colour, height, rough = wood(w, h, wm, hm, seed, early=(222, 184, 142), late=(186, 136, 98), rings_per_m=14, warp=1.8, arch=1.6, knots=0.5, knot_colour=(140, 95, 60), tone=0.07)
    return colour, height, rough - 0.02


def rough_sawn(w, h, wm, hm, seed=505):
    """Rough-sawn lumber: greyed surface, torn fibres and the arcs of a circular saw across the grain."""
    gen = rng(seed)
    colour, height, rough = wood(w, h, wm, hm, seed, early=(196, 176, 146), late=(160, 134, 102), rings_per_m=30, warp=1.4, arch=1.0, knots=1, knot_colour=(100, 78, 58), fibre_depth=0.5, tone=0.12)
    v = (np.arange(h) / h)[:, None]
    u = (np.arange(w) / w)[None, :]
    marks = cycles(1 / 0.012, hm)
    curve = 0.35 * (u - 0.5) ** 2 * 4
    saw = 0.5 + 0.5 * np.sin(2 * np.pi * (marks * (v + curve / marks * 3) + 0.15 * fbm(w, h, 3, cells(8, hm, h), gen, octaves=2)))
    fuzz = fbm(w, h, cells(400, wm, w), cells(300, hm, h), gen, octaves=3)
    colour = colour * (1 - 0.06 * saw[..., None] + 0.05 * fuzz[..., None])
    height = height + 0.45 * saw + 0.35 * fuzz
    return np.clip(colour, 0, 1), height, np.clip(rough + 0.16 + 0.04 * fuzz, 0, 1)


def osb(w, h, wm, hm, seed=606):
    """Oriented strand board: overlapping flakes, mostly along the panel, with dark gaps between them."""
    gen = rng(seed)
    px = w / wm
    gap = (118, 86, 50)
    colour = np.tile(np.asarray(gap, dtype=np.float64) / 255.0, (h, w, 1))
    height = np.zeros((h, w))
    n = int(1700 * wm * hm)
    for i in range(n):
        cx, cy = gen.random() * w, gen.random() * h
        length = (0.07 + 0.08 * gen.random()) * px
        width = (0.015 + 0.02 * gen.random()) * px
        ang = np.pi / 2 + (gen.random() - 0.5) * 0.9
        tone = 0.75 + 0.3 * gen.random()
        hue = gen.random()
        radius = int(length / 2 + width) + 2
        xs = (np.arange(-radius, radius + 1) + int(cx)) % w
        ys = (np.arange(-radius, radius + 1) + int(cy)) % h
        lx = (np.arange(-radius, radius + 1) + int(cx) - cx)[None, :]
        ly = (np.arange(-radius, radius + 1) + int(cy) - cy)[:, None]
        along = lx * np.cos(ang) + ly * np.sin(ang)
        across = -lx * np.sin(ang) + ly * np.cos(ang)
        ragged = 1.0 + 0.2 * np.sin(along * (0.05 + 0.05 * hue) + hue * 6)
        inside = (np.abs(along) < length / 2) & (np.abs(across) < width / 2 * ragged)
        if not inside.any():
            continue
        stripes = 0.5 + 0.5 * np.sin(across * (0.6 + 0.8 * hue) + along * 0.02 + hue * 10)
        c0 = np.asarray((226, 192, 130)) / 255.0
        c1 = np.asarray((180, 138, 80)) / 255.0
        c = (c0 + (c1 - c0) * hue) * tone
        strand = c[None, None, :] * (0.9 + 0.1 * stripes[..., None])
        sub_c = colour[np.ix_(ys, xs)]
        sub_h = height[np.ix_(ys, xs)]
        sub_c[inside] = strand[inside]
        sub_h[inside] = 0.6 + 0.4 * i / n + 0.05 * stripes[inside]
        colour[np.ix_(ys, xs)] = sub_c
        height[np.ix_(ys, xs)] = sub_h
    fine = fbm(w, h, cells(300, wm, w), cells(300, hm, h), gen, octaves=2)
    colour = colour * (1 + 0.04 * fine[..., None])
    rough = 0.78 + 0.08 * (1 - height) + 0.03 * fine
    return np.clip(colour, 0, 1), height * 1.2 + 0.1 * fine, np.clip(rough, 0, 1)


def iron(w, h, wm, hm, seed=707):
    """Hot-rolled steel: grey with blue-black mill scale, fine scratches and a few pits."""
    gen = rng(seed)
    scale = smoothstep(-0.05, 0.25, fbm(w, h, cells(12, wm, w), cells(12, hm, h), gen, octaves=5))
    brushed = fbm(w, h, cells(30, wm, w), cells(1200, hm, h), gen, octaves=3)
    grain = fbm(w, h, cells(500, wm, w), cells(500, hm, h), gen, octaves=2)
    pits = smoothstep(0.9, 0.97, value_noise(w, h, cells(250, wm, w), cells(250, hm, h), gen))
    colour = lerp_color((124, 126, 130), (92, 95, 102), scale)
    colour *= (1 + 0.06 * brushed + 0.04 * grain - 0.25 * pits)[..., None]
    height = 0.3 * scale + 0.15 * brushed + 0.1 * grain - 0.6 * pits
    rough = 0.42 + 0.22 * scale + 0.05 * grain + 0.2 * pits
    return np.clip(colour, 0, 1), height, np.clip(rough, 0, 1)


# kind: (function, pixels across, pixels along, metres across, metres along, normal strength)
PBR_SETS = {
    'spf': (spf, 512, 1024, 1.0, 2.0, 1.6),
    'glulam': (glulam, 1024, 1024, 1.0, 1.0, 2.0),
    'veneer': (veneer, 1024, 1024, 1.0, 1.0, 1.4),
    'osb': (osb, 1024, 1024, 1.0, 1.0, 2.6),
    'iron': (iron, 512, 512, 0.3, 0.3, 1.2),
    'plywood': (plywood, 512, 1024, 1.0, 2.0, 1.4),
    'rough': (rough_sawn, 1024, 1024, 1.0, 1.0, 3.0),
}

# The older bitmaps cover a quarter metre (lumber repeats them four times per metre).
BITMAPS = {
    'texWoodG.bmp': 'spf',
    'texWoodS.bmp': 'glulam',
    'texWoodR.bmp': 'veneer',
    'texWoodB.bmp': 'osb',
    'texIronA.bmp': 'iron',
    'texPlywood.bmp': 'plywood',
    'texRough.bmp': 'rough',
}


def save_jpeg(array, path, quality=88, subsampling=2):
    mode = 'L' if array.ndim == 2 else 'RGB'
    Image.fromarray(array, mode).save(path, 'JPEG', quality=quality, subsampling=subsampling, optimize=False)


def write_pbr(out):
    for kind, (fn, w, h, wm, hm, strength) in PBR_SETS.items():
        folder = os.path.join(out, 'textures', 'wood', kind)
        os.makedirs(folder, exist_ok=True)
        colour, height, rough = fn(w, h, wm, hm)
        if kind != 'iron':
            colour, height, rough = (np.ascontiguousarray(np.swapaxes(a, 0, 1)) for a in (colour, height, rough))
        # Height in texels of slope per unit; scale with resolution so every set reads alike.
        save_jpeg(to_u8(colour), os.path.join(folder, 'color.jpg'))
        save_jpeg(normal_map(height, strength * w / 512), os.path.join(folder, 'normal.jpg'), quality=92, subsampling=0)
        save_jpeg(to_u8(rough), os.path.join(folder, 'roughness.jpg'))
    open(os.path.join(out, 'textures', 'wood', 'iron', '.gitkeep'), 'wb').close()


def write_bitmaps(out):
    for name, kind in BITMAPS.items():
        fn = PBR_SETS[kind][0]
        size_m = 0.25
        colour, _, _ = fn(512, 512, size_m, size_m)
        img = to_u8(box_downsample(colour, 2))
        Image.fromarray(img, 'RGB').save(os.path.join(out, 'textures', name), 'BMP')


def supersampled(size, factor, coverage):
    """Evaluates coverage(x, y) (tile units 0..1) on a finer grid and averages it down: antialiased masks."""
    n = size * factor
    c = (np.arange(n) + 0.5) / n
    x, y = np.meshgrid(c, c)
    return box_downsample(coverage(x, y).astype(np.float64), factor)


def write_snap_dot(out):
    size = 64

    def disc(x, y):
        return np.hypot(x - 0.5, y - 0.5)

    r = supersampled(size, 4, lambda x, y: disc(x, y) <= 0.46)
    inner = supersampled(size, 4, lambda x, y: disc(x, y) <= 0.37)
    # White core (tinted by the marker colour) inside a dark rim so the dot reads on light and dark parts.
    grey = 0.18 + 0.82 * inner
    rgba = np.stack([grey, grey, grey, r], axis=-1)
    Image.fromarray(to_u8(rgba), 'RGBA').save(os.path.join(out, 'textures', 'snap_dot.png'), optimize=False)


def segment_distance(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
    return np.hypot(px - t * dx, py - t * dy)


def wires(segments, half_width):
    """Coverage of wires along the given tile-unit segments, repeated over the neighbouring tiles."""

    def coverage(x, y):
        d = np.full(x.shape, np.inf)
        for ox in (-1, 0, 1):
            for oy in (-1, 0, 1):
                for ax, ay, bx, by in segments:
                    d = np.minimum(d, segment_distance(x, y, ax + ox, ay + oy, bx + ox, by + oy))
        return d <= half_width

    return coverage


def write_wire_meshes(out):
    size = 256
    # Square: one opening per tile, the wires on its borders.
    square = [(0, 0, 1, 0), (0, 0, 0, 1)]
    # Diamond: wires on the lines joining the edge midpoints (chain-link).
    diamond = [(0.5, 0, 1, 0.5), (1, 0.5, 0.5, 1), (0.5, 1, 0, 0.5), (0, 0.5, 0.5, 0)]
    # Hexagonal netting: a honeycomb squeezed onto a square period (two openings per tile, one in the
    # middle and one split over the corners), elongated like twisted hex wire.
    def hex_edges(cx, cy):
        pts = [(cx, cy + 1 / 3), (cx + 0.5, cy + 1 / 6), (cx + 0.5, cy - 1 / 6), (cx, cy - 1 / 3), (cx - 0.5, cy - 1 / 6), (cx - 0.5, cy + 1 / 6)]
        return [(*pts[i], *pts[(i + 1) % 6]) for i in range(6)]

    hexa = hex_edges(0.5, 0.5) + hex_edges(0.0, 0.0)
    patterns = {'wire_mesh_square.png': (square, 0.025), 'wire_mesh_diamond.png': (diamond, 0.028), 'wire_mesh_hex.png': (hexa, 0.03)}
    for name, (segs, hw) in patterns.items():
        alpha = supersampled(size, 4, wires(segs, hw))
        metal = np.full_like(alpha, 0.86)
        rgba = np.stack([metal, metal, metal * 1.02, alpha], axis=-1)
        Image.fromarray(to_u8(rgba), 'RGBA').save(os.path.join(out, 'textures', name), optimize=False)


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    os.makedirs(os.path.join(out, 'textures'), exist_ok=True)
    write_pbr(out)
    write_bitmaps(out)
    write_snap_dot(out)
    write_wire_meshes(out)


if __name__ == '__main__':
    main()
