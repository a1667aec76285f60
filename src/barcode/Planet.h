#pragma once
// The linear and postal symbologies live in symbologies1d/.
// This path is kept for code that includes it from here.
#include "symbologies1d/Planet.h"
