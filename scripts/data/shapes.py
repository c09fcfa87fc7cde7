"""Small solid-modelling kit for the built-in part models: convex primitives (centimetres, y up)
gathered into one vertex and polygon list. Every primitive's faces are turned to face away from its
own centre, so the winding is outward whatever the construction order."""
import math


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    length = math.sqrt(_dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length)


def _basis(d):
    d = _norm(d)
    helper = (1.0, 0.0, 0.0) if abs(d[0]) < 0.9 else (0.0, 1.0, 0.0)
    u = _norm(_cross(helper, d))
    v = _cross(d, u)
    return d, u, v


class Solid:
    def __init__(self):
        self.vertices = []
        self.faces = []

    def _add(self, points, faces):
        base = len(self.vertices)
        centre = tuple(sum(p[i] for p in points) / len(points) for i in range(3))
        self.vertices.extend(points)
        for face in faces:
            a, b, c = (points[face[0]], points[face[1]], points[face[2]])
            normal = _cross(_sub(b, a), _sub(c, a))
            mid = tuple(sum(points[k][i] for k in face) / len(face) for i in range(3))
            if _dot(normal, _sub(mid, centre)) < 0:
                face = [face[0]] + list(reversed(face[1:]))
            self.faces.append([base + k for k in face])
        return self

    def box(self, x0, y0, z0, x1, y1, z1):
        xs, ys, zs = (min(x0, x1), max(x0, x1)), (min(y0, y1), max(y0, y1)), (min(z0, z1), max(z0, z1))
        pts = [(xs[i], ys[j], zs[k]) for i in (0, 1) for j in (0, 1) for k in (0, 1)]
        idx = lambda i, j, k: i * 4 + j * 2 + k  # noqa: E731
        faces = [
            [idx(0, 0, 0), idx(0, 0, 1), idx(0, 1, 1), idx(0, 1, 0)],
            [idx(1, 0, 0), idx(1, 1, 0), idx(1, 1, 1), idx(1, 0, 1)],
            [idx(0, 0, 0), idx(1, 0, 0), idx(1, 0, 1), idx(0, 0, 1)],
            [idx(0, 1, 0), idx(0, 1, 1), idx(1, 1, 1), idx(1, 1, 0)],
            [idx(0, 0, 0), idx(0, 1, 0), idx(1, 1, 0), idx(1, 0, 0)],
            [idx(0, 0, 1), idx(1, 0, 1), idx(1, 1, 1), idx(0, 1, 1)],
        ]
        return self._add(pts, faces)

    def cbox(self, cx, cy, cz, sx, sy, sz):
        return self.box(cx - sx / 2, cy - sy / 2, cz - sz / 2, cx + sx / 2, cy + sy / 2, cz + sz / 2)

    def cylinder(self, p0, p1, r0, r1=None, segments=16, rz0=None, rz1=None):
        """A round (or elliptic, with rz) frustum from p0 to p1."""
        r1 = r0 if r1 is None else r1
        rz0 = r0 if rz0 is None else rz0
        rz1 = r1 if rz1 is None else rz1
        d, u, v = _basis(_sub(p1, p0))
        if abs(d[1]) > 0.9:
            # Along y keep the ellipse axes on x and z.
            u, v = (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)
        pts = []
        for p, ra, rb in ((p0, r0, rz0), (p1, r1, rz1)):
            for i in range(segments):
                t = 2 * math.pi * i / segments
                ca, sa = math.cos(t) * ra, math.sin(t) * rb
                pts.append(tuple(p[k] + u[k] * ca + v[k] * sa for k in range(3)))
        n = segments
        faces = [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
        faces.append(list(range(n)))
        faces.append(list(range(n, 2 * n)))
        return self._add(pts, faces)

    def ellipsoid(self, c, rx, ry, rz, rings=8, segments=16):
        pts = [(c[0], c[1] + ry, c[2])]
        for i in range(1, rings):
            phi = math.pi * i / rings
            for j in range(segments):
                t = 2 * math.pi * j / segments
                pts.append((c[0] + rx * math.sin(phi) * math.cos(t), c[1] + ry * math.cos(phi), c[2] + rz * math.sin(phi) * math.sin(t)))
        pts.append((c[0], c[1] - ry, c[2]))
        bottom = len(pts) - 1
        ring = lambda i, j: 1 + (i - 1) * segments + j % segments  # noqa: E731
        faces = [[0, ring(1, j + 1), ring(1, j)] for j in range(segments)]
        for i in range(1, rings - 1):
            faces += [[ring(i, j), ring(i, j + 1), ring(i + 1, j + 1), ring(i + 1, j)] for j in range(segments)]
        faces += [[bottom, ring(rings - 1, j), ring(rings - 1, j + 1)] for j in range(segments)]
        return self._add(pts, faces)

    def prism(self, profile, axis, start, end):
        """A convex outline in the plane across `axis` ('x', 'y' or 'z'), extruded from start to end.
        Outline points are the two other coordinates in order (y, z), (x, z) or (x, y)."""
        pts = []
        for w in (start, end):
            for a, b in profile:
                pts.append({'x': (w, a, b), 'y': (a, w, b), 'z': (a, b, w)}[axis])
        n = len(profile)
        faces = [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
        faces.append(list(range(n)))
        faces.append(list(range(n, 2 * n)))
        return self._add(pts, faces)

    def frustum_box(self, cx, cz, y0, y1, sx0, sz0, sx1, sz1):
        """A box whose footprint shrinks from (sx0, sz0) at y0 to (sx1, sz1) at y1."""
        pts = []
        for y, sx, sz in ((y0, sx0, sz0), (y1, sx1, sz1)):
            pts += [(cx - sx / 2, y, cz - sz / 2), (cx + sx / 2, y, cz - sz / 2), (cx + sx / 2, y, cz + sz / 2), (cx - sx / 2, y, cz + sz / 2)]
        faces = [[i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i] for i in range(4)] + [[0, 1, 2, 3], [4, 5, 6, 7]]
        return self._add(pts, faces)

    def bounds(self):
        lo = tuple(min(p[i] for p in self.vertices) for i in range(3))
        hi = tuple(max(p[i] for p in self.vertices) for i in range(3))
        return lo, hi
