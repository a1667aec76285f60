#pragma once
// What the symbol classes (PLANET, the four-state postal codes, Pharmacode,
// Telepen, Code 11/93/MSI) share for drawing: filled rectangles in the
// barcode's colour, one-line (or two-line) messages drawn in place of a symbol
// whose data is invalid, and the look-up of their localised texts.

#include "barcodeengine/LinearEngine.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Geometry.h"

#include <string>
#include <string_view>

// The stroke colour of the barcode being drawn, black without one.
Colour symbolColour(const EngineContext& engine);
// Fills the rectangle (x, y, w, h) in that colour; nothing for an empty one.
void fillSymbolRect(EngineContext& engine, double x, double y, double w, double h);
// Draws the text with the platform's string drawing: its first line's top-left
// corner at (x, top), the baseline one ascender lower; a line feed starts a new
// line. In the barcode's colour (CMYK when the context draws CMYK).
void drawSymbolMessage(EngineContext& engine, const Font& font, std::string_view text, double x, double top);
// Width and height of such a text (all lines).
SizeF symbolMessageSize(const Font& font, std::string_view text);
// The current language's text for a key of the string tables; the key itself
// when the table has none, so a message never goes blank.
std::string localisedSymbolText(std::string_view key);
