#!/usr/bin/env python3
"""What a spreadsheet reads from an exported register: the CSV module's rows, with the amount
read as a decimal number and the dates as dates, and every field shown as a spreadsheet shows
it (a formula giving a text shows the text; what looks like a number becomes one, with at most
15 significant digits). Prints JSON; exits 1 on anything a spreadsheet would not read as
intended."""
import csv
import datetime
import decimal
import json
import re
import sys

AMOUNT = re.compile(r"^[0-9]+\.[0-9]{2}$")
TEXT_FORMULA = re.compile(r'="((?:[^"]|"")*)"')
NUMBER = re.compile(r"[+-]?[0-9]+(\.[0-9]*)?([eE][+-]?[0-9]+)?")


def shown(field):
    formula = TEXT_FORMULA.fullmatch(field)
    if formula:
        return formula.group(1).replace('""', '"')
    if NUMBER.fullmatch(field):
        return "%.15g" % float(field)
    return field


with open(sys.argv[1], "rb") as raw:
    bom = raw.read(3) == b"\xef\xbb\xbf"
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
header, body = rows[0], rows[1:]
col = {name: i for i, name in enumerate(header)}
out = []
for fields in body:
    amount = fields[col["金额"]]
    if not AMOUNT.match(amount):
        sys.exit("amount is not a number with two decimals: %r" % amount)
    printed = datetime.datetime.fromisoformat(fields[col["打印时间"]])
    issue = datetime.date.fromisoformat(fields[col["出票日期"]])
    out.append({
        "fields": [shown(f) for f in fields],
        "fen": int(decimal.Decimal(amount) * 100),
        "printed": printed.isoformat(),
        "issue": issue.isoformat(),
    })
json.dump({"bom": bom, "header": header, "rows": out}, sys.stdout, ensure_ascii=False)
