/*
 * Draws and measures short messages through Pango, and fills rectangles through the engine's bar
 * primitive, in the barcode's stroke colour. Drawing and measuring build their layout in one
 * helper, so both use the same font setup, resolution and text decoding; measuring needs no cairo
 * context.
 */
#include "barcodeengine/SymbolText.h"

#include "barcodeengine/LinearEngine.h"
#include "localisation/Language.h"
#include "platform/DrawingContext.h"

#include <pango/pangocairo.h>

#include <memory>

namespace {

using LayoutPtr = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

// A layout at 72 units per inch: points are the unit of every context.
LayoutPtr messageLayout(cairo_t* cr, const Font& font, std::string_view text) {
    LayoutPtr layout(cr ? pango_cairo_create_layout(cr) : nullptr, &g_object_unref);
    // Without a cairo context, as when measuring, the layout is made from a temporary context of
    // the default font map. The layout holds its own reference to that context, so releasing ours
    // at the end of the block is fine.
    if (!layout) {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        std::unique_ptr<PangoContext, decltype(&g_object_unref)> context(pango_font_map_create_context(map),
                                                                           &g_object_unref);
        layout.reset(pango_layout_new(context.get()));
    }
    // At 72 units per inch a 12-point font is 12 units in size. The layout must then be told that
    // its context changed, or it may keep results computed for the old resolution.
    pango_cairo_context_set_resolution(pango_layout_get_context(layout.get()), 72);
    pango_layout_context_changed(layout.get());
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
        font.newPangoDescription(), &pango_font_description_free);
    pango_layout_set_font_description(layout.get(), description.get());
    const std::string s = hrtTextFromBytes(text);
    pango_layout_set_text(layout.get(), s.c_str(), static_cast<int>(s.size()));
    return layout;
}

}  // namespace

Colour symbolColour(const EngineContext& engine) {
    return engine.barcode ? engine.barcode->strokeColor() : Colour::black();
}

void fillSymbolRect(EngineContext& engine, double x, double y, double w, double h) {
    // The negated comparisons also turn away a NaN width or height.
    if (!(w > 0) || !(h > 0)) return;
    drawBar(engine, y, x, y + h, x, w);
}

void drawSymbolMessage(EngineContext& engine, const Font& font, std::string_view text, double x, double top) {
    if (!engine.context || text.empty()) return;
    cairo_t* cr = engine.context->cairo();
    if (!cr) return;
    LayoutPtr layout = messageLayout(cr, font, text);
    // The layout's first baseline lies one ascender of the font below the top.
    const double baseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Pango places a layout by its top edge, so y is shifted to bring the first baseline to top +
    // ascender: with top 100, ascender 9 and layout baseline 11, y is 98 and the baseline falls at
    // 109.
    const double y = top + font.ascender() - baseline;
    const RGBA rgba = engine.context->drawingColour(symbolColour(engine)).rgba();
    cairo_save(cr);
    cairo_set_source_rgba(cr, rgba.r, rgba.g, rgba.b, rgba.a);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    engine.context->noteText(hrtTextFromBytes(text),
                             RectF(x, y, logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)),
                             symbolColour(engine));
}

SizeF symbolMessageSize(const Font& font, std::string_view text) {
    if (text.empty()) return {0, 0};
    LayoutPtr layout = messageLayout(nullptr, font, text);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
}

std::string localisedSymbolText(std::string_view key) {
    auto text = languageStringForKey(key);
    return text && !text->empty() ? *text : std::string(key);
}
