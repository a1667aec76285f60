#pragma once
// How one drawing pass draws the objects: for the screen or for output, at
// which zoom, showing which merge record, in which colour model, with which
// quiet zone around barcodes. The canvas
// makes this value from its own state for every pass (RectsView::drawingOptions)
// and hands it down the drawing calls; an object reads nothing ambient while it
// draws, so a copy of an object can draw anywhere with the value it is given.

#include "platform/Settings.h"

#include <cstdint>

struct DrawingOptions {
    // Drawn on a canvas: handles and selection frames have a size. Without a
    // canvas the handle rectangle is empty and nothing of it is drawn.
    bool onCanvas = false;
    // The picture is output (print, PDF, EPS, TIFF, an export image): no
    // handles and no editing hairlines (the canvas's isPrinting).
    bool printing = false;
    // The Print command runs: no on-screen merge preview (the canvas's isPrint).
    bool printCommand = false;
    // The user zoom (zoom value ÷ display coefficient): shadows grow with it,
    // handles and hairlines shrink by it so that they keep their screen size.
    float zoom = 1;
    // The display zoom coefficient (a group's getZoom).
    float zoomCoeff = 1;
    // Index from 0 of the merge record shown or exported (the canvas's sequenceIndex).
    std::int64_t record = 0;
    // Colours are made CMYK where the object converts them ("useCMYK").
    bool cmyk = false;
    // The quiet zone left free around every barcode on all four sides, inches:
    // the canvas's, which the preferences set ("spaceAroundBarcode").
    double spaceAroundBarcode = 1.0 / 18.0;

    // The value for drawing without a canvas (tools, tests, copies drawn
    // apart): zoom 1, the first record, the screen's output mode, the colour
    // model of the standard settings, the quiet zone of 1/18 inch.
    static DrawingOptions standalone() {
        DrawingOptions o;
        o.cmyk = Settings::standard().boolForKey("useCMYK");
        return o;
    }
    // The zoom to divide handle sizes by: a zoom that is not positive counts as 1.
    float handleZoom() const { return zoom > 0 ? zoom : 1.0f; }
};
