#!/usr/bin/python3
"""Writes the 77 built-in part models (.dmesh texts) under assets/mesh/, one folder per category,
from real dimensions (centimetres, y up, each model centred on its own box). Secondary models
carry an Offset that places them against their main model.

Usage: scripts/data/meshes.py [OUTPUT_ROOT]   (default: the repository root)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Solid  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))

BRICK = (0.7176471, 0.3411765, 0.2392157)
CONCRETE = (0.6431373, 0.6352941, 0.6156863)
STEEL = (0.6627451, 0.6784314, 0.6980392)
BLACK_IRON = (0.2, 0.2078431, 0.2235294)
ZINC = (0.7843137, 0.7921569, 0.8)
RESIN = (0.1568627, 0.1568627, 0.1647059)
FIGURE = (0.8627451, 0.7843137, 0.6705882)

MAKER = 'Sakura-Kanagu LABRICO https://example.com/labrico'
IRON_MAKER = 'Sakura-Kanagu LABRICO-IRON https://example.com/labrico-iron'


class Model:
    def __init__(self, path, solid, weight, price, color, version='3.0', color_variants=(), specular=None, sub_parts=(), remarks=None, maker=None, per_set=None):
        self.path = path
        self.solid = solid
        self.weight = weight
        self.price = price
        self.color = color
        self.version = version
        self.color_variants = color_variants
        self.specular = specular
        self.sub_parts = list(sub_parts)
        self.remarks = remarks
        self.maker = maker
        self.per_set = per_set
        self.offset = None
        self.centred = False
        self.snaps = []


def num(x):
    text = ('%.4f' % x).rstrip('0').rstrip('.')
    return '0' if text in ('-0', '') else text


def colour_line(c, name=None):
    body = '%s %s %s 1' % tuple(('%.7f' % v).rstrip('0').rstrip('.') or '0' for v in c)
    return ('%s %s' % (name, body)) if name else body


def centre(model, assembly_frame=True):
    """Moves the vertices so the box centre is the origin; the old centre becomes the Offset (metres)."""
    lo, hi = model.solid.bounds()
    c = tuple((lo[i] + hi[i]) / 2 for i in range(3))
    model.solid.vertices = [(p[0] - c[0], p[1] - c[1], p[2] - c[2]) for p in model.solid.vertices]
    model.snaps = [(p[0] - c[0], p[1] - c[1], p[2] - c[2]) for p in model.snaps]
    model.centred = True
    if assembly_frame:
        model.offset = (c[0] / 100, c[1] / 100, c[2] / 100)
    return model


def render(model, bom):
    lo, hi = model.solid.bounds()
    corners = [(x, y, z) for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])]
    top = ((lo[0] + hi[0]) / 2, hi[1], (lo[2] + hi[2]) / 2)
    bottom = ((lo[0] + hi[0]) / 2, lo[1], (lo[2] + hi[2]) / 2)
    snaps = corners + [top, bottom] + model.snaps
    lines = []

    def block(name, content):
        lines.append(name + ' {')
        lines.extend('\t' + c for c in content)
        lines.append('}')

    block('Version', [model.version])
    block('Info', ['%s %s' % (num(model.weight), num(model.price))])
    block('Size', [' '.join(('%.6f' % ((hi[i] - lo[i]) / 100)).rstrip('0').rstrip('.') for i in range(3))])
    block('Color', [colour_line(model.color, model.color_variants[0][0]) if model.color_variants else colour_line(model.color)] + [colour_line(c, n) for n, c in model.color_variants[1:]])
    if model.specular is not None:
        block('Specular', [num(model.specular)])
    block('Vertex', ['%s %s %s' % (num(p[0]), num(p[1]), num(p[2])) for p in model.solid.vertices])
    block('Face', [' '.join(str(i) for i in f) for f in model.solid.faces])
    block('Snap', ['%s %s %s' % (num(p[0]), num(p[1]), num(p[2])) for p in snaps])
    block('AABB', ['%s %s %s' % (num(p[0]), num(p[1]), num(p[2])) for p in corners])
    if model.maker:
        block('Maker', [model.maker])
    if model.remarks:
        block('Remarks', model.remarks)
    if model.sub_parts:
        block('SubParts', model.sub_parts)
    if model.offset is not None:
        block('Offset', [' '.join(num(v) for v in model.offset)])
    if model.per_set is not None:
        block('NumPerSet', [str(model.per_set)])
    text = '\r\n'.join(lines) + '\r\n'
    return (b'\xef\xbb\xbf' if bom else b'') + text.encode('utf-8')


# ---------------------------------------------------------------- bricks, blocks, tiles


def brick(length, height, width, chamfer=0.0):
    s = Solid()
    if chamfer:
        c = chamfer
        profile = [(0, 0), (width, 0), (width, height - c), (width - c, height), (c, height), (0, height - c)]
        s.prism([(y, z) for z, y in profile], 'x', 0, length)
    else:
        s.box(0, 0, 0, length, height, width)
    return s


def hollow_block(length, height, thickness, cavities, shell=None, web=None, groove=0.0):
    """A concrete block: two face shells joined by end and inner webs, cavities open top and bottom."""
    s = Solid()
    shell = shell or max(2.5, thickness * 0.2)
    web = web or 2.5
    s.box(0, 0, 0, length, height, shell)
    s.box(0, 0, thickness - shell, length, height, thickness)
    gap = (length - web * (cavities + 1)) / cavities
    for i in range(cavities + 1):
        x = i * (web + gap)
        inner = 0 < i < cavities
        s.box(x, 0, shell, x + web, height - (groove if inner else 0), thickness - shell)
    return s


def footing_with_slot(base, height, slot_x, slot_z, depth, top=None):
    """A post footing: a concrete body with a rectangular socket for the post end."""
    s = Solid()
    top = top or base
    s.frustum_box(0, 0, 0, height - depth, base, base, top, top)
    wall_x = (top - slot_x) / 2
    wall_z = (top - slot_z) / 2
    y0, y1 = height - depth, height
    h = top / 2
    s.box(-h, y0, -h, -h + wall_x, y1, h)
    s.box(h - wall_x, y0, -h, h, y1, h)
    s.box(-h + wall_x, y0, -h, h - wall_x, y1, -h + wall_z)
    s.box(-h + wall_x, y0, h - wall_z, h - wall_x, y1, h)
    return s


def paddle_footing(height, base):
    s = Solid()
    s.frustum_box(0, 0, 0, height, base, base, base * 0.8, base * 0.8)
    # Steel paddle with its anchor stub, standing in the middle of the top.
    s.cbox(0, height + 6, 0, 6, 12, 0.45)
    s.cbox(0, height + 0.5, 0, 3, 1, 3)
    return s


def bricks():
    out = []
    specs = [
        ('Brick (Common)', 21, 6, 10, 2600, 85),
        ('Brick (Half)', 10.5, 6, 10, 1300, 60),
        ('Brick (Other)', 21, 6, 5, 1300, 60),
        ('Brick (Thin)', 21, 3, 10, 1300, 70),
    ]
    for name, l, h, w, g, p in specs:
        out.append(Model('Brick/%s.dmesh' % name, brick(l, h, w), g, p, BRICK, version='2.0'))
    out.append(Model('Brick/Paving Brick (Common).dmesh', brick(20, 6, 10, chamfer=0.5), 2400, 95, (0.6588235, 0.3254902, 0.2352941), version='2.0'))
    out.append(Model('Brick/Paving Brick (Half).dmesh', brick(10, 6, 10, chamfer=0.5), 1200, 60, (0.6588235, 0.3254902, 0.2352941), version='2.0'))
    return out


def concrete():
    out = []
    # Hollow blocks of the 390 x 190 face; weights of the lightweight class.
    for t, (common, half, thin) in {10: (8300, 4300, 4600), 12: (9800, 5000, 5300), 15: (11800, 6100, 6500)}.items():
        prefix = 'Concrete/Lightweight Block %dcm  ' % t
        out.append(Model(prefix + '(Common).dmesh', hollow_block(39, 19, t, 3), common, 160 + 20 * (t - 10), CONCRETE))
        out.append(Model(prefix + '(Half).dmesh', hollow_block(19, 19, t, 1), half, 130 + 15 * (t - 10), CONCRETE))
        out.append(Model(prefix + '(Thin).dmesh', hollow_block(39, 9, t, 3), thin, 150 + 15 * (t - 10), CONCRETE))
        if t == 10:
            # Bond-beam block: the inner webs are cut down for the horizontal bars.
            out.append(Model(prefix + '(Other).dmesh', hollow_block(39, 19, t, 3, groove=5), 8000, 190, CONCRETE))
    out.append(Model('Concrete/Base-Stone 2 x 4 Block 75.dmesh', footing_with_slot(15, 7.5, 4.0, 9.1, 4), 2600, 380, CONCRETE))
    out.append(Model('Concrete/Base-Stone 2 x 4 Block 90.dmesh', footing_with_slot(15, 9, 4.0, 9.1, 4), 3100, 420, CONCRETE))
    out.append(Model('Concrete/Base-Stone With Paddle 150.dmesh', paddle_footing(15, 15), 6500, 680, CONCRETE))
    out.append(Model('Concrete/Base-Stone With Paddle 240.dmesh', paddle_footing(24, 18), 13500, 980, CONCRETE))
    for h in (25, 45):
        s = footing_with_slot(18, h, 6.5, 6.5, h - 5)
        out.append(Model('Concrete/Fence Block 180 x %d0.dmesh' % h, s, 9000 if h == 25 else 17000, 880 if h == 25 else 1480, CONCRETE))
    return out


def tiles():
    variants = [('OffWhite', (0.9843137, 0.9803922, 0.9607843)), ('Beige', (0.8784314, 0.8196078, 0.7215686)), ('Grey', (0.6, 0.6, 0.6))]
    out = []
    for size, thick, g, p in ((10, 0.7, 160, 40), (5, 0.6, 35, 18)):
        s = Solid().box(0, 0, 0, size - 0.2, thick, size - 0.2)
        out.append(Model('Tile/Interior Tile %d Square.dmesh' % (size * 10), s, g, p, variants[0][1], color_variants=variants, specular=0.6))
    return out


# ---------------------------------------------------------------- hinges


def hinge(length_mm):
    """A butt hinge lying open: each leaf is one model; the main one carries the odd knuckles and the pin."""
    L = length_mm / 10
    leaf_w = L * 0.46 if length_mm < 40 else L * 0.42
    t = 0.08 if length_mm <= 32 else (0.1 if length_mm <= 51 else 0.13)
    r = t * 1.9 + 0.05
    knuckles = 5
    seg = L / knuckles
    main, sub = Solid(), Solid()
    main.box(-leaf_w, -t / 2, -L / 2, -r * 0.6, t / 2, L / 2)
    sub.box(r * 0.6, -t / 2, -L / 2, leaf_w, t / 2, L / 2)
    for k in range(knuckles):
        z0 = -L / 2 + k * seg + 0.01
        z1 = z0 + seg - 0.02
        (main if k % 2 == 0 else sub).cylinder((0, 0, z0), (0, 0, z1), r, segments=12)
    main.cylinder((0, 0, -L / 2 - 0.05), (0, 0, L / 2 + 0.05), r * 0.45, segments=8)
    weight = round(L * leaf_w * t * 2 * 7.9, 1)
    name = 'Hinge %dmm' % length_mm
    m = Model('Hinge/%s.dmesh' % name, main, weight * 0.55, 60 + length_mm * 2, STEEL, specular=0.8, sub_parts=[name + '-Sub'])
    s = Model('Hinge/SubParts/%s-Sub.dmesh' % name, sub, weight * 0.45, 0, STEEL, specular=0.8)
    return [centre(m), centre(s)]


# ---------------------------------------------------------------- shelf and pole hardware

POST_2X4 = (3.8, 8.9)
POST_1X4 = (1.9, 8.9)


def cap(post, wall, height, y0=0.0, up=True):
    """A sleeve over a post end: four walls and a plate closing the top (or the bottom)."""
    s = Solid()
    px, pz = post
    ox, oz = px + 2 * wall, pz + 2 * wall
    plate_y = (y0 + height - wall, y0 + height) if up else (y0, y0 + wall)
    s.box(-ox / 2, plate_y[0], -oz / 2, ox / 2, plate_y[1], oz / 2)
    s.box(-ox / 2, y0, -oz / 2, -px / 2, y0 + height, oz / 2)
    s.box(px / 2, y0, -oz / 2, ox / 2, y0 + height, oz / 2)
    s.box(-px / 2, y0, -oz / 2, px / 2, y0 + height, -pz / 2)
    s.box(-px / 2, y0, pz / 2, px / 2, y0 + height, oz / 2)
    return s


def adjuster(post, prefix, folder, colour, maker, bottom_name, iron=False, strong=False):
    """Top adjuster (a cap with a jack bolt and a pad against the ceiling) and its bottom cap on the floor,
    set 240 cm apart as on a floor-to-ceiling post."""
    wall = 0.25 if not iron else 0.3
    cap_h = 10 if not strong else 13
    ceiling = 240.0
    base = ceiling - cap_h - (3 if not strong else 4)
    top = cap(post, wall, cap_h, y0=base, up=True)
    top.cylinder((0, base + cap_h, 0), (0, ceiling - 0.8, 0), 0.6 if not strong else 0.8, segments=12)
    top.cylinder((0, ceiling - 0.8, 0), (0, ceiling, 0), 2.4 if not strong else 3.2, segments=20)
    bottom = cap(post, wall, 3 if not strong else 4, y0=0.6, up=False)
    bottom.cylinder((0, 0, 0), (0, 0.6, 0), 2.2 if not strong else 3.0, segments=20)
    main = Model('%s/%s.dmesh' % (folder, prefix), top, 180 if not iron else 320, 980 if not strong else 1580, colour, version='1.0', sub_parts=[bottom_name], maker=maker, remarks=['1セット 1組 (上下各1個)', 'One set: one top and one bottom piece'], per_set=1)
    sub = Model('%s/SubParts/%s.dmesh' % (folder, bottom_name), bottom, 60 if not iron else 120, 0, colour, version='1.0', maker=maker)
    return [centre(main), centre(sub)]


def shelf_holder(post, board_width, double=False, lumber=False):
    """A bracket sleeve round a 2x4 post with a ledge that carries a shelf board (or a 2x4) on one or both sides."""
    s = Solid()
    px, pz = post
    wall = 0.3
    h = 6.0 if not lumber else 9.5
    ox, oz = px + 2 * wall, pz + 2 * wall
    s.box(-ox / 2, 0, -oz / 2, -px / 2, h, oz / 2)
    s.box(px / 2, 0, -oz / 2, ox / 2, h, oz / 2)
    s.box(-px / 2, 0, -oz / 2, px / 2, h, -pz / 2)
    s.box(-px / 2, 0, pz / 2, px / 2, h, oz / 2)
    sides = (1, -1) if double else (1,)
    for side in sides:
        x0 = side * ox / 2
        x1 = side * (ox / 2 + board_width)
        s.box(x0, 0, -oz / 2, x1, wall, oz / 2)
        s.box(x1, 0, -oz / 2, x1 + side * wall, 2.5 if not lumber else 4.5, oz / 2)
    return s


def labrico():
    out = []
    colours = {'white': (0.9333333, 0.9294118, 0.9137255), 'brown': (0.4156863, 0.3058824, 0.2156863)}
    variants = [('OffWhite', colours['white']), ('Brown', colours['brown']), ('Black', (0.1568627, 0.1568627, 0.1568627))]

    def put(path, solid, g, p, per_set, remark):
        m = Model(path, solid, g, p, colours['white'], version='1.0', color_variants=variants, maker=MAKER, remarks=remark, per_set=per_set)
        out.append(centre(m, assembly_frame=False))

    pair = ['1セット 2個入り', 'One set holds 2 pieces']
    single = ['1セット 1個入り', 'One set holds 1 piece']
    for m in adjuster(POST_1X4, '1x4 Adjuster', 'LABRICO', colours['white'], MAKER, '1x4 Adjuster-Bottom'):
        m.color_variants = variants
        out.append(m)
    for m in adjuster(POST_2X4, '2x4 Adjuster', 'LABRICO', colours['white'], MAKER, '2x4 Adjuster-Bottom'):
        m.color_variants = variants
        out.append(m)
    for m in adjuster(POST_2X4, '2x4 Strong prop cap', 'LABRICO', colours['white'], MAKER, '2x4 Strong prop cap bottom', strong=True):
        m.color_variants = variants
        out.append(m)
    support = Solid()
    support.box(-1.25, 0, -4.75, 1.25, 0.3, 4.75)
    support.box(-1.25, 0.3, -4.75, -0.95, 6, 4.75)
    support.box(0.95, 0.3, -4.75, 1.25, 6, 4.75)
    put('LABRICO/1x4 Adjuster support.dmesh', support, 40, 420, 2, pair)
    put('LABRICO/1x4 Shelf holder.dmesh', shelf_holder(POST_2X4, 8.9), 70, 680, 2, pair)
    put('LABRICO/1x6 Shelf holder.dmesh', shelf_holder(POST_2X4, 14.0), 90, 780, 2, pair)
    put('LABRICO/1x8 Shelf holder.dmesh', shelf_holder(POST_2X4, 18.4), 110, 880, 2, pair)
    put('LABRICO/2x4 Shelf holder-single.dmesh', shelf_holder(POST_2X4, 3.8, lumber=True), 90, 780, 2, pair)
    put('LABRICO/2x4 Shelf holder-double.dmesh', shelf_holder(POST_2X4, 3.8, double=True, lumber=True), 150, 1180, 2, pair)
    joint = Solid()
    wall = 0.3
    ox, oz = POST_2X4[0] + 2 * wall, POST_2X4[1] + 2 * wall
    for (x0, x1, z0, z1) in ((-ox / 2, -POST_2X4[0] / 2, -oz / 2, oz / 2), (POST_2X4[0] / 2, ox / 2, -oz / 2, oz / 2), (-POST_2X4[0] / 2, POST_2X4[0] / 2, -oz / 2, -POST_2X4[1] / 2), (-POST_2X4[0] / 2, POST_2X4[0] / 2, POST_2X4[1] / 2, oz / 2)):
        joint.box(x0, 0, z0, x1, 20, z1)
    joint.box(-POST_2X4[0] / 2, 9.85, -POST_2X4[1] / 2, POST_2X4[0] / 2, 10.15, POST_2X4[1] / 2)
    put('LABRICO/2x4 Joint Set.dmesh', joint, 160, 1080, 1, ['1セット 1個入り (ビス付き)', 'One set holds 1 piece with screws'])
    holder = Solid()
    holder.box(0, 0, -1.5, 0.3, 6, 1.5)
    holder.box(0.3, 0, -1.5, 4, 0.3, 1.5)
    holder.prism([(0.3, 0.3), (3.5, 0.3), (0.3, 3.5)], 'z', -0.15, 0.15)
    put('LABRICO/Shelf holder.dmesh', holder, 20, 380, 4, ['1セット 4個入り', 'One set holds 4 pieces'])
    tv = Solid()
    tv.box(-10, 0, 0, 10, 30, 0.3)
    for x in (-7, 7):
        tv.box(x - 1, 4, 0.3, x + 1, 7, 5)
        tv.box(x - 1, 22, 0.3, x + 1, 25, 5)
    tv.box(-10, 13, 0.3, 10, 16, 1.0)
    put('LABRICO/TV hanger.dmesh', tv, 1400, 5980, 1, single)
    return out


def labrico_iron():
    out = []
    remark_pair = ['1セット 2個入り', 'One set holds 2 pieces']
    for m in adjuster(POST_1X4, '1x4 Adjuster Iron', 'LABRICO-IRON', BLACK_IRON, IRON_MAKER, '1x4 Adjuster-Bottom', iron=True):
        out.append(m)
    for m in adjuster(POST_2X4, '2x4 Adjuster Iron', 'LABRICO-IRON', BLACK_IRON, IRON_MAKER, '2x4 Adjuster-Bottom', iron=True):
        out.append(m)

    def put(path, solid, g, p, remark, per_set):
        out.append(centre(Model(path, solid, g, p, BLACK_IRON, version='1.0', maker=IRON_MAKER, remarks=remark, per_set=per_set), assembly_frame=False))

    joint = Solid()
    joint.box(-4.45, 0, 0, 4.45, 20, 0.32)
    put('LABRICO-IRON/Joint.dmesh', joint, 420, 1280, ['1セット 2枚入り (ビス付き)', 'One set holds 2 plates with screws'], 2)
    shelf = Solid()
    shelf.box(-0.3, 0, -1.5, 0, 20, 1.5)
    shelf.box(0, 19.7, -1.5, 20, 20, 1.5)
    shelf.cylinder((0, 2, 0), (17.5, 19.7, 0), 0.5, segments=10)
    put('LABRICO-IRON/Shelf Support.dmesh', shelf, 650, 1680, remark_pair, 2)
    # Hanging rods between two posts: the right bracket with the rod is the main model, the left
    # bracket its secondary model at the far end of the rod.
    for name, length in (('Rod S', 45.0), ('Rod M', 60.0), ('Rod L', 90.0)):
        right, left = Solid(), Solid()
        for s, x in ((right, length / 2), (left, -length / 2)):
            sign = 1 if x > 0 else -1
            s.box(x, -4, -1.5, x + sign * 0.3, 4, 1.5)
            s.cylinder((x, 0, 0), (x, 0, 5), 1.1, segments=16)
        right.cylinder((-length / 2, 0, 4.2), (length / 2, 0, 4.2), 0.8, segments=16)
        main = Model('LABRICO-IRON/%s.dmesh' % name, right, 380 + length * 12, 1980 + int(length) * 10, BLACK_IRON, version='1.0', maker=IRON_MAKER, sub_parts=['%s-Left' % name], remarks=['1セット ロッド1本と受け左右各1個', 'One set: one rod with a left and a right bracket'], per_set=1)
        sub = Model('LABRICO-IRON/SubParts/%s-Left.dmesh' % name, left, 120, 0, BLACK_IRON, version='1.0', maker=IRON_MAKER)
        out += [centre(main), centre(sub)]
    return out


# ---------------------------------------------------------------- metal fittings


def castor(wheel_mm, capacity_kg):
    d = wheel_mm / 10
    w = d * 0.45
    plate = d * 1.25
    s = Solid()
    top = d + d * 0.45
    s.cbox(0, top - 0.1, 0, plate, 0.2, plate)
    s.cylinder((0, top - 0.2, 0), (0, top - 0.2 - d * 0.12, 0), plate * 0.36, segments=20)
    fork_top = top - 0.2 - d * 0.12
    axle_x = d * 0.22
    for side in (-1, 1):
        z = side * (w / 2 + 0.12)
        s.box(-d * 0.3, d * 0.5 - 0.3, z - 0.06, d * 0.34, fork_top, z + 0.06)
    s.box(-d * 0.3, fork_top - 0.2, -w / 2 - 0.18, d * 0.34, fork_top, w / 2 + 0.18)
    s.cylinder((axle_x, d / 2, -w / 2 - 0.2), (axle_x, d / 2, w / 2 + 0.2), 0.25, segments=8)
    s.cylinder((axle_x, d / 2, -w / 2), (axle_x, d / 2, w / 2), d / 2, segments=24)
    name = 'Castor-%dmm (Capacity %dkg)' % (wheel_mm, capacity_kg)
    return Model('Metallic Material/%s.dmesh' % name, s, 18 + wheel_mm * 1.1, 120 + wheel_mm * 4, ZINC, specular=0.7)


def metal_fittings():
    out = [castor(30, 5), castor(40, 10), castor(50, 15)]
    knob = Solid()
    knob.cylinder((0, 0, 0), (0, 0.4, 0), 1.1, segments=20)
    knob.cylinder((0, 0.4, 0), (0, 1.4, 0), 0.8, 1.1, segments=20)
    knob.ellipsoid((0, 1.9, 0), 1.5, 0.9, 1.5, rings=8, segments=20)
    out.append(Model('Metallic Material/Ceramics Konb.dmesh', knob, 28, 380, (0.9568627, 0.9490196, 0.9254902), specular=0.9))
    for name, pitch, length in (('Handle (Large)', 12.8, 15.0), ('Handle (Small)', 9.6, 11.4)):
        h = Solid()
        for x in (-pitch / 2, pitch / 2):
            h.cylinder((x, 0, 0), (x, 2.8, 0), 0.55, segments=12)
        h.cylinder((-length / 2, 3.2, 0), (length / 2, 3.2, 0), 0.6, segments=12)
        h.box(-length / 2, 2.6, -0.6, length / 2, 3.2, 0.6)
        out.append(Model('Metallic Material/%s.dmesh' % name, h, 60 if 'Large' in name else 42, 480 if 'Large' in name else 360, (0.5882353, 0.6039216, 0.6235294), specular=0.9))
    return out


# ---------------------------------------------------------------- figures


def figure(height, sitting):
    """A plain jointed figure: head, trunk, arms and legs from ellipsoids and frustums."""
    H = height
    head_ratio = 0.13 if H >= 160 else (0.155 if H >= 120 else 0.19)
    head = H * head_ratio
    s = Solid()
    hip_y = H * (0.52 if H >= 160 else 0.49 if H >= 120 else 0.45)
    shoulder_y = H - head - H * 0.025
    half_shoulder = H * (0.118 if H >= 160 else 0.125)
    depth = H * 0.065
    knee_drop = (hip_y - H * 0.045) / 2
    # Seated, the thighs are level at knee height and the shins reach down to the floor.
    y_hip = hip_y if not sitting else (hip_y - H * 0.045) / 2 + H * 0.045 + H * 0.02
    offset = y_hip - hip_y
    y_sh = shoulder_y + offset
    top = H + offset
    # Head and neck.
    s.ellipsoid((0, top - head / 2, 0), head * 0.4, head / 2, head * 0.45, rings=8, segments=14)
    s.cylinder((0, y_sh - H * 0.01, 0), (0, top - head * 0.85, 0), H * 0.03, segments=10)
    # Trunk: chest and pelvis.
    s.cylinder((0, y_hip + H * 0.08, 0), (0, y_sh, 0), half_shoulder * 0.72, half_shoulder * 0.95, segments=14, rz0=depth * 0.9, rz1=depth)
    s.cylinder((0, y_hip - H * 0.03, 0), (0, y_hip + H * 0.08, 0), half_shoulder * 0.8, half_shoulder * 0.72, segments=14, rz0=depth * 1.05, rz1=depth * 0.9)
    leg_x = half_shoulder * 0.42
    thigh_r = H * 0.045
    shin_r = H * 0.032
    shin = knee_drop
    thigh = knee_drop
    for side in (-1, 1):
        x = side * leg_x
        if sitting:
            knee = (x, y_hip, thigh + depth * 0.3)
            s.cylinder((x, y_hip, 0), knee, thigh_r, shin_r * 1.15, segments=10)
            ankle = (x, H * 0.045, knee[2])
            s.cylinder(knee, ankle, shin_r * 1.1, shin_r * 0.7, segments=10)
            s.box(x - H * 0.028, 0, knee[2] - H * 0.03, x + H * 0.028, H * 0.045, knee[2] + H * 0.12)
        else:
            knee = (x, y_hip - thigh, 0)
            s.cylinder((x, y_hip, 0), knee, thigh_r, shin_r * 1.15, segments=10)
            ankle = (x, H * 0.045, 0)
            s.cylinder(knee, ankle, shin_r * 1.1, shin_r * 0.7, segments=10)
            s.box(x - H * 0.028, 0, -H * 0.03, x + H * 0.028, H * 0.045, H * 0.12)
        # Arms hang beside the trunk (standing) or rest on the thighs (sitting).
        sh = (side * (half_shoulder * 0.98), y_sh - H * 0.025, 0)
        if sitting:
            elbow = (side * (half_shoulder * 1.02), y_sh - H * 0.19, depth * 0.3)
            wrist = (side * (half_shoulder * 0.8), y_hip + H * 0.05, depth + H * 0.14)
        else:
            elbow = (side * (half_shoulder * 1.08), y_sh - H * 0.19, 0)
            wrist = (side * (half_shoulder * 1.12), y_sh - H * 0.35, H * 0.01)
        s.cylinder(sh, elbow, H * 0.026, H * 0.022, segments=10)
        s.cylinder(elbow, wrist, H * 0.021, H * 0.017, segments=10)
        s.ellipsoid((wrist[0], wrist[1] - H * 0.035, wrist[2]), H * 0.014, H * 0.04, H * 0.024, rings=6, segments=10)
    return s


def figures():
    out = []
    for name, h, g in (('Adult', 170, 62000), ('Child', 130, 27000), ('Baby', 100, 16000)):
        out.append(Model('Doll Model/%s %dcm.dmesh' % (name, h), figure(h, False), g, 0, FIGURE))
        out.append(Model('Doll Model/Sitting %s %dcm.dmesh' % (name, h), figure(h, True), g, 0, FIGURE))
    return out


# ---------------------------------------------------------------- cars


def car(length, width, height, wheel_r, belt, cabin):
    """Body, glasshouse and four wheels; `cabin` gives the glasshouse outline along the length (x, y) pairs."""
    s = Solid()
    clearance = wheel_r * 0.6
    L2 = length / 2
    nose = min(25.0, length * 0.06)
    body = [(-L2, clearance), (L2, clearance), (L2, belt - nose * 0.6), (L2 - nose, belt), (-L2 + nose * 0.4, belt), (-L2, belt - nose * 0.4)]
    s.prism(body, 'z', -width / 2, width / 2)
    s.prism(cabin, 'z', -width * 0.44, width * 0.44)
    wb = length * 0.6
    tyre = width * 0.12
    for x in (-wb / 2, wb / 2):
        for side in (-1, 1):
            z0 = side * (width / 2 - tyre)
            z1 = side * (width / 2 - 0.5)
            s.cylinder((x, wheel_r, z0), (x, wheel_r, z1), wheel_r, segments=20)
    return s


def cars():
    out = []
    specs = [
        ('Light Vehicle', 339.5, 147.5, 170.0, 28.0, 95.0, lambda L2, H: [(-L2 + 5, 95), (L2 - 70, 95), (L2 - 110, H), (-L2 + 12, H)], 900000, 1500000, (0.9137255, 0.9137255, 0.8941176)),
        ('Compact Car', 399.0, 169.5, 152.5, 30.0, 88.0, lambda L2, H: [(-L2 + 10, 88), (L2 - 110, 88), (L2 - 175, H), (-L2 + 45, H)], 1050000, 1900000, (0.1960784, 0.3607843, 0.6352941)),
        ('Sedan', 469.0, 180.0, 145.0, 32.0, 85.0, lambda L2, H: [(-L2 + 95, 85), (L2 - 130, 85), (L2 - 210, H), (-L2 + 160, H)], 1450000, 3200000, (0.2, 0.2, 0.2196078)),
        ('Minivan', 469.5, 169.5, 185.0, 31.0, 95.0, lambda L2, H: [(-L2 + 8, 95), (L2 - 90, 95), (L2 - 150, H), (-L2 + 20, H)], 1600000, 3000000, (0.7490196, 0.7647059, 0.7803922)),
    ]
    for name, L, W, H, r, belt, cabin, g, p, colour in specs:
        out.append(Model('Car Model/%s.dmesh' % name, car(L, W, H, r, belt, cabin(L / 2, H)), g, p, colour, specular=0.8))
    return out


# ---------------------------------------------------------------- output


def all_models():
    models = bricks() + concrete() + tiles() + figures() + cars() + metal_fittings()
    for mm in (25, 32, 38, 51, 64):
        models += hinge(mm)
    models += labrico() + labrico_iron()
    for m in models:
        if not m.centred:
            centre(m, assembly_frame=False)
    return models


# Folders whose files start with a byte order mark (as the older tools that wrote them did).
BOM_FOLDERS = ('Brick/', 'Concrete/', 'Tile/', 'Metallic Material/', 'Car Model/')
BOM_FILES = ('Doll Model/Adult 170cm.dmesh', 'Doll Model/Child 130cm.dmesh', 'Doll Model/Baby 100cm.dmesh')


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    base = os.path.join(out, 'assets', 'mesh')
    for m in all_models():
        bom = m.path.startswith(BOM_FOLDERS) or m.path in BOM_FILES
        path = os.path.join(base, m.path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as fh:
            fh.write(render(m, bom))


if __name__ == '__main__':
    main()
