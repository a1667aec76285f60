/*
 * Draws a sheet page by walking the cells in filling order and giving consecutive records to those
 * that are not skipped. Pagination and geometry are rebuilt from the options on each call, so
 * pages can be drawn in any order. The record count is kept from its first use, which holds the
 * page count and the pages of a job together.
 */
#include "print/SheetRenderer.h"

#include "objects/ColorRect.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "print/LabelOutline.h"

#include <limits>

namespace {

// Objects address their merge records with 32-bit numbers; a label past that
// has no record any object could give it.
constexpr std::int64_t kLastAddressableRecord = std::numeric_limits<std::int32_t>::max();

}  // namespace

SheetRenderer::SheetRenderer(SheetContent content) : _content(std::move(content)) {}

SheetRenderer::~SheetRenderer() {
    for (const std::shared_ptr<ColorRect>& object : _content.objects)
        if (object) object->emptyseq_datafile();
}

const std::vector<std::uint8_t>* SheetRenderer::flags() const {
    return _content.skipFlags.empty() ? nullptr : &_content.skipFlags;
}

std::int64_t SheetRenderer::printedLabelsPerSheet() const { return countPrintedLabels(_content.label, flags()); }

std::int64_t SheetRenderer::recordCount() {
    // The leading :: picks the free function that reads the files; without it the name would mean
    // this member.
    if (!_recordCount) _recordCount = ::recordCount(_content.objects);
    return *_recordCount;
}

SheetPagination SheetRenderer::pagination(const SheetOptions& options) {
    return SheetPagination(printedLabelsPerSheet(), recordCount(), options.range);
}

int SheetRenderer::knowsPageRange(const SheetOptions& options) { return pagination(options).pageCount(); }

void SheetRenderer::drawPage(DrawingContext& ctx, int page, const SheetOptions& options, const DrawingOptions& drawing) {
    // Leaves before pagination, which may have to read the data files.
    if (printedLabelsPerSheet() < 1) return;
    const PageRecords records = pagination(options).recordsOfPage(page);
    const SheetGeometry geometry(_content.label, flags(), options.downFirst, options.calibrationOffset);
    const BezierPath outline = getLabelBoundPath(_content.label);
    const BezierPath clip = getLabelBoundPath(_content.label, true, options.clampedBleed());
    const RectF pageRect{{0, 0}, ctx.pageSize()};

    std::int64_t record = records.first;
    for (std::int64_t i = 0; i < geometry.cellCount(); ++i) {
        if (geometry.isSkipped(i)) continue;
        // Records only grow, so the first one out of bounds ends the page. A skipped cell uses up
        // no record: starting at record 4 with cell 0 skipped, cell 1 gets 4 and cell 2 gets 5. An
        // outline print ignores records and reaches every printed cell.
        if (!options.outline && (record >= records.end || record > kLastAddressableRecord)) break;
        const PointF origin = geometry.cellOrigin(i);
        ctx.save();
        ctx.translate(origin.x, origin.y);
        if (options.outline) {
            BezierPath stroke = outline;
            stroke.setLineWidth(0.5);
            ctx.stroke(stroke, Colour::black());
            if (i == 0)
                drawCalibrationRulers(ctx, outline.bounds(),
                                      options.rulerUnit == SheetOptions::RulerUnit::Centimeters);
        } else {
            // Crop marks are drawn before the clip is set, so it cannot cut them off. Trim marks
            // come after the objects and inside the clip, so they lie on top of the label and end
            // at the bleed.
            if (options.cropMarks) drawCropMarks(ctx, outline);
            ctx.save();
            ctx.clip(clip);
            for (const std::shared_ptr<ColorRect>& object : _content.objects)
                if (object) object->printFrame(ctx, drawing, pageRect, static_cast<std::int32_t>(record));
            if (options.trimMarks) drawTrimMarks(ctx, outline);
            ctx.restore();
            ++record;
        }
        ctx.restore();
    }
}
