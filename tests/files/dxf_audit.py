#!/usr/bin/env python3
# Opens a DXF file with ezdxf, audits it and counts its model-space entities as the system's
# shapes: prints "errors fixes lines arcs texts points polygons" (arcs = ARC, CIRCLE and
# ELLIPSE, polygons = LWPOLYLINE). Exits 3 when ezdxf is missing, 2 when the file fails to load.
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception as error:  # a file ezdxf cannot read at all
        print("load failed:", error, file=sys.stderr)
        sys.exit(2)
    auditor = doc.audit()
    for error in auditor.errors:
        print("error:", error.message, file=sys.stderr)
    for fix in auditor.fixes:
        print("fix:", fix.message, file=sys.stderr)
    kinds = {}
    for e in doc.modelspace():
        kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
    arcs = kinds.get("ARC", 0) + kinds.get("CIRCLE", 0) + kinds.get("ELLIPSE", 0)
    print(len(auditor.errors), len(auditor.fixes), kinds.get("LINE", 0), arcs,
          kinds.get("TEXT", 0), kinds.get("POINT", 0), kinds.get("LWPOLYLINE", 0))


if __name__ == "__main__":
    main()
