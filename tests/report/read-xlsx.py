#!/usr/bin/env python3
"""Prints the cells of a spreadsheet's first sheet as JSON, one object a cell: its reference, its
type as the file says it (n number, s text, f formula), its value, formula and number format; then
the frozen rows and the column widths. Only the standard library: the sheet's XML out of the zip."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def read(path):
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            raise SystemExit("damaged zip")
        styles = ET.fromstring(z.read("xl/styles.xml"))
        formats = {int(f.get("numFmtId")): f.get("formatCode") for f in styles.iterfind("m:numFmts/m:numFmt", NS)}
        xfs = [int(x.get("numFmtId", "0")) for x in styles.iterfind("m:cellXfs/m:xf", NS)]
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    cells = []
    for c in sheet.iterfind("m:sheetData/m:row/m:c", NS):
        f = c.find("m:f", NS)
        v = c.find("m:v", NS)
        kind = c.get("t", "n")
        value = None
        if kind == "inlineStr":
            value = "".join(t.text or "" for t in c.iterfind("m:is//m:t", NS))
            # The format's escape of characters XML does not keep, as _x000D_ for a carriage return.
            value = re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)
            kind = "s"
        elif v is not None:
            value = float(v.text)
        fmt_id = xfs[int(c.get("s", "0"))]
        cells.append({
            "ref": c.get("r"),
            "type": "f" if f is not None else kind,
            "value": value,
            "formula": f.text if f is not None else None,
            "format": formats.get(fmt_id, "General" if fmt_id == 0 else str(fmt_id)),
        })
    pane = sheet.find("m:sheetViews/m:sheetView/m:pane", NS)
    widths = [float(col.get("width")) for col in sheet.iterfind("m:cols/m:col", NS)]
    return {
        "cells": cells,
        "frozenRows": int(float(pane.get("ySplit"))) if pane is not None and pane.get("state") == "frozen" else 0,
        "widths": widths,
    }


print(json.dumps(read(sys.argv[1]), ensure_ascii=False))
