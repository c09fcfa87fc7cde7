"""Reads a laser DXF with ezdxf and prints what the checks compare, as JSON."""
import json
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
layer = doc.layers.get("CUT")
entities = []
for e in doc.modelspace():
    if e.dxftype() == "LWPOLYLINE":
        entities.append({
            "type": "LWPOLYLINE",
            "layer": e.dxf.layer,
            "closed": bool(e.closed),
            "points": [[round(x, 3), round(y, 3)] for x, y in e.get_points("xy")],
        })
    else:
        entities.append({"type": e.dxftype(), "layer": e.dxf.layer})
print(json.dumps({
    "version": doc.dxfversion,
    "insunits": doc.header.get("$INSUNITS"),
    "layer": {"color": layer.color, "linetype": layer.dxf.linetype},
    "entities": entities,
}))
