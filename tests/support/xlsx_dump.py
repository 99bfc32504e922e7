#!/usr/bin/env python3
"""Prints an .xlsx workbook as JSON, read with openpyxl (a reader independent of the writer).

{"sheets": [{"name": ..., "rows": [[cell or null, ...], ...], "widths": {"0": 8.7, ...},
             "column_bold": {"0": true, ...}}]}
A cell is {"v": value, "t": openpyxl's data type, "fmt": number format, "bold": bool,
"align": horizontal alignment or null}.
"""
import datetime
import json
import sys

import openpyxl


def cell_json(cell):
    if cell.value is None:
        return None
    value = cell.value
    shown = None
    # Numbers in date and duration formats come back as dates and durations: turned back into
    # the stored day fractions, with their text as Python shows it ("0:01:30").
    if isinstance(value, datetime.timedelta):
        shown = str(value)
        value = value.total_seconds() / 86400.0
    elif isinstance(value, datetime.datetime):
        shown = value.isoformat()
        value = (value - datetime.datetime(1899, 12, 30)).total_seconds() / 86400.0
    elif isinstance(value, datetime.time):
        shown = value.isoformat()
        value = (value.hour * 3600 + value.minute * 60 + value.second + value.microsecond / 1e6) / 86400.0
    elif not isinstance(value, (str, int, float, bool)):
        value = str(value)
    return {
        "v": value,
        "shown": shown,
        "t": cell.data_type,
        "fmt": cell.number_format,
        "bold": bool(cell.font and cell.font.b),
        "align": cell.alignment.horizontal if cell.alignment else None,
    }


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = [[cell_json(c) for c in row] for row in sheet.iter_rows()]
        widths = {}
        for dim in sheet.column_dimensions.values():
            if dim.min is None or dim.max is None or dim.width is None:
                continue
            for col in range(dim.min, dim.max + 1):
                widths[str(col - 1)] = dim.width
        sheets.append({"name": sheet.title, "rows": rows, "widths": widths})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
