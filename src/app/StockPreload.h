#pragma once
// The delivered stock database is read while the toolkit starts. Reading it
// is pure file work with no toolkit in it, and the window needs it before its
// first frame (the start-up shows the remembered format on the canvas): so
// main() starts it on a thread of its own before the toolkit's start-up, and
// the format lists take it over when they are made, by then long finished.

#include "labelstock/LabelTypes.h"

// Starts reading the bundle's stock database on a thread of its own.
void preloadStock();
// The bundle's stock database: the one preloadStock() started (waiting for it
// if it is still being read), or, without one, read now.
LabelTypes takeStock();
