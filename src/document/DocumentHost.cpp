/*
 * Sets the windowless host's default answer: standalone options marked as on canvas.
 */
#include "document/DocumentHost.h"

DocumentHost::DocumentHost() : _options(DrawingOptions::standalone()) { _options.onCanvas = true; }
