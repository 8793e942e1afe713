#pragma once

#include <QString>
#include <vector>

namespace report {

/// The strips along the paper's edges a printer cannot print on, as it reports them, in tenths
/// of a millimetre. A printer that reports none has 0 on every side.
struct TUnprintableEdges
{
    long double leftTenths = 0;
    long double topTenths = 0;
    long double rightTenths = 0;
    long double bottomTenths = 0;

    bool operator==(const TUnprintableEdges&) const = default;
};

/// A rectangle on the paper, tenths of a millimetre from its top-left corner.
struct TTenthsRect
{
    long double leftTenths = 0;
    long double topTenths = 0;
    long double widthTenths = 0;
    long double heightTenths = 0;

    long double rightTenths() const { return leftTenths + widthTenths; }
    long double bottomTenths() const { return topTenths + heightTenths; }
    bool isEmpty() const { return widthTenths <= 0 || heightTenths <= 0; }
    bool operator==(const TTenthsRect&) const = default;
};

/// Where a printer can print on a sheet: the paper less its unprintable edges, never beyond the
/// paper. Edges that meet or cross leave an empty area (no width or no height) at the place
/// where they meet.
TTenthsRect printableArea(long double paperWidthTenths, long double paperLengthTenths,
                          const TUnprintableEdges& edges);

/// A printed field's box on the page, as the run laid it out.
struct TPlacedField
{
    QString name;
    TTenthsRect box;
    /// A field with no text prints nothing, wherever its box lies.
    bool printsText = true;
};

enum class TPaperSide
{
    Left,
    Top,
    Right,
    Bottom
};

/// How far a box reaches past one side of the printable area.
struct TOverhang
{
    TPaperSide side;
    long double tenths;
};

/// A field part of whose box lies outside the printable area, with every side it crosses in
/// the order left, top, right, bottom.
struct TFieldOutside
{
    QString name;
    TTenthsRect box;
    std::vector<TOverhang> overhangs;
};

/// The fields that print text and reach past the printable area, in the order given.
std::vector<TFieldOutside> fieldsOutside(const TTenthsRect& printable,
                                         const std::vector<TPlacedField>& fields);

} // namespace report
