#!/usr/bin/env python3
"""What a spreadsheet reads from an exported register: the CSV module's rows, with the amount
read as a decimal number and the dates as dates. Prints JSON; exits 1 on anything a
spreadsheet would not read as intended."""
import csv
import datetime
import decimal
import json
import re
import sys

AMOUNT = re.compile(r"^[0-9]+\.[0-9]{2}$")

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
        "fields": fields,
        "fen": int(decimal.Decimal(amount) * 100),
        "printed": printed.isoformat(),
        "issue": issue.isoformat(),
    })
json.dump({"bom": bom, "header": header, "rows": out}, sys.stdout, ensure_ascii=False)
