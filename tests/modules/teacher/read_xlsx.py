#!/usr/bin/env python3
# Dumps a written spreadsheet as JSON with an independent reader: the first sheet's
# name, its cells by "row,column" (from 0), which of them are number cells, and its
# merged ranges ("A1:F1").
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
numbers = []
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None:
            key = "%d,%d" % (cell.row - 1, cell.column - 1)
            cells[key] = cell.value if isinstance(cell.value, str) else repr(cell.value)
            if cell.data_type == "n":
                numbers.append(key)
json.dump({"sheets": len(book.worksheets), "name": sheet.title, "cells": cells, "numbers": sorted(numbers),
           "merges": sorted(str(r) for r in sheet.merged_cells.ranges)}, sys.stdout, ensure_ascii=False)
