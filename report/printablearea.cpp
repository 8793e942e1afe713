/*
 * printableArea clips each axis on its own: the start is the near edge clamped into the paper, and
 * the end is the paper less the far edge, clamped between that start and the paper. fieldsOutside
 * measures how far each text-printing field's box reaches past each side of such an area.
 */
#include "report/printablearea.h"

#include <algorithm>
#include <cmath>

namespace report {

TTenthsRect printableArea(long double paperWidthTenths, long double paperLengthTenths,
                          const TUnprintableEdges& edges)
{
    // A negative edge (a driver's rounding) prints no farther than the paper; a value that is
    // no number at all counts as no edge.
    const auto span = [](long double paper, long double before, long double after) {
        const auto finite = [](long double v) { return std::isfinite(v) ? v : 0.0L; };
        paper = std::max(finite(paper), 0.0L);
        before = finite(before);
        after = finite(after);
        const long double start = std::clamp(before, 0.0L, paper);
        // Example: paper 2100, before 50 and after 60 give start 50, end 2040 and size 1990;
        // before 1500 and after 1000 give end 1500, so the size is 0 at 1500.
        const long double end = std::clamp(paper - after, start, paper);
        return std::pair{start, end - start};
    };
    const auto [left, width] = span(paperWidthTenths, edges.leftTenths, edges.rightTenths);
    const auto [top, height] = span(paperLengthTenths, edges.topTenths, edges.bottomTenths);
    return {left, top, width, height};
}

std::vector<TFieldOutside> fieldsOutside(const TTenthsRect& printable,
                                         const std::vector<TPlacedField>& fields)
{
    std::vector<TFieldOutside> outside;
    for (const TPlacedField& field : fields) {
        if (!field.printsText)
            continue;
        const TTenthsRect& b = field.box;
        // A positive reach is the distance past that side: an area left of 50 and a box left of 30
        // give 20 on the left.
        const std::pair<TPaperSide, long double> reaches[] = {
            {TPaperSide::Left, printable.leftTenths - b.leftTenths},
            {TPaperSide::Top, printable.topTenths - b.topTenths},
            {TPaperSide::Right, b.rightTenths() - printable.rightTenths()},
            {TPaperSide::Bottom, b.bottomTenths() - printable.bottomTenths()},
        };
        std::vector<TOverhang> overhangs;
        for (const auto& [side, tenths] : reaches) {
            // Only strictly positive reaches count, so a box lying exactly on an edge is inside.
            if (tenths > 0)
                overhangs.push_back({side, tenths});
        }
        if (!overhangs.empty())
            outside.push_back({field.name, b, std::move(overhangs)});
    }
    return outside;
}

} // namespace report
