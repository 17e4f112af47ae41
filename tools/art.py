#!/usr/bin/env python3
"""The room's pictures: previews for whoever draws, and the build's renderer.

Previews (written to /tmp/escape-art unless -o says otherwise):

    tools/art.py stage 20              stage 020 as the player sees it, hotspots outlined
    tools/art.py stage 20 --clean      the same without outlines
    tools/art.py place study           every stage of a place side by side, outlined
    tools/art.py item ITEM3_2          an item close-up (outlined)
    tools/art.py icon 3_1              an inventory icon
    tools/art.py items                 every item view and icon side by side
    tools/art.py scene title           a scene background (content/art/scenes/title.svg)
    tools/art.py check                 every view's drawing, groups and hotspots; exit 1 on a fault

The build calls `tools/art.py render KIND NAME OUT` for one picture and `tools/art.py table OUT`
for the room's view table (see content/art/README.md for the view data and its conventions).
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
import tomllib
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ART = ROOT / "content" / "art"
ROOM_ART = ART / "room"
ITEM_ART = ART / "items"
SCENE_ART = ART / "scenes"
MODEL = ROOT / "content" / "room1"

VIEW_PX = (1080, 1380)      # a view's pixels at the drawings' scale (4 drawing units a pixel)
VIEW_STAGE = (972, 1242)    # the room window on the canvas
DRAWING = (4320, 5520)      # a wall drawing's viewBox
ICON_PX = 132               # an inventory icon
SVG_NS = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}href"


class ArtError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# View data


def read_toml(path):
    try:
        with open(path, "rb") as f:
            return tomllib.load(f)
    except tomllib.TOMLDecodeError as e:
        name = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        raise ArtError(f"{name}: {e}") from None


def view_height(width):
    return width * VIEW_PX[1] / VIEW_PX[0]


class Views:
    """Every view of the art folder: stages by number, item views and icons by name, overlays."""

    def __init__(self):
        self.stages = {}    # n -> dict(drawing, view, show, hide, hotspots, place, file)
        self.overlays = {}  # object name -> dict(group, patch, show, hide, also, file): what it is drawn from
        self.items = {}     # ITEMk_v -> dict
        self.icons = {}     # "k_f" -> dict
        for path in sorted(ROOM_ART.glob("*.toml")) if ROOM_ART.is_dir() else []:
            data = read_toml(path)
            place = path.stem
            for key, st in data.get("stage", {}).items():
                n = int(key)
                if n in self.stages:
                    raise ArtError(f"{path.name}: stage {n} is in {self.stages[n]['file']} too")
                self.stages[n] = dict(st, place=place, file=path.name)
            self._read_overlays(data, path.name)
        items = ITEM_ART / "items.toml"
        if items.exists():
            data = read_toml(items)
            for name, v in data.get("view", {}).items():
                self.items[name] = dict(v, file="items.toml")
            for name, v in data.get("icon", {}).items():
                self.icons[name] = dict(v, file="items.toml")
            self._read_overlays(data, "items.toml")

    def _read_overlays(self, data, file):
        for name, group in data.get("overlay", {}).items():
            # A name = "group" draws that group alone; { group = "...", with = [...] } draws it
            # alone with those groups (state groups too), in one picture. Any other table is a
            # patch of the view itself over the group's box: { group = "...", gone = true }
            # without the group (the place once the thing is taken), with show and hide the view
            # with those groups shown and hidden (a lid opened over what it covered).
            if name in self.overlays:
                raise ArtError(f"{file}: overlay {name} is in {self.overlays[name]['file']} too")
            if isinstance(group, dict):
                lists = all(isinstance(group.get(k, []), list) for k in ("show", "hide", "with"))
                keys = {"group", "with"} if "with" in group else {"group", "gone", "show", "hide"}
                if set(group) - keys or not isinstance(group.get("group"), str) or not lists:
                    raise ArtError(f"{file}: overlay {name} is a group, {{ group = ..., with = [...] }} "
                                   "or { group = ..., gone = true, show = [...], hide = [...] }")
                hide = list(group.get("hide", [])) + ([group["group"]] if group.get("gone") else [])
                self.overlays[name] = dict(group=group["group"], patch="with" not in group,
                                           show=list(group.get("show", [])), hide=hide,
                                           also=list(group.get("with", [])), file=file)
            else:
                self.overlays[name] = dict(group=group, patch=False, show=[], hide=[], also=[], file=file)

    def at(self, place):
        """The view an overlay lies on: a stage by number or an item close-up by name."""
        return self.items.get(place) if isinstance(place, str) else self.stages.get(place)

    def stage_of(self, n):
        if n not in self.stages:
            raise ArtError(f"stage {n:03d} has no view in content/art/room/*.toml")
        return self.stages[n]


def drawing_path(v):
    folder = ITEM_ART if v.get("file") == "items.toml" else ROOM_ART
    return folder / f"{v['drawing']}.svg"


def view_rect(v, square=False):
    """(x, y, w, h) in drawing units."""
    view = v.get("view")
    if view is None:
        return (0.0, 0.0, float(DRAWING[0]), float(DRAWING[1]))
    if len(view) != 3:
        raise ArtError(f"{v['file']}: view must be [x, y, width]")
    x, y, w = (float(a) for a in view)
    return (x, y, w, w if square else view_height(w))


# ---------------------------------------------------------------------------------------------
# Geometry: the bounding box of a group, read from its shapes, through translate (and any other
# affine) transforms. Curves count with their control points, which contain them.


def parse_transform(text):
    m = [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]  # a b c d e f
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(a) for a in re.split(r"[\s,]+", args.strip()) if a]
        if name == "translate":
            t = [1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0]
        elif name == "scale":
            t = [v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0]
        elif name == "matrix":
            t = v
        elif name == "rotate":
            a = math.radians(v[0])
            cx, cy = (v[1], v[2]) if len(v) > 2 else (0, 0)
            c, s = math.cos(a), math.sin(a)
            t = [c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy]
        else:
            continue
        m = compose(m, t)
    return m


def compose(m, t):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = t
    return [a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f]


def apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])


def arc_points(x1, y1, rx, ry, phi, large, sweep, x2, y2, steps=16):
    """Points along an elliptical arc from (x1, y1) to (x2, y2), as SVG draws it: the centre found
    from the end points, the flags and the radii (enlarged where they cannot span the ends), then
    points a little outside the arc so that their hull holds it."""
    if rx == 0 or ry == 0 or (x1, y1) == (x2, y2):
        return [(x2, y2)]
    c, s_ = math.cos(math.radians(phi)), math.sin(math.radians(phi))
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    xp, yp = c * dx + s_ * dy, -s_ * dx + c * dy
    grow = (xp / rx) ** 2 + (yp / ry) ** 2
    if grow > 1:
        rx, ry = rx * math.sqrt(grow), ry * math.sqrt(grow)
    num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp
    den = rx * rx * yp * yp + ry * ry * xp * xp
    k = math.sqrt(max(0.0, num / den)) * (-1 if large == sweep else 1)
    cxp, cyp = k * rx * yp / ry, -k * ry * xp / rx
    cx, cy = c * cxp - s_ * cyp + (x1 + x2) / 2, s_ * cxp + c * cyp + (y1 + y2) / 2
    angle = lambda ux, uy: math.atan2(uy, ux)
    t1 = angle((xp - cxp) / rx, (yp - cyp) / ry)
    dt = angle((-xp - cxp) / rx, (-yp - cyp) / ry) - t1
    if sweep and dt < 0:
        dt += 2 * math.pi
    elif not sweep and dt > 0:
        dt -= 2 * math.pi
    out = 1 / math.cos(abs(dt) / steps / 2)  # so that the points' hull holds the arc between them
    pts = []
    for i in range(steps + 1):
        t = t1 + dt * i / steps
        f = 1 if i in (0, steps) else out
        ex, ey = rx * f * math.cos(t), ry * f * math.sin(t)
        pts.append((c * ex - s_ * ey + cx, s_ * ex + c * ey + cy))
    pts[-1] = (x2, y2)
    return pts


def path_points(d):
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d*\.\d+|\d+\.?)(?:[eE][-+]?\d+)?", d or "")
    pts, i, cmd = [], 0, None
    x = y = sx = sy = 0.0
    counts = dict(M=2, L=2, H=1, V=1, C=6, S=4, Q=4, T=2, A=7, Z=0)

    def num():
        nonlocal i
        v = float(tokens[i])
        i += 1
        return v

    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        if cmd is None:
            break
        up, rel = cmd.upper(), cmd.islower()
        if i + counts[up] > len(tokens):
            break
        if up == "H":
            x = num() + (x if rel else 0)
        elif up == "V":
            y = num() + (y if rel else 0)
        elif up == "A":
            rx, ry = abs(num()), abs(num())
            phi, large, sweep = num(), num(), num()
            nx, ny = num(), num()
            if rel:
                nx, ny = nx + x, ny + y
            pts += arc_points(x, y, rx, ry, phi, large, sweep, nx, ny)
            x, y = nx, ny
        else:
            vals = [num() for _ in range(counts[up])]
            for k in range(0, len(vals), 2):
                px, py = vals[k], vals[k + 1]
                if rel:
                    px, py = px + x, py + y
                pts.append((px, py))
            x, y = pts[-1]
        pts.append((x, y))
        if up == "M":
            sx, sy = x, y
            cmd = "l" if rel else "L"
    return pts


def ring(cx, cy, rx, ry, sides=16):
    """A polygon just around an ellipse (its sides touch it), for outlines."""
    k = 1 / math.cos(math.pi / sides)
    return [(cx + rx * k * math.cos(2 * math.pi * i / sides), cy + ry * k * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]


def shape_points(el, round_shapes=False):
    """Points whose hull holds the shape: its box corners, or with round_shapes a polygon around
    each circle and ellipse."""
    tag = el.tag.replace(SVG_NS, "")
    g = lambda k, dflt=0.0: float(re.sub(r"[a-z%]+$", "", el.get(k, str(dflt))) or 0)
    if tag == "rect":
        x, y, w, h = g("x"), g("y"), g("width"), g("height")
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)] if round_shapes else [(x, y), (x + w, y + h)]
    if tag == "circle":
        cx, cy, r = g("cx"), g("cy"), g("r")
        return ring(cx, cy, r, r) if round_shapes else [(cx - r, cy - r), (cx + r, cy + r)]
    if tag == "ellipse":
        cx, cy, rx, ry = g("cx"), g("cy"), g("rx"), g("ry")
        return ring(cx, cy, rx, ry) if round_shapes else [(cx - rx, cy - ry), (cx + rx, cy + ry)]
    if tag == "line":
        return [(g("x1"), g("y1")), (g("x2"), g("y2"))]
    if tag in ("polyline", "polygon"):
        v = [float(a) for a in re.split(r"[\s,]+", el.get("points", "").strip()) if a]
        return list(zip(v[0::2], v[1::2]))
    if tag == "path":
        return path_points(el.get("d"))
    return []


def convex_hull(points):
    """Counter-clockwise hull of the points (on screen: y down), monotone chain."""
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts
    cross = lambda o, a, b: (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def clip_to_rect(poly, x0, y0, x1, y1):
    """The part of a convex polygon inside the rectangle (Sutherland-Hodgman)."""
    def cut(pts, inside, meet):
        out = []
        for i, p in enumerate(pts):
            q = pts[i - 1]
            if inside(p):
                if not inside(q):
                    out.append(meet(q, p))
                out.append(p)
            elif inside(q):
                out.append(meet(q, p))
        return out

    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))

    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)

    for inside, meet in ((lambda p: p[0] >= x0, at_x(x0)), (lambda p: p[0] <= x1, at_x(x1)),
                         (lambda p: p[1] >= y0, at_y(y0)), (lambda p: p[1] <= y1, at_y(y1))):
        if not poly:
            break
        poly = cut(poly, inside, meet)
    return poly


def polygon_area(poly):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))) / 2


class Drawing:
    def __init__(self, path):
        self.path = path
        try:
            self.tree = ET.parse(path)
        except ET.ParseError as e:
            raise ArtError(f"{path.relative_to(ROOT)}: {e}") from None
        self.root = self.tree.getroot()
        self.by_id, self.parent_of = {}, {}
        for el in self.root.iter():
            for child in el:
                self.parent_of[child] = el
            if el.get("id"):
                self.by_id[el.get("id")] = el

    def has(self, gid):
        return gid in self.by_id

    def classes(self, el):
        return (el.get("class") or "").split()

    def matrix_to(self, el):
        """The transform from el's own coordinates to the drawing's."""
        chain = []
        while el is not None and el is not self.root:
            chain.append(el)
            el = self.parent_of.get(el)
        m = [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]
        for e in reversed(chain):
            m = compose(m, parse_transform(e.get("transform")))
        return m

    def _points(self, el, m, depth=0, round_shapes=False, skip_hit=False, shown=None):
        """The points of el's shapes under m; with skip_hit, not its hit shapes; with shown (a
        view's (show, hide)), only what that view draws."""
        tag = el.tag.replace(SVG_NS, "")
        if skip_hit and "hit" in self.classes(el):
            return []
        if shown and el.get("id") and (el.get("id") in shown[1] or
                                       ("state" in self.classes(el) and el.get("id") not in shown[0])):
            return []
        if tag in ("defs", "clipPath", "mask", "filter", "linearGradient", "radialGradient", "pattern",
                   "style", "title", "desc", "metadata"):
            return []
        if tag == "use" and depth < 8:
            ref = (el.get("href") or el.get(XLINK) or "").lstrip("#")
            target = self.by_id.get(ref)
            if target is None:
                return []
            mm = compose(m, [1, 0, 0, 1, float(el.get("x", 0)), float(el.get("y", 0))])
            out = self._points(target, compose(mm, parse_transform(target.get("transform"))), depth + 1,
                               round_shapes, skip_hit, shown)
        else:
            out = [apply(m, *p) for p in shape_points(el, round_shapes)]
            for child in el:
                out += self._points(child, compose(m, parse_transform(child.get("transform"))), depth, round_shapes,
                                    skip_hit, shown)
        clip = self.by_id.get((el.get("clip-path") or "").removeprefix("url(#").removesuffix(")"))
        if clip is not None and len(out) >= 3:
            # Clipped: what it draws lies within the clip path's box (in the element's own units).
            edge = [apply(m, *p) for c in clip for p in shape_points(c, True)]
            if edge:
                xs, ys = [p[0] for p in edge], [p[1] for p in edge]
                out = clip_to_rect(convex_hull(out), min(xs), min(ys), max(xs), max(ys))
        return out

    def outline(self, gid, thumb=0.0, shown=None):
        """The convex outline of what the group draws (in the view whose (show, hide) is shown),
        in drawing units, curves held by their control points. With a class="hit" shape, within
        that shape's box; unless that leaves less than thumb units on a side, when the hit shape
        is the outline."""
        el = self.by_id.get(gid)
        if el is None:
            raise ArtError(f"{self.path.relative_to(ROOT)} has no group id=\"{gid}\"")
        # The group itself is drawn where its hotspot is: only what lies inside it may be left out.
        shown = (set(shown[0]) | {gid}, set(shown[1]) - {gid}) if shown else None
        drawn = convex_hull(self._points(el, self.matrix_to(el), round_shapes=True, skip_hit=True, shown=shown))
        hit = [c for c in el.iter() if "hit" in self.classes(c) and c is not el]
        if not hit:
            return drawn
        if len(hit) == 1 and hit[0].tag == SVG_NS + "polygon":
            # A hit polygon is the tap shape as drawn, bends and all: it can go round another
            # hotspot's thing within its reach.
            return [apply(self.matrix_to(hit[0]), *p) for p in shape_points(hit[0])]
        marked = convex_hull([apply(self.matrix_to(h), *p) for h in hit for p in shape_points(h, True)])
        xs, ys = [p[0] for p in marked], [p[1] for p in marked]
        inside = clip_to_rect(drawn, min(xs), min(ys), max(xs), max(ys)) if len(drawn) >= 3 else []
        if len(inside) < 3:
            return marked
        w = max(p[0] for p in inside) - min(p[0] for p in inside)
        h = max(p[1] for p in inside) - min(p[1] for p in inside)
        return marked if min(w, h) < thumb else inside

    def drawn_box(self, gid, shown=None):
        """(x, y, w, h) of all the group draws (in the view whose (show, hide) is shown), its hit
        shapes left out: the picture of an overlay, which must hold its shadow and all its parts."""
        el = self.by_id.get(gid)
        if el is None:
            raise ArtError(f"{self.path.relative_to(ROOT)} has no group id=\"{gid}\"")
        shown = (set(shown[0]) | {gid}, set(shown[1]) - {gid}) if shown else None
        pts = self._points(el, self.matrix_to(el), skip_hit=True, shown=shown)
        if not pts:
            return self.bbox(gid)
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))

    def bbox(self, gid):
        """(x, y, w, h) of the group's tap area: its class="hit" shape, else all it draws."""
        el = self.by_id.get(gid)
        if el is None:
            raise ArtError(f"{self.path.relative_to(ROOT)} has no group id=\"{gid}\"")
        m = self.matrix_to(el)
        hit = [c for c in el.iter() if "hit" in self.classes(c) and c is not el]
        if hit:
            pts = []
            for h in hit:
                pts += [apply(self.matrix_to(h), *p) for p in shape_points(h)]
        else:
            pts = self._points(el, m)
        if not pts:
            raise ArtError(f"{self.path.relative_to(ROOT)}: group {gid} draws nothing")
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))


_drawings = {}


def drawing(path):
    if path not in _drawings:
        if not path.exists():
            raise ArtError(f"{path.relative_to(ROOT)} is not drawn yet")
        _drawings[path] = Drawing(path)
    return _drawings[path]


def area_in_view(box, view):
    """The box as fractions of the view [x, y, w, h], clipped to the view; None outside it."""
    vx, vy, vw, vh = view
    x0, y0 = max(box[0], vx), max(box[1], vy)
    x1, y1 = min(box[0] + box[2], vx + vw), min(box[1] + box[3], vy + vh)
    if x1 <= x0 or y1 <= y0:
        return None
    return [round((x0 - vx) / vw, 5), round((y0 - vy) / vh, 5), round((x1 - x0) / vw, 5),
            round((y1 - y0) / vh, 5)]


# ---------------------------------------------------------------------------------------------
# Rendering through rsvg-convert


def css_for(show=(), hide=(), only=None):
    rules = [".state{display:none}", ".hit{display:none}"]
    rules += [f"#{g}{{display:inline !important}}" for g in show]
    rules += [f"#{g}{{display:none !important}}" for g in hide]
    if only:
        rules += ["svg *{visibility:hidden}", f"#{only}, #{only} *{{visibility:visible}}",
                  f"#{only}{{display:inline !important}}", ".hit{visibility:hidden !important}"]
    return "".join(rules)


def framed_svg(path, rect, px, css, extra=""):
    """The drawing's text with its viewBox set to rect, sized px, with css and extra markup."""
    text = path.read_text(encoding="utf-8")
    m = re.search(r"<svg\b[^>]*>", text)
    if not m:
        raise ArtError(f"{path.relative_to(ROOT)}: no <svg> element")
    tag = m.group(0)
    for attr in ("viewBox", "width", "height", "preserveAspectRatio"):
        tag = re.sub(rf'\s{attr}\s*=\s*("[^"]*"|\'[^\']*\')', "", tag)
    x, y, w, h = rect
    tag = tag[:-1].rstrip("/") + (f' viewBox="{x:.12g} {y:.12g} {w:.12g} {h:.12g}" width="{px[0]}" height="{px[1]}"'
                                  ' preserveAspectRatio="none">')
    body = text[m.end():]
    close = body.rfind("</svg>")
    return text[:m.start()] + tag + f"<style>{css}</style>" + body[:close] + extra + body[close:]


def rsvg(svg_text, px, out, where, size=None):
    """Renders SVG text to out (.png, or .webp through a PNG), at px; a WebP is then scaled to
    size when given."""
    out = Path(out)
    out.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp_svg = tempfile.mkstemp(suffix=".svg", dir=out.parent)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(svg_text)
    png = out if out.suffix == ".png" else out.with_suffix(out.suffix + ".tmp.png")
    try:
        r = subprocess.run(["rsvg-convert", "-w", str(px[0]), "-h", str(px[1]), "-f", "png", "-o", str(png),
                            tmp_svg], capture_output=True, text=True)
        if r.returncode:
            raise ArtError(f"{where}: rsvg-convert: {r.stderr.strip()}")
        if out.suffix == ".webp":
            resize = ["-resize", str(size[0]), str(size[1])] if size and tuple(size) != tuple(px) else []
            r = subprocess.run(["cwebp", "-quiet", "-q", "78", *resize, str(png), "-o", str(out)],
                               capture_output=True, text=True)
            if r.returncode:
                raise ArtError(f"{where}: cwebp: {r.stderr.strip()}")
    finally:
        os.unlink(tmp_svg)
        if png != out and png.exists():
            png.unlink()


def outline_markup(boxes, view):
    """Preview outlines: each (label, box, shape) as a dashed rectangle, its tap shape (when it is
    not the rectangle) and its label, in drawing units."""
    unit = view[2] / VIEW_PX[0]  # drawing units per pixel
    out = []
    for label, b, shape in boxes:
        if shape:
            pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in shape)
            out.append(f'<polygon points="{pts}" fill="#ff2bd6" fill-opacity="0.18" stroke="#ffe14d" '
                       f'stroke-width="{3 * unit:g}"/>')
        out.append(f'<rect x="{b[0]:g}" y="{b[1]:g}" width="{b[2]:g}" height="{b[3]:g}" fill="none" '
                   f'stroke="#ff2bd6" stroke-width="{4 * unit:g}" stroke-dasharray="{14 * unit:g} {8 * unit:g}"/>')
        out.append(f'<text x="{b[0] + 6 * unit:g}" y="{b[1] + 30 * unit:g}" font-family="sans-serif" '
                   f'font-size="{26 * unit:g}" fill="#ff2bd6" stroke="#000" stroke-width="{unit:g}">{label}</text>')
    # The bands kept for the turn arrows.
    band = 80 * unit
    for x in (view[0], view[0] + view[2] - band):
        out.append(f'<rect x="{x:g}" y="{view[1]:g}" width="{band:g}" height="{view[3]:g}" fill="#00e5ff" '
                   'fill-opacity="0.12"/>')
    return "".join(out)


CULL_MARGIN = 160  # drawing units around a view in which a thing's shadow or blur may still show
DRAWN_TAGS = {"g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "use", "image"}


def cull_css(d, rect, keep=()):
    """CSS that leaves out every identified thing wholly outside rect: rsvg-convert then spends
    nothing on their filters and patterns, which is most of the time of a close view."""
    if not hasattr(d, "boxes"):
        d.boxes = {}
        inside_defs = set()
        for el in d.root.iter():
            if el.tag.replace(SVG_NS, "") in ("defs", "symbol", "clipPath", "mask", "pattern", "marker"):
                inside_defs.update(id(x) for x in el.iter())
        for gid, el in d.by_id.items():
            if el.tag.replace(SVG_NS, "") not in DRAWN_TAGS or id(el) in inside_defs:
                continue
            try:
                d.boxes[gid] = d.drawn_box(gid) if el.tag.replace(SVG_NS, "") == "g" else None
            except ArtError:
                continue
    x0, y0 = rect[0] - CULL_MARGIN, rect[1] - CULL_MARGIN
    x1, y1 = rect[0] + rect[2] + CULL_MARGIN, rect[1] + rect[3] + CULL_MARGIN
    out = []
    for gid, b in d.boxes.items():
        if b is None or gid in keep:
            continue
        if b[0] > x1 or b[1] > y1 or b[0] + b[2] < x0 or b[1] + b[3] < y0:
            out.append(f"#{gid}{{display:none}}")
    return "".join(out)


def render_view(v, out, px, where, outlines=False, only=None, extra_hide=(), square=False, crop=None, extra_show=()):
    path = drawing_path(v)
    d = drawing(path)
    rect = crop or view_rect(v, square)
    for g in list(v.get("show", [])) + list(v.get("hide", [])):
        if not d.has(g):
            raise ArtError(f"{where}: {path.name} has no group {g}")
    extra = ""
    if outlines:
        boxes = []
        for k, g in v.get("hotspots", {}).items():
            box = d.bbox(g)
            area = area_in_view(box, rect)
            flat = art_outline(v, g, area, square) if area else []
            shape = [(rect[0] + (area[0] + flat[i] * area[2]) * rect[2], rect[1] + (area[1] + flat[i + 1] * area[3]) * rect[3])
                     for i in range(0, len(flat), 2)]
            boxes.append((k, box, shape))
        extra = outline_markup(boxes, rect)
    # What the caller shows wins over what the view hides (a patch with a thing the view leaves out).
    css = css_for(list(v.get("show", [])) + list(extra_show),
                  [g for g in list(v.get("hide", [])) + list(extra_hide) if g not in extra_show])
    size = px
    if Path(out).suffix == ".webp":
        rect, px = snapped(rect, px)
    if only:  # a list of groups
        rsvg(alone_svg(d, only, rect, px, css), px, out, where, size)
        return
    css = cull_css(d, rect) + css
    rsvg(framed_svg(path, rect, px, css, extra), px, out, where, size)


def snapped(rect, px):
    """The rectangle and pixel size to render a view at so that its scale is a whole tenth of a
    pixel per drawing unit, no smaller than asked, and its corner falls on a whole pixel.
    The drawings' texture tiles measure whole tens of units, so each tile then covers whole
    pixels and rsvg-convert repeats it as it is; at any other scale it resamples every tiled
    pixel, which takes most of a view's time. The WebP encoder scales the result to px."""
    scale = px[0] / rect[2]
    s = math.ceil(scale * 10 - 1e-6) / 10
    x, y = round(rect[0] * s) / s, round(rect[1] * s) / s
    w, h = max(1, round(rect[2] * s)), max(1, round(rect[3] * s))
    return (x, y, w / s, h / s), (w, h)


def alone_svg(d, gids, rect, px, css):
    """A drawing of some groups alone, transparent around them, in the drawing's order: the
    drawing's definitions, and each group under the transforms of its parents."""
    ET.register_namespace("", SVG_NS[1:-1])
    ET.register_namespace("xlink", XLINK[1:XLINK.index("}")])
    order = {el: i for i, el in enumerate(d.root.iter())}
    groups = sorted((d.by_id[g] for g in gids), key=order.get)
    keep = [el for el in d.root if el.tag.replace(SVG_NS, "") in ("defs", "style")]
    body = "".join(ET.tostring(el, encoding="unicode") for el in keep)
    # What the groups use from elsewhere in the drawing (the wall seen through a gap) comes along
    # as a definition, so it draws as it does in the whole drawing.
    kept = {id(x) for el in keep for x in el.iter()}
    used, todo = [], list(groups)
    while todo:
        for el in todo.pop().iter():
            ref = d.by_id.get((el.get("href") or el.get(XLINK) or "").lstrip("#")) if el.tag == f"{SVG_NS}use" else None
            if ref is not None and id(ref) not in kept and ref not in used:
                used.append(ref)
                todo.append(ref)
    if used:
        body += "<defs>" + "".join(ET.tostring(el, encoding="unicode") for el in used) + "</defs>"
    for el in groups:
        parent = d.parent_of.get(el)
        m = d.matrix_to(parent) if parent is not None and parent is not d.root else [1, 0, 0, 1, 0, 0]
        body += f'<g transform="matrix({" ".join(f"{a:g}" for a in m)})">{ET.tostring(el, encoding="unicode")}</g>'
    shown = "".join(f"#{g}{{display:inline !important}}" for g in gids)
    x, y, w, h = rect
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'viewBox="{x:.12g} {y:.12g} {w:.12g} {h:.12g}" width="{px[0]}" height="{px[1]}" preserveAspectRatio="none">'
            f'<style>{css}{shown}</style>{body}</svg>')


# ---------------------------------------------------------------------------------------------
# Contact sheets: renders laid out on one SVG page of embedded pictures


def sheet(pictures, out, columns=6, cell=(270, 345)):
    """pictures: [(caption, png path)]."""
    import base64
    rows = max(1, math.ceil(len(pictures) / columns))
    w, h = columns * (cell[0] + 10) + 10, rows * (cell[1] + 44) + 10
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">',
             f'<rect width="{w}" height="{h}" fill="#222"/>']
    for i, (caption, png) in enumerate(pictures):
        r, c = divmod(i, columns)
        x, y = 10 + c * (cell[0] + 10), 10 + r * (cell[1] + 44)
        if png and Path(png).exists():
            data = base64.b64encode(Path(png).read_bytes()).decode()
            parts.append(f'<image x="{x}" y="{y}" width="{cell[0]}" height="{cell[1]}" '
                         f'preserveAspectRatio="xMidYMid meet" href="data:image/png;base64,{data}"/>')
        else:
            parts.append(f'<rect x="{x}" y="{y}" width="{cell[0]}" height="{cell[1]}" fill="#533"/>')
        parts.append(f'<text x="{x + 4}" y="{y + cell[1] + 28}" font-family="sans-serif" font-size="22" '
                     f'fill="#eee">{caption}</text>')
    parts.append("</svg>")
    rsvg("".join(parts), (w, h), out, "contact sheet")


# ---------------------------------------------------------------------------------------------
# Commands


def out_dir(args):
    d = Path(args.out or "/tmp/escape-art")
    d.mkdir(parents=True, exist_ok=True)
    return d


def cmd_stage(args):
    views = Views()
    out = Path(args.out) if args.out and args.out.endswith(".png") else out_dir(args) / f"stage{args.n:03d}.png"
    render_view(views.stage_of(args.n), out, VIEW_PX, f"stage {args.n:03d}", outlines=not args.clean)
    print(out)


def cmd_place(args):
    views = Views()
    d = out_dir(args)
    pics = []
    for n, v in sorted(views.stages.items()):
        if v["place"] != args.place:
            continue
        png = d / f"stage{n:03d}.png"
        try:
            render_view(v, png, (540, 690), f"stage {n:03d}", outlines=not args.clean)
            pics.append((f"{n:03d}", png))
        except ArtError as e:
            print(e, file=sys.stderr)
            pics.append((f"{n:03d} (fault)", None))
    if not pics:
        raise ArtError(f"no stage of content/art/room/{args.place}.toml")
    out = d / f"{args.place}.png"
    sheet(pics, out)
    print(out)


def cmd_item(args):
    views = Views()
    if args.name not in views.items:
        raise ArtError(f"{args.name} has no view in content/art/items/items.toml")
    out = out_dir(args) / f"{args.name}.png"
    render_view(views.items[args.name], out, VIEW_PX, args.name, outlines=not args.clean)
    print(out)


def cmd_icon(args):
    views = Views()
    if args.name not in views.icons:
        raise ArtError(f"icon {args.name} has no view in content/art/items/items.toml")
    out = out_dir(args) / f"icon{args.name}.png"
    render_view(views.icons[args.name], out, (ICON_PX, ICON_PX), f"icon {args.name}", square=True)
    print(out)


def cmd_items(args):
    views = Views()
    d = out_dir(args)
    pics = []
    for name, v in views.items.items():
        png = d / f"{name}.png"
        try:
            render_view(v, png, (540, 690), name, outlines=not args.clean)
            pics.append((name, png))
        except ArtError as e:
            print(e, file=sys.stderr)
            pics.append((f"{name} (fault)", None))
    for name, v in views.icons.items():
        png = d / f"icon{name}.png"
        try:
            render_view(v, png, (ICON_PX, ICON_PX), name, square=True)
            pics.append((f"icon {name}", png))
        except ArtError as e:
            print(e, file=sys.stderr)
            pics.append((f"icon {name} (fault)", None))
    out = d / "items.png"
    sheet(pics, out)
    print(out)


def cmd_scene(args):
    path = SCENE_ART / f"{args.name}.svg"
    if not path.exists():
        raise ArtError(f"{path.relative_to(ROOT)} is not drawn yet")
    out = out_dir(args) / f"scene_{args.name}.png"
    rsvg(framed_svg(path, (0, 0, 1080, 1920), (1080, 1920), ""), (1080, 1920), out, args.name)
    print(out)


def point_in(poly, p):
    inside = False
    for (xi, yi), (xj, yj) in zip(poly, poly[-1:] + poly[:-1]):
        if (yi > p[1]) != (yj > p[1]) and p[0] < xi + (p[1] - yi) * (xj - xi) / (yj - yi):
            inside = not inside
    return inside


def outline_faults(v, group, area, square=False):
    """What is wrong with a hotspot's tap shape: it must lie in its rectangle (so in the view),
    be large enough to tap and have its middle over the drawn thing."""
    flat = art_outline(v, group, area, square) or [0, 0, 1, 0, 1, 1, 0, 1]  # none: the whole rectangle
    shape = list(zip(flat[0::2], flat[1::2]))
    faults = []
    if any(not (-1e-3 <= c <= 1 + 1e-3) for c in flat):
        faults.append("its outline leaves its rectangle")
    px = polygon_area(shape) * area[2] * area[3] * VIEW_STAGE[0] * VIEW_STAGE[1]
    if px < 40 * 40:
        faults.append(f"its outline covers {px:.0f} px, under 40 x 40")
    # The middle of the shape, in the drawing's units, must lie on what the group draws.
    cx = sum(p[0] for p in shape) / len(shape)
    cy = sum(p[1] for p in shape) / len(shape)
    x, y, w, h = view_rect(v, square)
    mid = (x + (area[0] + cx * area[2]) * w, y + (area[1] + cy * area[3]) * h)
    d = drawing(drawing_path(v))
    el = d.by_id[group]
    drawn = convex_hull(d._points(el, d.matrix_to(el), round_shapes=True, skip_hit=True,
                                  shown=(set(v.get("show", [])) | {group}, set(v.get("hide", [])) - {group})))
    # Over its thing: the shape's middle lies on what the group draws, or the shape holds the middle
    # of what it draws (a small thing's tap area is larger than the thing). A bare hit shape marks
    # a drawing of another group.
    if len(drawn) >= 3:
        dx = sum(p[0] for p in drawn) / len(drawn)
        dy = sum(p[1] for p in drawn) / len(drawn)
        held = ((dx - x) / w - area[0]) / area[2], ((dy - y) / h - area[1]) / area[3]
        if not point_in(drawn, mid) and not point_in(shape, held):
            faults.append("it is not over what the group draws")
    return faults


def check_views(views):
    """Faults of the view data: missing drawings and groups, hotspots off their view."""
    faults = []

    def check(where, v, square=False):
        path = drawing_path(v)
        if not path.exists():
            return
        try:
            d = drawing(path)
            rect = view_rect(v, square)
            for g in list(v.get("show", [])) + list(v.get("hide", [])):
                if not d.has(g):
                    faults.append(f"{where}: {path.name} has no group {g}")
            if not isinstance(v.get("first_on_top", False), bool):
                faults.append(f"{where}: first_on_top is true or false")
            for key, g in v.get("hotspots", {}).items():
                box = d.bbox(g)
                area = area_in_view(box, rect)
                if area is None:
                    faults.append(f"{where}: hotspot {key} ({g}) lies outside the view")
                elif area[2] * VIEW_PX[0] < 40 or area[3] * VIEW_PX[1] < 40:
                    faults.append(f"{where}: hotspot {key} ({g}) is under 40 px across in the view")
                else:
                    faults.extend(f"{where}: hotspot {key} ({g}): {f}" for f in outline_faults(v, g, area, square))
        except ArtError as e:
            faults.append(f"{where}: {e}")

    for n, v in sorted(views.stages.items()):
        check(f"{v['file']} stage {n}", v)
    places = overlay_places(Model())
    for name, o in views.overlays.items():
        v = views.at(places.get(name))
        if v is None or not drawing_path(v).exists():
            continue
        d = drawing(drawing_path(v))
        missing = [g for g in [o["group"]] + o["show"] + o["hide"] + o["also"] if not d.has(g)]
        if missing:
            faults.append(f"{o['file']} overlay {name}: {d.path.name} has no group {missing[0]}")
        elif area_in_view(overlay_box(v, o), view_rect(v)) is None:
            faults.append(f"{o['file']} overlay {name}: {o['group']} lies outside the view of {place_name(places[name])}")
    for name, v in views.items.items():
        check(f"items.toml {name}", v)
    for name, v in views.icons.items():
        check(f"items.toml icon {name}", v, square=True)
    return faults


# ---------------------------------------------------------------------------------------------
# The room's view table: what the scene's templates make for every stage, item view and slot,
# from the room model (content/room1), the view data and the drawings. A view whose drawing is
# not there yet falls back to a card with its words and labelled hotspot buttons.

FALLBACK_COLORS = {
    "study": [0.42, 0.31, 0.22], "hidden": [0.2, 0.32, 0.26], "attic": [0.46, 0.42, 0.34],
    "stair": [0.16, 0.15, 0.14], "cellar": [0.19, 0.21, 0.27], "vault": [0.27, 0.19, 0.31],
}
# Fallback places, in pixels of the 1080 x 1380 view: centre (from the view's centre) and size.
GRID = [((x, y), (400, 150)) for y in (-260, -90, 80, 250, 420) for x in (-220, 220)]
UP = ((0, -560), (300, 90))
CAPTION_AREA = [0.037, 0.109, 0.926, 0.145]
READ_AREA = [0.12, 0.3, 0.76, 0.34]       # words over the drawn paper, unless the view says where
NO_FILL = [0, 0, 0, 0]
CARD_FILL = [1, 1, 1, 0.16]


def px_area(centre, size):
    (cx, cy), (w, h) = centre, size
    return [round((cx - w / 2 + 540) / 1080, 5), round((cy - h / 2 + 690) / 1380, 5), round(w / 1080, 5),
            round(h / 1380, 5)]


def bindings(do, owner="Moves"):
    do = [do] if isinstance(do, str) else list(do)
    return [b if "." in b else f"{owner}.{b}" for b in do]


def answer_keys():
    return set(read_toml(MODEL / "texts.toml").get("answer", {}))


def hotspot(name, h, where, answers, **rest):
    """A hotspot's row: its bindings between the two steps of its answer, which notes the room
    before the tap and, when the tap changed nothing, says the hotspot's line."""
    lines = {field: h.get(field, "") for field in ("answer", "changed")}
    # once = { flag = N, answer = KEY }: the line said in place of `answer` while flag N is set.
    once = h.get("once", {"flag": -1, "answer": ""})
    if "once" in h and (not isinstance(once, dict) or set(once) != {"flag", "answer"}
                        or type(once["flag"]) is not int or not 0 <= once["flag"] < 256
                        or not isinstance(once["answer"], str) or not once["answer"]):
        raise ArtError(f"{where}: hotspot {h['key']} has once = {once}, not {{ flag = 0..255, answer = \"KEY\" }}")
    lines["once"] = once["answer"]
    for field, line in lines.items():
        if line and line not in answers:
            raise ArtError(f"{where}: hotspot {h['key']} has {field} '{line}', which texts.toml has no line for")
    return dict(dict(name=name, do=["HotspotAnswer.Before"] + bindings(h["do"]) + ["HotspotAnswer.After"],
                     label=h["label"], arrow=[], onceFlag=once["flag"], **lines), **rest)


def clue_texts(locks):
    def digits(name):
        return " · ".join(str(v) for v in locks[name]["solution"])

    pattern = locks["Braskbox5Answer"]["solution"]
    half = len(pattern) // 2
    lights = lambda vs: " ".join("●" if v else "○" for v in vs)
    return {
        "lock1": " – ".join(str(v) for v in locks["Braskbox1Answer"]["solution"]),
        "lock2": digits("Braskbox2Answer"), "lock3": digits("Braskbox3Answer"),
        "lock4": digits("Braskbox4Answer"),
        "lock5a": lights(pattern[:half]), "lock5b": lights(pattern[half:]) + "  (● up, ○ down)",
    }


class Model:
    def __init__(self, folder=MODEL):
        stages = read_toml(folder / "stages.toml")
        self.step = stages["strip_step"]
        self.stages = {int(k): v for k, v in stages["stage"].items()}
        items = read_toml(folder / "items.toml")
        self.items = {int(k): v for k, v in items["item"].items()}
        self.views = items["view"]
        objects = read_toml(folder / "objects.toml")
        self.kesi = {int(k): v for k, v in objects["kesi"].items()}
        self.sequences = objects["sequence"]
        self.locks = objects["lock"]
        self.shown = objects.get("shown", {})
        for name, sh in self.shown.items():
            # On a stage (stage = n) or an item close-up (view = "ITEMk_v").
            if not isinstance(sh.get("flag"), int) or \
                    not (isinstance(sh.get("stage"), int)) ^ (isinstance(sh.get("view"), str)):
                raise ArtError(f"{folder.name}/objects.toml: shown.{name} needs a flag and a stage or a view")
        self.shade = objects.get("shade", {})
        for place, sh in self.shade.items():
            color = sh.get("color")
            if not isinstance(sh.get("flag"), int) or not isinstance(color, list) or len(color) != 4 \
                    or not all(isinstance(c, (int, float)) and 0 <= c <= 1 for c in color):
                raise ArtError(f"{folder.name}/objects.toml: shade.{place} needs a flag and a color [r, g, b, a] "
                               "of numbers from 0 to 1")


def drawn(v):
    return v is not None and drawing_path(v).exists()


def art_area(v, key, where, square=False, whole=False):
    """The area of the hotspot or overlay `key` of a drawn view, or None when it names none: its
    tap rectangle, or with whole all that its group draws there (an overlay's picture)."""
    group = v.get("hotspots", {}).get(key) if isinstance(key, str) else key[0]
    if group is None:
        return None
    d = drawing(drawing_path(v))
    if not d.has(group):  # a fault `check` reports; the build keeps going with a card
        print(f"tools/art.py: {where}: {d.path.name} has no group {group}", file=sys.stderr)
        return None
    box = d.drawn_box(group, (v.get("show", []), v.get("hide", []))) if whole else d.bbox(group)
    area = area_in_view(box, view_rect(v, square))
    if area is None:
        raise ArtError(f"{where}: {key} ({group}) lies outside the view")
    return area


THUMB_PX = 120  # the least a tap shape keeps on a side, on the canvas


def art_outline(v, group, area, square=False):
    """The drawn thing's outline as the tap shape of a hotspot whose rectangle is area (fractions
    of the view): x, y pairs in fractions of that rectangle, clipped to it; empty when the
    outline fills the rectangle anyway."""
    x, y, w, h = view_rect(v, square)
    thumb = THUMB_PX * w / VIEW_STAGE[0]
    shown = (v.get("show", []), v.get("hide", []))
    hull = [((px - x) / w, (py - y) / h) for px, py in drawing(drawing_path(v)).outline(group, thumb, shown)]
    ax, ay, aw, ah = area
    shape = clip_to_rect(hull, ax, ay, ax + aw, ay + ah)
    # The rectangle's middle stays the hotspot's (the player's surest tap, and where a tap on the
    # hotspot by name lands): a shape that leaves it out gives way to the whole rectangle.
    if len(shape) < 3 or polygon_area(shape) > 0.98 * aw * ah or not point_in(shape, (ax + aw / 2, ay + ah / 2)):
        return []
    return [round(c, 4) for px, py in shape for c in ((px - ax) / aw, (py - ay) / ah)]


# What lies over a view, in fractions of it: the turn arrows and the corner buttons. A drawn
# hotspot is cut back off them, so that its middle stays the player's to tap.
STAGE_LEFT = [-0.0555, 0.41, 0.14506, 0.17713]
STAGE_RIGHT = [0.91, 0.41, 0.14506, 0.17713]
STAGE_BACK = [0.3457, 0.8712, 0.3086, 0.1208]
STAGE_UP = [0.3457, 0.0, 0.3086, 0.1208]       # the way up (at = "up"): the way back's place, turned over
UP_PLATE = [0.16, 0.0, 0.68, 0.64]             # its drawn plate, in the way up's fractions, against the top edge
CORNERS = [[-0.04, 0.0, 0.205, 0.115], [0.835, 0.0, 0.205, 0.115]]
VIEW_BACK = [0.05, 0.8712, 0.2778, 0.1208]     # in the item view's own fractions
VIEW_CLOSE = [0.3611, 0.8712, 0.2778, 0.1208]
ITEM_PICTURE = (0.05, 0.9)                     # the drawn close-up's x and width in its view


def clear_of(area, obstacles):
    """area cut back to the largest part that no obstacle covers (each cut keeps one side)."""
    x, y, w, h = area
    for ox, oy, ow, oh in obstacles:
        if ox >= x + w or oy >= y + h or ox + ow <= x or oy + oh <= y:
            continue
        parts = [(x, y, w, oy - y), (x, oy + oh, w, y + h - oy - oh), (x, y, ox - x, h),
                 (ox + ow, y, x + w - ox - ow, h)]
        best = max(parts, key=lambda p: max(p[2], 0) * max(p[3], 0))
        if best[2] <= 0 or best[3] <= 0:
            continue  # wholly under it: left as drawn, and `check` says so
        x, y, w, h = best
    return [round(x, 5), round(y, 5), round(w, 5), round(h, 5)]


def union(a, b):
    x0, y0 = min(a[0], b[0]), min(a[1], b[1])
    x1, y1 = max(a[0] + a[2], b[0] + b[2]), max(a[1] + a[3], b[1] + b[3])
    return [round(x0, 5), round(y0, 5), round(x1 - x0, 5), round(y1 - y0, 5)]


def within(inner, outer):
    """inner (fractions of the view) in fractions of outer."""
    return [round((inner[0] - outer[0]) / outer[2], 5), round((inner[1] - outer[1]) / outer[3], 5),
            round(inner[2] / outer[2], 5), round(inner[3] / outer[3], 5)]


def build_table(locks_file, model_dir=MODEL):
    model, views = Model(Path(model_dir)), Views()
    locks = read_toml(Path(locks_file))["lock"]
    clues = clue_texts(locks)
    answers = answer_keys()
    seq_fields = {}
    for comp, seq in model.sequences.items():
        for o in seq["objects"]:
            seq_fields.setdefault(o["field"], set()).add(comp)

    overlays_of = {}
    for k, kesi in sorted(model.kesi.items()):
        overlays_of.setdefault(kesi["stage"], []).append(dict(kesi, name=f"Kesi{k}", active=k > 2))
    for comp, seq in model.sequences.items():
        for o in seq["objects"]:
            name = f"{comp}_{o['field']}" if len(seq_fields[o["field"]]) > 1 else o["field"]
            overlays_of.setdefault(o["stage"], []).append(dict(o, name=name, active=True))
    lock_of = {lk["stage"]: name for name, lk in model.locks.items()}

    rows = {"stage": [], "view": [], "slot": []}
    for n in range(1, max(model.stages) + 1):
        st = model.stages[n]
        v = views.stages.get(n)
        art = drawn(v)
        where = f"stage {n:03d}"
        cells = iter(GRID)
        row = dict(name=f"Stage{n:03d}", x=(n - 1) * model.step,
                   picture=f"room/stage{n:03d}.webp" if art else "",
                   color=[1, 1, 1] if art else FALLBACK_COLORS[st["place"]],
                   hotspot=[], overlay=[], shown=[], dial=[], shade=[], left=[], right=[], back=[])
        covered = any(o.get("covers") for o in overlays_of.get(n, []))
        if art:
            row["caption"] = st.get("read", "")
            words = v.get("words")
            row["captionArea"] = art_area(v, (words,), where) if words else READ_AREA
            row["captionColor"] = [0.16, 0.11, 0.07]
        else:
            clue = clues[st["clue"]] if "clue" in st and not covered else ""
            row["caption"] = st["text"] + (f" {clue}" if clue else "")
            row["captionArea"] = CAPTION_AREA
            row["captionColor"] = [1, 1, 1]
        if not art and covered:
            # The clue lies under the object that hides it, so it shows once that object goes.
            centre, size = GRID[0]
            next(cells)
            row["clue"] = [dict(name=f"Stage{n:03d}Clue", area=px_area(centre, size), text=clues[st["clue"]])]
        has_up = any(h.get("at") == "up" for h in st.get("hotspots", []))
        for h in st.get("hotspots", []):
            # Every hotspot without a place of its own takes a grid cell, drawn or not, so that the
            # objects after it keep their places.
            at = h.get("at")
            up = at == "up"
            fallback = px_area(*UP) if up else px_area((at[0], at[1]), (at[2], at[3])) if at else \
                px_area(*next(cells))
            area = art_area(v, h["key"], where) if art else None
            on_art = area is not None
            if area is None:  # not drawn (yet): a labelled card
                area = fallback
            else:
                area = clear_of(area, CORNERS + ([STAGE_LEFT, STAGE_RIGHT] if "walls" in st else []) +
                                ([STAGE_BACK] if "back" in st else []) + ([STAGE_UP] if has_up and not up else []))
            shape = art_outline(v, v["hotspots"][h["key"]], area) if on_art else []
            arrow = []
            if up:
                # The way up is a drawn arrow at the top edge as well as the thing drawn there (the
                # chandelier): one hotspot, whose rectangle holds both and takes the taps.
                area, shape = union(area, STAGE_UP) if on_art else list(STAGE_UP), []
                plate = STAGE_UP[0] + UP_PLATE[0] * STAGE_UP[2], STAGE_UP[1] + UP_PLATE[1] * STAGE_UP[3]
                arrow = [dict(name=f"S{n:03d}{h['key']}Arrow",
                              area=within([*plate, UP_PLATE[2] * STAGE_UP[2], UP_PLATE[3] * STAGE_UP[3]], area))]
            row["hotspot"].append(hotspot(f"S{n:03d}{h['key']}", h, where, answers,
                                          area=area, outline=shape, fill=NO_FILL if on_art else CARD_FILL,
                                          text="" if on_art else h["label"], arrow=arrow))
        for o in overlays_of.get(n, []):
            # The object keeps the place the room's scripts know it by (its grid cell); what it
            # shows is a child placed over the drawn thing.
            centre, size = GRID[0] if o.get("covers") else next(cells)
            group = views.overlays.get(o["name"], {}).get("group") if art else None
            area = art_area(v, (group,), where, whole=True) if group else None
            if area is not None and (views.overlays[o["name"]]["patch"] or views.overlays[o["name"]]["also"]):
                # over all the patch, or the group with those it is drawn with, draws
                area = area_in_view(overlay_box(v, views.overlays[o["name"]]), view_rect(v))
            text = o["text"] + (f": {clues[o['clue']]}" if "clue" in o else "")
            hots = []
            if area is None:
                box, pic, text_area = [0, 0, 1, 1], "", [0.025, 0.0333, 0.95, 0.4667]
                color = [0.86, 0.74, 0.48] if o["name"].startswith("Kesi") else [0.78, 0.82, 0.9]
                if o.get("hotspots"):
                    h = o["hotspots"][0]
                    hots.append(hotspot(f"S{n:03d}{h['key']}", h, where, answers,
                                        area=[0.05, 0.58, 0.9, 0.3733], outline=[], fill=[0.1, 0.08, 0.05, 0.35],
                                        text=h["label"]))
                else:
                    text_area = [0, 0, 1, 1]
                osize = list(size)
            else:
                dx, dy = centre[0] / VIEW_STAGE[0], centre[1] / VIEW_STAGE[1]
                box = [round(area[0] - dx, 5), round(area[1] - dy, 5), area[2], area[3]]
                pic, color, text, text_area = f"room/{o['name']}.webp", [1, 1, 1], "", box
                # Its hotspot is the thing's tap rectangle, within the picture that holds its shadow.
                tap = art_area(v, (group,), where)
                tap_box = [round(tap[0] - dx, 5), round(tap[1] - dy, 5), tap[2], tap[3]]
                shape = art_outline(v, group, tap)
                for h in o.get("hotspots", []):
                    # A hotspot on a part of the object (a globe on the bookcase) is that part's
                    # group where the view data names one; it still comes and goes with the object.
                    part = v.get("hotspots", {}).get(h["key"])
                    if part:
                        tap = art_area(v, h["key"], where)
                        part_box = [round(tap[0] - dx, 5), round(tap[1] - dy, 5), tap[2], tap[3]]
                        hots.append(hotspot(f"S{n:03d}{h['key']}", h, where, answers, area=part_box,
                                            outline=art_outline(v, part, tap), fill=NO_FILL, text=""))
                        continue
                    hots.append(hotspot(f"S{n:03d}{h['key']}", h, where, answers, area=tap_box, outline=shape,
                                        fill=NO_FILL, text=""))
                osize = list(VIEW_STAGE)
            row["overlay"].append(dict(name=o["name"], position=list(centre), size=osize, box=box, picture=pic,
                                       color=color, active=o["active"], text=text, textArea=text_area,
                                       hotspot=hots))
        if art and v.get("first_on_top"):
            # The first to go on top, so what the next object to go carries is what shows (the
            # wheel as it stands until its board drops).
            row["overlay"].reverse()
        for name, sh in sorted(model.shown.items()):
            # Drawn only: a view not drawn yet says what it shows in its words.
            group = views.overlays.get(name, {}).get("group") if art and sh.get("stage") == n else None
            area = art_area(v, (group,), where, whole=True) if group else None
            if area is not None:
                area = area_in_view(overlay_box(v, views.overlays[name]), view_rect(v))
            if area is not None:
                row["shown"].append(dict(name=name, area=area, picture=overlay_picture(name, n), flag=sh["flag"],
                                         clear=sh.get("clear", False)))
        if n in lock_of:
            name = lock_of[n]
            lk, pics = locks[name], model.locks[name]["pictures"]
            if len(pics) < lk["values"]:
                raise ArtError(f"content/room1/objects.toml: {name} needs {lk['values']} pictures")
            dials, many = lk["dials"], lk["dials"] > 6
            per_row, pitch = (6, 160) if many else (dials, 200)
            size = (140, 170) if many else (170, 210)
            for d in range(dials):
                area = art_area(v, f"Dial{d + 1}", where) if art else None
                if area is None:
                    r, c = divmod(d, per_row)
                    area = px_area(((c - (per_row - 1) / 2) * pitch, (-200 + r * 200) if many else -120), size)
                row["dial"].append(dict(name=f"{name}_boxButton{d}", area=area, picture=pics[0],
                                        do=[f"{name}.PushBotton{d + 1}"]))
        shade = model.shade.get(st["place"])
        if shade:
            # The place's light, over everything drawn on the view (its dials too), until the flag.
            row["shade"].append(dict(name=f"S{n:03d}Shade", color=shade["color"], flag=shade["flag"]))
        if "walls" in st:
            row["left"].append(dict(name=f"S{n:03d}Left", do=bindings(f"STAGE{st['walls'][0]:03d}")))
            row["right"].append(dict(name=f"S{n:03d}Right", do=bindings(f"STAGE{st['walls'][1]:03d}")))
        if "back" in st:
            row["back"].append(dict(name=f"S{n:03d}Back", do=bindings(st["back"])))
        rows["stage"].append(row)

    for j, iv in enumerate(model.views):
        name = iv["name"]
        k, f = (int(a) for a in name[4:].split("_"))
        forms = model.items[k]["forms"]
        v = views.items.get(name)
        art = drawn(v)
        where = name
        cells = iter([((x, 330), (280, 130)) for x in (-300, 0, 300)])
        form = forms[min(len(forms), f) - 1]
        words = art_area(v, (v["words"],), where) if art and v.get("words") else None
        if words:  # over the drawn group the view names, in the close-up's own fractions
            x0, w0 = ITEM_PICTURE
            words = [round(x0 + words[0] * w0, 5), words[1], round(words[2] * w0, 5), words[3]]
        row = dict(name=f"View{name}", x=-model.step * j,
                   picture=f"items/{name}.webp" if art else "",
                   color=[1, 1, 1] if art else [round(c * 0.55, 3) for c in form["color"]],
                   caption=iv.get("read", "") if art else iv["text"],
                   captionArea=(words or READ_AREA) if art else CAPTION_AREA,
                   captionColor=[0.16, 0.11, 0.07] if art else [1, 1, 1],
                   hotspot=[], shown=[], back=[], close=[dict(name=f"{name}Close", do=["ItemWaku.ITEM_CLOSE"])])
        for h in iv.get("hotspots", []):
            area = art_area(v, h["key"], where) if art else None
            shape = []
            if area:
                x0, w0 = ITEM_PICTURE
                area = clear_of([x0 + area[0] * w0, area[1], area[2] * w0, area[3]],
                                CORNERS + [VIEW_CLOSE] + ([VIEW_BACK] if "back" in iv else []))
                drawn_area = [(area[0] - x0) / w0, area[1], area[2] / w0, area[3]]  # in the drawing's view
                shape = art_outline(v, v["hotspots"][h["key"]], drawn_area)
            row["hotspot"].append(hotspot(f"{name}{h['key']}", h, where, answers,
                                          area=area or px_area(*next(cells)), outline=shape,
                                          fill=NO_FILL if area else CARD_FILL,
                                          text="" if area else h["label"]))
        for sname, sh in sorted(model.shown.items()):
            if not art or sh.get("view") != name or sname not in views.overlays:
                continue
            area = area_in_view(overlay_box(v, views.overlays[sname]), view_rect(v))
            x0, w0 = ITEM_PICTURE
            row["shown"].append(dict(name=sname, area=[round(x0 + area[0] * w0, 5), area[1], round(area[2] * w0, 5), area[3]],
                                     picture=overlay_picture(sname, name), flag=sh["flag"],
                                     clear=sh.get("clear", False)))
        if "back" in iv:
            row["back"].append(dict(name=f"{name}Back", do=[f"MoveAboutItems.{iv['back']}"]))
        rows["view"].append(row)

    for k, item in sorted(model.items.items()):
        forms = item["forms"]
        def icon(f):
            v = views.icons.get(f"{k}_{f}")
            return f"items/icon{k}_{f}.png" if drawn(v) else ""
        last = len(forms)
        variants = [dict(name=f"Icon{k}_{f}", picture=icon(f), color=[1, 1, 1] if icon(f) else forms[f - 1]["color"],
                         text="" if icon(f) else forms[f - 1]["name"], form=forms[f - 1]["name"])
                    for f in range(last - 1, 0, -1)]
        rows["slot"].append(dict(name=f"Slot{k}", k=k, column=(k - 1) % 5, line=(k - 1) // 5,
                                 area=[round(0.2352 + 0.15185 * ((k - 1) % 5), 5), round(0.1693 + 0.4233 * ((k - 1) // 5), 5), 0.13889, 0.3968],
                                 do=["HotspotAnswer.Before", f"ItemWaku.ITEM{k:02d}waku", "HotspotAnswer.After"],
                                 icon=[dict(name=f"Item{k}", picture=icon(last),
                                            color=[1, 1, 1] if icon(last) else forms[-1]["color"],
                                            text="" if icon(last) else forms[-1]["name"], form=forms[-1]["name"],
                                            variant=variants)],
                                 names=[x["name"] for x in forms]))
    return rows


def toml_value(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, (int, float)):
        return str(int(v)) if float(v).is_integer() else repr(float(v))
    if isinstance(v, str):
        import json
        return json.dumps(v, ensure_ascii=False)
    if isinstance(v, list):
        return "[" + ", ".join(toml_value(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{ " + ", ".join(f"{k} = {toml_value(x)}" for k, x in v.items()) + " }"
    raise TypeError(v)


def write_table(rows, out):
    lines = ["# The room's view table, written by tools/art.py from content/room1 and content/art."]
    for key, items in rows.items():
        for r in items:
            lines.append(f"\n[[{key}]]")
            for k, v in r.items():
                lines.append(f"{k} = {toml_value(v)}")
    text = "\n".join(lines) + "\n"
    out = Path(out)
    out.parent.mkdir(parents=True, exist_ok=True)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


def cmd_table(args):
    write_table(build_table(args.locks, args.model), args.out)


# ---------------------------------------------------------------------------------------------
# The build's pictures: what there is to render (`pictures`, read by CMake when it configures)
# and one picture at a time (`render KIND NAME OUT`, one custom command each, so they run in
# parallel and only what changed is rendered again). Views and removable objects are WebP (with
# alpha for the objects: small enough for a browser download); icons and interface pictures PNG,
# but for an interface drawing the size of the whole canvas: a window's opaque background, WebP
# like the scenes', which a start decodes in a quarter of the time of the PNG.

UI_ART = ART / "ui"
CANVAS = (1080, 1920)


def overlay_places(model):
    """Overlay object name -> its stage."""
    seq_fields = {}
    for comp, seq in model.sequences.items():
        for o in seq["objects"]:
            seq_fields.setdefault(o["field"], set()).add(comp)
    out = {f"Kesi{k}": kesi["stage"] for k, kesi in model.kesi.items()}
    for comp, seq in model.sequences.items():
        for o in seq["objects"]:
            out[f"{comp}_{o['field']}" if len(seq_fields[o["field"]]) > 1 else o["field"]] = o["stage"]
    out.update({name: s.get("stage", s.get("view")) for name, s in model.shown.items()})
    return out


def place_name(place):
    return place if isinstance(place, str) else f"stage {place:03d}"


def overlay_picture(name, place):
    return f"items/{name}.webp" if isinstance(place, str) else f"room/{name}.webp"


def overlay_groups_on(model, views, n):
    """The groups a stage's own picture leaves out, for its overlays to draw."""
    return [views.overlays[name]["group"] for name, st in overlay_places(model).items()
            if st == n and name in views.overlays and not views.overlays[name]["patch"]]


def overlay_box(v, o):
    """(x, y, w, h) in drawing units of what an overlay draws on its stage's view: its group, and
    the groups it draws with or, for a patch, shows too."""
    d = drawing(drawing_path(v))
    shown = (list(v.get("show", [])) + o["show"] + o["also"],
             [g for g in list(v.get("hide", [])) + o["hide"] if g not in o["show"] + o["also"]])
    boxes = [d.drawn_box(g, shown) for g in [o["group"]] + o["show"] + o["also"]]
    x0, y0 = min(b[0] for b in boxes), min(b[1] for b in boxes)
    x1, y1 = max(b[0] + b[2] for b in boxes), max(b[1] + b[3] for b in boxes)
    return (x0, y0, x1 - x0, y1 - y0)


def picture_list():
    """(output relative to the generated folder, kind, name, source files)."""
    model, views = Model(), Views()
    out = []
    places = overlay_places(model)
    for n, v in sorted(views.stages.items()):
        if drawn(v):
            src = [drawing_path(v), ROOM_ART / v["file"]]
            out.append((f"room/stage{n:03d}.webp", "stage", str(n), src))
    for name, o in views.overlays.items():
        n = places.get(name)
        v = views.at(n)
        if n is not None and drawn(v) and drawing(drawing_path(v)).has(o["group"]):
            folder = ITEM_ART if o["file"] == "items.toml" else ROOM_ART
            out.append((overlay_picture(name, n), "overlay", name, [drawing_path(v), folder / o["file"]]))
    for name, v in views.items.items():
        if drawn(v):
            out.append((f"items/{name}.webp", "item", name, [drawing_path(v), ITEM_ART / "items.toml"]))
    for name, v in views.icons.items():
        if drawn(v):
            out.append((f"items/icon{name}.png", "icon", name, [drawing_path(v), ITEM_ART / "items.toml"]))
    for svg in sorted(SCENE_ART.glob("*.svg")) if SCENE_ART.is_dir() else []:
        out.append((f"scenes/{svg.stem}.webp", "scene", svg.stem, [svg]))
    for svg in sorted(UI_ART.glob("*.svg")) if UI_ART.is_dir() else []:
        kind = "webp" if svg_size(svg)[1] == CANVAS else "png"
        out.append((f"ui/{svg.stem}.{kind}", "ui", svg.stem, [svg]))
    return out


BATCH = 8  # pictures of one drawing rendered by one process: starting Python costs as much as a picture


def cmd_pictures(args):
    """One line a picture: output, kind, name, sources and its batch, the build command that
    renders it with up to BATCH - 1 others of the same drawing."""
    counts = {}
    for rel, kind, name, src in picture_list():
        key = Path(src[0]).stem if kind not in ("scene", "ui") else kind
        k = counts[key] = counts.get(key, -1) + 1
        print("\t".join([rel, kind, name, ",".join(str(p) for p in src), f"{key}-{k // BATCH}"]))


def svg_size(path):
    root = drawing(path).root
    vb = [float(a) for a in re.split(r"[\s,]+", root.get("viewBox", "").strip()) if a]
    w = float(re.sub(r"[a-z]+$", "", root.get("width", str(vb[2] if vb else 0))))
    h = float(re.sub(r"[a-z]+$", "", root.get("height", str(vb[3] if vb else 0))))
    return vb or [0, 0, w, h], (int(w), int(h))


def cmd_render(args):
    if len(args.pictures) % 3:
        raise ArtError("render takes KIND NAME OUT, once for each picture")
    for i in range(0, len(args.pictures), 3):
        render_one(*args.pictures[i:i + 3])
    return 0


def render_one(kind, name, out):
    if kind in ("scene", "ui"):
        path = (SCENE_ART if kind == "scene" else UI_ART) / f"{name}.svg"
        vb, px = svg_size(path)
        rsvg(framed_svg(path, vb, px, ""), px, out, name)
        return 0
    model, views = Model(), Views()
    if kind == "stage":
        n = int(name)
        render_view(views.stage_of(n), out, VIEW_STAGE, f"stage {n:03d}",
                    extra_hide=overlay_groups_on(model, views, n))
    elif kind == "overlay":
        n = overlay_places(model)[name]
        v = views.at(n) if isinstance(n, str) else views.stage_of(n)
        o = views.overlays[name]
        group = o["group"]
        rect = view_rect(v)
        area = area_in_view(overlay_box(v, o), rect)
        if area is None:
            raise ArtError(f"{name}: {group} lies outside the view of {place_name(n)}")
        crop = (rect[0] + area[0] * rect[2], rect[1] + area[1] * rect[3], area[2] * rect[2], area[3] * rect[3])
        px = (max(1, round(area[2] * VIEW_STAGE[0])), max(1, round(area[3] * VIEW_STAGE[1])))
        if o["patch"]:
            render_view(v, out, px, name, crop=crop, extra_show=o["show"],
                        extra_hide=overlay_groups_on(model, views, n) + o["hide"])
        else:
            render_view(v, out, px, name, only=[group] + o["also"], crop=crop)
    elif kind == "item":
        render_view(views.items[name], out, (VIEW_STAGE[0], VIEW_STAGE[1]), name,
                    extra_hide=overlay_groups_on(model, views, name))
    elif kind == "icon":
        render_view(views.icons[name], out, (ICON_PX, ICON_PX), f"icon {name}", square=True)
    else:
        raise ArtError(f"no picture kind {kind}")
    return 0


def cmd_check(args):
    faults = check_views(Views())
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


def main(argv):
    p = argparse.ArgumentParser(prog="tools/art.py", description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    s = sub.add_parser("stage")
    s.add_argument("n", type=int)
    s.add_argument("--clean", action="store_true")
    s.add_argument("-o", "--out")
    s.set_defaults(run=cmd_stage)
    s = sub.add_parser("place")
    s.add_argument("place")
    s.add_argument("--clean", action="store_true")
    s.add_argument("-o", "--out")
    s.set_defaults(run=cmd_place)
    for name, run in (("item", cmd_item), ("icon", cmd_icon)):
        s = sub.add_parser(name)
        s.add_argument("name")
        s.add_argument("--clean", action="store_true")
        s.add_argument("-o", "--out")
        s.set_defaults(run=run)
    s = sub.add_parser("items")
    s.add_argument("--clean", action="store_true")
    s.add_argument("-o", "--out")
    s.set_defaults(run=cmd_items)
    s = sub.add_parser("scene")
    s.add_argument("name")
    s.add_argument("-o", "--out")
    s.set_defaults(run=cmd_scene)
    s = sub.add_parser("check")
    s.set_defaults(run=cmd_check)
    s = sub.add_parser("pictures")
    s.set_defaults(run=cmd_pictures)
    s = sub.add_parser("render")
    s.add_argument("pictures", nargs="+", metavar="KIND NAME OUT")
    s.set_defaults(run=cmd_render)
    s = sub.add_parser("table")
    s.add_argument("locks")
    s.add_argument("out")
    s.add_argument("--model", default=MODEL, help="the room model's folder (a copy to prove)")
    s.set_defaults(run=cmd_table)
    args = p.parse_args(argv[1:])
    try:
        return args.run(args) or 0
    except ArtError as e:
        print(f"tools/art.py: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
