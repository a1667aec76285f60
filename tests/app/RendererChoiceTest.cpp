// The renderer chosen where the user has set none: Cairo exactly where
// OpenGL would run in software.

#include "app/RendererChoice.h"

#include <gtest/gtest.h>

// Feeds a table of machine descriptions to chosenRenderer and compares each answer with the one
// its row expects.
TEST(RendererChoice, CairoOnlyWhereOpenGLWouldRunInSoftwareAndTheUserChoseNone) {
    struct Case {
        const char* what;
        GraphicsFacts facts;
        const char* expected;
    };
    // The three flags are matched by position alone, so a swapped pair still compiles. Direct
    // rendering counts only together with x11: true, false, false expects no cairo, while true,
    // true, false does.
    const Case cases[] = {
        // what                                   GSK_RENDERER LIBGL_ALWAYS_SOFTWARE node  x11    direct  renderer
        {"a GPU on Wayland", {"", "", true, false, false}, ""},
        {"a GPU on a local X server with DRI3", {"", "", true, true, true}, ""},
        {"no render node (no GPU)", {"", "", false, false, false}, "cairo"},
        {"no render node on X", {"", "", false, true, false}, "cairo"},
        {"X without direct rendering (Xvfb, ssh)", {"", "", true, true, false}, "cairo"},
        {"Mesa told to draw in software", {"", "1", true, false, false}, "cairo"},
        {"Mesa's switch set off", {"", "0", true, false, false}, ""},
        {"Mesa's switch set false", {"", "false", true, true, true}, ""},
        {"the user's gl kept without a GPU", {"gl", "", false, true, false}, ""},
        {"the user's cairo kept with a GPU", {"cairo", "", true, true, true}, ""},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row, each named by its
    // description.
    for (const Case& c : cases) EXPECT_EQ(chosenRenderer(c.facts), c.expected) << c.what;
}
