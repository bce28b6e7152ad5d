#!/usr/bin/env python3
# Counts what a DXF file's model space gives as the drawing's shapes, independently of the
# system's reader: INSERTs (with their column and row arrays and ATTRIBs) and DIMENSIONs are
# expanded through their blocks by ezdxf, then each entity is counted as the reader turns it
# into shapes: lines (LINE, straight segments of polylines), arcs (ARC, CIRCLE, ELLIPSE,
# bulge segments of polylines), texts (TEXT, MTEXT, visible ATTRIB with text), points and
# polygons (closed polylines not all of arcs, whatever their number of vertices); a closed
# polyline keeps its closing segment.
# Usage: dxf_counts.py FILE...   prints "lines arcs texts points polygons FILE" per file.
import sys

import math

import ezdxf
from ezdxf import recover
from ezdxf.math import bulge_to_arc


def is_whole_circle(points):
    """Closed, all arcs of one circle that turn once round it."""
    arcs = [bulge_to_arc(a[:2], b[:2], a[2])
            for a, b in zip(points, points[1:] + points[:1])]
    centre, _, _, radius = arcs[0]
    same = all(abs(c[0] - centre[0]) < 1e-9 * max(1, radius)
               and abs(c[1] - centre[1]) < 1e-9 * max(1, radius)
               and abs(r - radius) < 1e-9 * max(1, radius) for c, _, _, r in arcs)
    turn = sum(4 * math.atan(a[2]) for a in points)
    return same and abs(abs(turn) - 2 * math.pi) < 1e-9


def polyline_parts(points, closed):
    """(lines, arcs, polygons) for vertices given as (x, y, bulge). A closed polyline keeps
    its closing segment: all of arcs it gives those arcs (one circle when they make one),
    otherwise a polygon of as many vertices as it has."""
    segments = points if closed else points[:-1]
    if closed and len(points) >= 2 and all(a[2] for a in segments):
        return (0, 1, 0) if is_whole_circle(points) else (0, len(points), 0)
    if closed:
        return 0, 0, 1
    lines = arcs = 0
    for a in segments:
        if a[2]:
            arcs += 1
        else:
            lines += 1
    return lines, arcs, 0


def count(entities, totals, depth=0):
    for e in entities:
        kind = e.dxftype()
        if kind == "LINE":
            totals[0] += 1
        elif kind in ("ARC", "CIRCLE", "ELLIPSE"):
            totals[1] += 1
        elif kind == "TEXT" or (kind == "ATTRIB" and not e.is_invisible):
            if e.dxf.text.strip("\0"):
                totals[2] += 1
        elif kind == "MTEXT":
            if e.plain_text().strip():
                totals[2] += 1
        elif kind == "POINT":
            totals[3] += 1
        elif kind == "LWPOLYLINE":
            pts = [(p[0], p[1], p[4]) for p in e.get_points("xyseb")]
            add(totals, polyline_parts(pts, e.closed))
        elif kind == "POLYLINE":
            if e.is_2d_polyline or e.is_3d_polyline:
                pts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.get("bulge", 0))
                       for v in e.vertices]
                add(totals, polyline_parts(pts, e.is_closed))
        elif kind == "INSERT" and depth < 16:
            for single in e.multi_insert():
                count(single.virtual_entities(), totals, depth + 1)
                count(single.attribs, totals, depth + 1)
        elif kind == "DIMENSION" and depth < 16:
            count(e.virtual_entities(), totals, depth + 1)


def add(totals, parts):
    totals[0] += parts[0]
    totals[1] += parts[1]
    totals[4] += parts[2]


def main():
    for path in sys.argv[1:]:
        try:
            doc = ezdxf.readfile(path)
        except Exception:
            doc, _ = recover.readfile(path)
        totals = [0, 0, 0, 0, 0]
        count(doc.modelspace(), totals)
        print(*totals, path)


if __name__ == "__main__":
    main()
