#pragma once
// The canvas as a sheet output sets it up for its objects: drawing for output
// and for a print job, at zoom 1. Requests are recorded as in the object tests.

#include "objects/RecordingRectsView.h"

class SheetRectsView : public RecordingRectsView {
public:
    SheetRectsView() {
        printing = true;
        print_ = true;
        zoomValue = 1;
    }
};
