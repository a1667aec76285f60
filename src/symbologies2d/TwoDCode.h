#pragma once
// Drawing of generated 2-D symbols. A generator yields a module grid; the
// adapter turns it into one path with a square per dark module, scales that
// path so that the dark modules span the given rectangle's width exactly
// (starting at its top-left corner, height following the symbol's aspect), and
// fills it. Light margins of the grid never count.
//
// `TwoDCode` is the base of `PDF417Code`; `AztecCode` and `CIQRCode` draw the
// same way on their own.

#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "symbologies2d/MatrixGenerator.h"

#include <optional>
#include <string>
#include <string_view>

class DrawingContext;

class TwoDCode {
public:
    TwoDCode() = default;
    virtual ~TwoDCode() = default;

    // Keeps the text's UTF-8 bytes as `data`; no text leaves the object without
    // data.
    virtual void initWithData(std::optional<std::string_view> text);
    const std::optional<std::string>& data() const { return _data; }
    void setData(std::optional<std::string> data) { _data = std::move(data); }

    // Draws the symbol into `rect` in `colour`. False when nothing could be
    // generated or the symbol has no dark module.
    bool drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour) const;
    // `res` is accepted for the callers' sake and has no effect.
    bool drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour, int res) const;

    // The frame of a symbol drawn `width` points wide with a quiet zone of
    // `spaceAroundBarcode` inches (q whole points) on every side:
    // (-q, -q, width + 2q, width · grid height / grid width + 2q). Without a
    // symbol the symbol's own height counts as 0.
    RectF getRect(float width, double spaceAroundBarcode) const;

    // The module grid of `data`; the base class makes none.
    virtual std::optional<ModuleGrid> codeImageWithData() const { return std::nullopt; }

    // One square of side `scale` per dark module, at (column · scale,
    // row · scale), as one path with line width 0. Horizontal runs of dark
    // modules are joined into one rectangle; the filled area is the same.
    static BezierPath drawBarcode(const ModuleGrid& grid, double scale);
    // Moves and scales `path` so that its bounds start at `rect`'s origin and
    // span its width, then fills it. False (nothing drawn) for an empty path.
    static bool fillPlaced(DrawingContext& context, BezierPath path, const RectF& rect, const Colour& colour);
    // The transform `fillPlaced` applies to a path with bounds `bounds`.
    static AffineTransform placement(const RectF& bounds, const RectF& rect);

private:
    std::optional<std::string> _data;
};
