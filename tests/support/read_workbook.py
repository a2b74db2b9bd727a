"""Prints what a spreadsheet library finds in one sheet of a workbook (the
first, or the one whose index follows the file's name), one fact a line, for
the workbook tests to read:

  sheet NAME                          (every sheet)
  freeze CELL
  filter RANGE
  width MIN MAX WIDTH                 (every column definition)
  cell ROW COLUMN TYPE BOLD TEXT LINK (every cell with a value)
  chart TYPE DIRECTION TITLE          (every chart on the sheet)
  series CATEGORIES VALUES            (every series of the chart before)

NAME, TEXT and LINK are UTF-8 in hex ("-" when empty), so any text fits on a line.
"""
import sys

import openpyxl
from openpyxl.packaging.relationship import RelationshipList


def find_relationship(relationships, key):
    """The relationship by its id, from an index made once: openpyxl's own
    lookup searches the list for every link, which takes minutes on a sheet
    with Excel's limit of 65,530 links."""
    by_id = relationships.__dict__.get("_by_id")
    if by_id is None or len(by_id) != len(relationships.Relationship):
        by_id = relationships.__dict__["_by_id"] = {r.Id: r for r in relationships.Relationship}
    return by_id[key]


RelationshipList.__getitem__ = find_relationship


def hex_text(text):
    return text.encode("utf-8").hex() or "-"


workbook = openpyxl.load_workbook(sys.argv[1])
for name in workbook.sheetnames:
    print("sheet", hex_text(name))
sheet = workbook.worksheets[int(sys.argv[2]) if len(sys.argv) > 2 else 0]
print("freeze", sheet.freeze_panes or "-")
print("filter", sheet.auto_filter.ref or "-")
for dimension in sheet.column_dimensions.values():
    print("width", dimension.min, dimension.max, dimension.width)
# The cells read from the file (iter_rows would make one for every empty
# place of the sheet's rectangle as well).
for (row, column), cell in sorted(sheet._cells.items()):
    if cell.value is None:
        continue
    link = cell.hyperlink.target if cell.hyperlink else ""
    print("cell", row, column, cell.data_type, int(bool(cell.font.b)),
          hex_text(str(cell.value)), hex_text(link or ""))


def title_text(title):
    if title is None or title.tx is None or title.tx.rich is None:
        return ""
    return "".join(run.t for paragraph in title.tx.rich.p for run in (paragraph.r or []))


def reference(data):
    for kind in ("strRef", "numRef"):
        ref = getattr(data, kind, None)
        if ref is not None:
            return ref.f
    return ""


for chart in sheet._charts:
    print("chart", chart.tagname, getattr(chart, "barDir", None) or "-", hex_text(title_text(chart.title)))
    for series in chart.series:
        print("series", hex_text(reference(series.cat)), hex_text(reference(series.val)))
