#!/usr/bin/python3
"""Writes the product's pictures: the page icon (SVG), the two logo variants and the host's icons.
The mark is a cube built from three boards; drawn from the same numbers in SVG and in pixels.

Usage: scripts/data/images.py [OUTPUT_ROOT]   (default: the repository root)
"""
import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
FONT_DIR = '/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF'

BACKGROUND = '#1f3a5a'
TOP = '#f3cf94'
LEFT = '#dc9a52'
RIGHT = '#a9672e'
SEAM = '#7a4519'
GRAIN = '#9a5a22'
ACCENT_DARK = '#c2620c'
ACCENT_LIGHT = '#f59e0b'
INK_DARK = '#1f2937'
INK_LIGHT = '#f5f5f4'
SQ3 = 0.8660254037844386


def cube_faces(cx, cy, s):
    """The three visible faces of an isometric cube of edge s centred on (cx, cy)."""
    top = [(cx, cy - s), (cx + SQ3 * s, cy - s / 2), (cx, cy), (cx - SQ3 * s, cy - s / 2)]
    left = [(cx - SQ3 * s, cy - s / 2), (cx, cy), (cx, cy + s), (cx - SQ3 * s, cy + s / 2)]
    right = [(cx, cy), (cx + SQ3 * s, cy - s / 2), (cx + SQ3 * s, cy + s / 2), (cx, cy + s)]
    return top, left, right


def cube_seams(cx, cy, s):
    """Board joints: the top face is three boards, the sides show their end grain as two joints each."""
    lines = []
    for k in (1 / 3, 2 / 3):
        # Top: joints parallel to the left-back edge.
        a = (cx - SQ3 * s + SQ3 * s * k, cy - s / 2 + s / 2 * k)
        b = (cx + SQ3 * s * k, cy - s + s / 2 * k)
        lines.append((a, b))
        # Left side: joints running down, dividing the three board ends.
        c = (cx - SQ3 * s + SQ3 * s * k, cy - s / 2 + s / 2 * k)
        lines.append((c, (c[0], c[1] + s)))
    return lines


def grain_lines(cx, cy, s):
    """Growth rings on the boards' end grain (left face) and a few grain lines along them (top face),
    as polylines in picture coordinates."""
    import math

    def left(a, b):
        return (cx - SQ3 * s + SQ3 * s * a, cy - s / 2 + s / 2 * a + s * b)

    def top(a, b):
        # a runs along the boards (towards the back), b across them.
        return (cx - SQ3 * s + SQ3 * s * b + SQ3 * s * a, cy - s / 2 + s / 2 * b - s / 2 * a)

    lines = []
    for k in range(3):
        a0, a1 = k / 3, (k + 1) / 3
        pith = (a0 + 1 / 6 + (k - 1) * 0.03, 1.08 + 0.1 * k)
        for r in (0.28, 0.5, 0.72, 0.94):
            pts = []
            for i in range(61):
                t = math.pi * (0.5 + (i / 60 - 0.5) * 1.4)
                a = pith[0] + r * 0.5 * math.cos(t)
                b = pith[1] - r * math.sin(t)
                if a0 + 0.02 <= a <= a1 - 0.02 and 0.03 <= b <= 0.97:
                    pts.append(left(a, b))
                elif len(pts) > 1:
                    lines.append(pts)
                    pts = []
                else:
                    pts = []
            if len(pts) > 1:
                lines.append(pts)
        for j, off in enumerate((0.35, 0.62)):
            b = a0 + (a1 - a0) * off
            pts = [top(0.06 + 0.88 * i / 20, b + 0.012 * math.sin(i / 20 * math.pi * (2 + j + k))) for i in range(21)]
            lines.append(pts)
    return lines


def mark_svg(size=512):
    s = size * 0.3
    cx, cy = size / 2, size / 2
    top, left, right = cube_faces(cx, cy, s)

    def poly(points, fill):
        return '<polygon points="%s" fill="%s"/>' % (' '.join('%.2f,%.2f' % p for p in points), fill)

    seams = ''.join(
        '<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%.2f" stroke-linecap="round"/>' % (a[0], a[1], b[0], b[1], SEAM, size * 0.012)
        for a, b in cube_seams(cx, cy, s)
    )
    grain = ''.join(
        '<polyline points="%s" fill="none" stroke="%s" stroke-width="%.2f" stroke-linecap="round" opacity="0.55"/>' % (' '.join('%.2f,%.2f' % p for p in pts), GRAIN, size * 0.006)
        for pts in grain_lines(cx, cy, s)
    )
    radius = size * 0.18
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (size, size, size, size)
        + '<rect width="%d" height="%d" rx="%.2f" fill="%s"/>' % (size, size, radius, BACKGROUND)
        + poly(top, TOP)
        + poly(left, LEFT)
        + poly(right, RIGHT)
        + grain
        + seams
        + '</svg>\n'
    )


def draw_mark(draw, cx, cy, s, scale):
    top, left, right = cube_faces(cx, cy, s)
    draw.polygon(top, fill=TOP)
    draw.polygon(left, fill=LEFT)
    draw.polygon(right, fill=RIGHT)
    thin = max(1, int(round(s * 0.02 * scale)))
    for pts in grain_lines(cx, cy, s):
        draw.line(pts, fill=GRAIN, width=thin, joint='curve')
    width = max(1, int(round(s * 0.04 * scale)))
    for a, b in cube_seams(cx, cy, s):
        draw.line([a, b], fill=SEAM, width=width)


def icon_image(size):
    """The app icon in pixels, drawn four times larger and reduced for smooth edges."""
    big = size * 4
    img = Image.new('RGBA', (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, big - 1, big - 1], radius=big * 0.18, fill=BACKGROUND)
    draw_mark(draw, big / 2, big / 2, big * 0.3, 1.0)
    return img.reduce(4)


def logo(ink, accent, width=1500, height=308):
    f = 2
    img = Image.new('RGBA', (width * f, height * f), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    s = height * f * 0.42
    draw_mark(draw, s * SQ3 + height * f * 0.08, height * f / 2, s, 1.0)
    x = int(2 * s * SQ3 + height * f * 0.24)
    baseline = int(height * f * 0.8)
    gap = height * f * 0.12
    # The largest lettering that still fits the picture's width.
    size = int(height * f * 0.62)
    while True:
        word = ImageFont.truetype(os.path.join(FONT_DIR, 'Roboto-Bold.ttf'), size)
        tag = ImageFont.truetype(os.path.join(FONT_DIR, 'Roboto-Black.ttf'), size)
        end = x + draw.textlength('Brenvo', font=word) + gap + draw.textlength('V4', font=tag)
        if end <= width * f - height * f * 0.06 and size < height * f * 0.8:
            size += 4
            continue
        size -= 4
        word = ImageFont.truetype(os.path.join(FONT_DIR, 'Roboto-Bold.ttf'), size)
        tag = ImageFont.truetype(os.path.join(FONT_DIR, 'Roboto-Black.ttf'), size)
        break
    draw.text((x, baseline), 'Brenvo', font=word, fill=ink, anchor='ls')
    x2 = x + draw.textlength('Brenvo', font=word) + gap
    draw.text((x2, baseline), 'V4', font=tag, fill=accent, anchor='ls')
    return img.reduce(f)


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, 'PNG', optimize=False)
    return buf.getvalue()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as fh:
        fh.write(data)


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    public = os.path.join(out, 'icons', 'public')
    svg = mark_svg().encode('utf-8')
    write(os.path.join(public, 'favicon.svg'), svg)
    write(os.path.join(public, 'app-icon.svg'), svg)
    write(os.path.join(public, 'v4-main-logo-w.png'), png_bytes(logo(INK_DARK, ACCENT_DARK)))
    write(os.path.join(public, 'v4-main-logo-b.png'), png_bytes(logo(INK_LIGHT, ACCENT_LIGHT)))

    icons = os.path.join(out, 'icons')
    write(os.path.join(icons, '32x32.png'), png_bytes(icon_image(32)))
    write(os.path.join(icons, '128x128.png'), png_bytes(icon_image(128)))
    write(os.path.join(icons, '128x128@2x.png'), png_bytes(icon_image(256)))
    big = icon_image(1024)
    buf = io.BytesIO()
    big.save(buf, 'ICNS')
    write(os.path.join(icons, 'icon.icns'), buf.getvalue())
    buf = io.BytesIO()
    big.save(buf, 'ICO', sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (128, 128), (256, 256)])
    write(os.path.join(icons, 'icon.ico'), buf.getvalue())
    # The window icon the host builds in: 32 x 32 straight RGBA, 4,096 bytes.
    write(os.path.join(icons, '32x32.rgba'), icon_image(32).tobytes())


if __name__ == '__main__':
    main()
