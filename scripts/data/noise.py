"""Seamless procedural noise on numpy grids (float64 throughout so results are reproducible)."""
import numpy as np


def rng(seed):
    return np.random.Generator(np.random.PCG64(seed))


def _fade(t):
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0)


def value_noise(width, height, cells_x, cells_y, gen):
    """Value noise in 0..1 that wraps at the image edges: cells_x by cells_y lattice cells."""
    lattice = gen.random((cells_y, cells_x))
    fx = np.arange(width, dtype=np.float64) * cells_x / width
    fy = np.arange(height, dtype=np.float64) * cells_y / height
    x0 = np.floor(fx).astype(np.int64)
    y0 = np.floor(fy).astype(np.int64)
    tx = _fade(fx - x0)[None, :]
    ty = _fade(fy - y0)[:, None]
    x1 = (x0 + 1) % cells_x
    y1 = (y0 + 1) % cells_y
    x0 %= cells_x
    y0 %= cells_y
    a = lattice[y0][:, x0]
    b = lattice[y0][:, x1]
    c = lattice[y1][:, x0]
    d = lattice[y1][:, x1]
    top = a + (b - a) * tx
    bottom = c + (d - c) * tx
    return top + (bottom - top) * ty


def fbm(width, height, cells_x, cells_y, gen, octaves=5, gain=0.5):
    """Fractal sum of wrapping value noise, centred on 0 (roughly -1..1)."""
    total = np.zeros((height, width))
    amp = 1.0
    norm = 0.0
    cx, cy = cells_x, cells_y
    for _ in range(octaves):
        total += amp * (value_noise(width, height, cx, cy, gen) * 2.0 - 1.0)
        norm += amp
        amp *= gain
        cx = min(cx * 2, width)
        cy = min(cy * 2, height)
    return total / norm


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def wrap_delta(a, b, period):
    """Shortest signed distance from b to a on a circle of the given period."""
    d = a - b
    return d - period * np.round(d / period)


def normal_map(height, strength):
    """Tangent-space normal map (OpenGL convention: green points up the image) from a wrapping height field."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * strength
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * strength
    # Rows grow downwards while v grows upwards, so the row slope enters with a plus sign.
    nx, ny, nz = -dx, dy, np.ones_like(height)
    length = np.sqrt(nx * nx + ny * ny + nz * nz)
    rgb = np.stack([nx / length, ny / length, nz / length], axis=-1)
    return to_u8(rgb * 0.5 + 0.5)


def to_u8(x):
    return np.clip(np.round(np.asarray(x) * 255.0), 0, 255).astype(np.uint8)


def lerp_color(c0, c1, t):
    c0 = np.asarray(c0, dtype=np.float64) / 255.0
    c1 = np.asarray(c1, dtype=np.float64) / 255.0
    t = np.asarray(t)[..., None]
    return c0 + (c1 - c0) * t


def box_downsample(img, factor):
    h, w = img.shape[:2]
    shape = (h // factor, factor, w // factor, factor) + img.shape[2:]
    return img.reshape(shape).mean(axis=(1, 3))
