"""Prints what a spreadsheet library finds in one sheet of a workbook (the
first, or the one whose index follows the file's name), one fact a line, for
the workbook tests to read:

  sheet NAME                          (every sheet)
  freeze CELL
  filter RANGE
  width MIN MAX WIDTH                 (every column definition)
  cell ROW COLUMN TYPE BOLD STYLE TEXT FORMULA FILL
                                      (every cell with a value)
  rowfill ROW FILL                    (every row with a format that fills it)
  chart TYPE DIRECTION TITLE          (every chart on the sheet)
  series CATEGORIES VALUES            (every series of the chart before)

TEXT is a formula's value as the file holds it, which a program shows until
it calculates the formula; FORMULA is the formula as the sheet's XML holds it.
NAME, STYLE (the cell's named style), TEXT and FORMULA are UTF-8 in hex ("-"
when empty), so any text fits on a line. FILL is the colour of a solid fill
as RRGGBB, "-" when there is none.
"""

import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ElementTree

import openpyxl
from openpyxl.utils.cell import coordinate_from_string, column_index_from_string

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELATIONSHIPS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
RELATIONSHIP_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def hex_text(text):
    return text.encode("utf-8").hex() or "-"


def fill_colour(fill):
    if fill is None or fill.fill_type != "solid" or not isinstance(fill.fgColor.rgb, str):
        return "-"
    return fill.fgColor.rgb[-6:]


def sheet_part(archive, index):
    """The path in the archive of the sheet with the index."""
    workbook = ElementTree.fromstring(archive.read("xl/workbook.xml"))
    key = workbook.find(MAIN + "sheets")[index].get(RELATIONSHIP_ID)
    relationships = ElementTree.fromstring(archive.read("xl/_rels/workbook.xml.rels"))
    target = next(r.get("Target") for r in relationships.iter(RELATIONSHIPS + "Relationship") if r.get("Id") == key)
    return target.lstrip("/") if target.startswith("/") else posixpath.join("xl", target)


def formulas(path, index):
    """The formula of every cell that holds one, by (row, column), read from the sheet's XML."""
    found = {}
    with zipfile.ZipFile(path) as archive, archive.open(sheet_part(archive, index)) as xml:
        for _, element in ElementTree.iterparse(xml):
            if element.tag != MAIN + "c":
                continue
            formula = element.find(MAIN + "f")
            if formula is not None:
                letters, row = coordinate_from_string(element.get("r"))
                found[(row, column_index_from_string(letters))] = formula.text or ""
            element.clear()
    return found


index = int(sys.argv[2]) if len(sys.argv) > 2 else 0
workbook = openpyxl.load_workbook(sys.argv[1], data_only=True)
for name in workbook.sheetnames:
    print("sheet", hex_text(name))
sheet = workbook.worksheets[index]
print("freeze", sheet.freeze_panes or "-")
print("filter", sheet.auto_filter.ref or "-")
for dimension in sheet.column_dimensions.values():
    print("width", dimension.min, dimension.max, dimension.width)
sheet_formulas = formulas(sys.argv[1], index)
# The cells read from the file (iter_rows would make one for every empty
# place of the sheet's rectangle as well).
for (row, column), cell in sorted(sheet._cells.items()):
    if cell.value is None:
        continue
    print("cell", row, column, cell.data_type, int(bool(cell.font.b)), hex_text(cell.style),
          hex_text(str(cell.value)), hex_text(sheet_formulas.get((row, column), "")), fill_colour(cell.fill))
for row, dimension in sorted(sheet.row_dimensions.items()):
    if dimension.s and fill_colour(dimension.fill) != "-":
        print("rowfill", row, fill_colour(dimension.fill))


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
