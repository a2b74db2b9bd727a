"""Prints what a spreadsheet library finds in the first sheet of a workbook,
one fact a line, for the workbook tests to read:

  sheet NAME                          (every sheet)
  freeze CELL
  filter RANGE
  width MIN MAX WIDTH                 (every column definition)
  cell ROW COLUMN TYPE BOLD TEXT LINK (every cell with a value)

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
sheet = workbook.worksheets[0]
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
