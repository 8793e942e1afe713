#!/usr/bin/python3
"""Prints every straight stroke of a PDF, one per line:
    page  x0  y0  x1  y1  width
in points, x from the page's left edge and y from its top edge, width the stroke's line width.
A filled rectangle that is one stroke drawn as an outline (as some renderers write a thick
line) counts as the line along its middle."""
import sys

from pdfminer.high_level import extract_pages
from pdfminer.layout import LTCurve, LTLine, LTRect


def shapes(item):
    if isinstance(item, LTCurve):
        yield item
        return
    for child in getattr(item, "_objs", []):
        yield from shapes(child)


def main(path):
    for number, page in enumerate(extract_pages(path), start=1):
        height = page.height
        for shape in shapes(page):
            if isinstance(shape, LTLine):
                (x0, y0), (x1, y1) = shape.pts[0], shape.pts[-1]
                width = shape.linewidth
            elif isinstance(shape, LTRect) and shape.fill and not shape.stroke:
                # A thin filled rectangle: the line along its long middle.
                if shape.width >= shape.height:
                    x0, x1 = shape.x0, shape.x1
                    y0 = y1 = (shape.y0 + shape.y1) / 2
                    width = shape.height
                else:
                    y0, y1 = shape.y0, shape.y1
                    x0 = x1 = (shape.x0 + shape.x1) / 2
                    width = shape.width
            else:
                continue
            print(f"{number} {x0:.4f} {height - y0:.4f} {x1:.4f} {height - y1:.4f} {width:.4f}")


if __name__ == "__main__":
    main(sys.argv[1])
