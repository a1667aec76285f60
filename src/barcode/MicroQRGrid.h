#pragma once
// The Micro QR module grid lives with the 2-D symbologies.
// This path is kept for code that includes it from here.
#include "symbologies2d/MicroQRGrid.h"
