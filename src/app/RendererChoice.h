#pragma once
// The toolkit's renderer where the user has not chosen one. GTK draws with
// OpenGL by default; where OpenGL would run in software (no graphics
// processor, or an X server without direct rendering such as a virtual or
// remote display) its first frame costs more than a second of processor time
// compiling shaders, and the Cairo renderer draws the same window in a
// fraction of it.
// The choice is made in main(), before the toolkit starts and reads
// GSK_RENDERER (docs/window.md, "Renderer").

#include <string>

// What the choice depends on, gathered cheaply: the environment, the device
// folder and, only when a render node exists, the X server's extensions.
struct GraphicsFacts {
    std::string gskRenderer;          // GSK_RENDERER, the user's own choice
    std::string libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE, Mesa's switch to software
    bool renderNode = false;          // a /dev/dri/renderD* node this user may open
    bool x11 = false;                 // the toolkit will open an X display
    bool directRendering = false;     // that display is local and offers DRI3 or DRI2
};

// Whether OpenGL would run in software under these facts.
bool glRunsInSoftware(const GraphicsFacts& facts);
// The renderer to ask the toolkit for: "cairo" where OpenGL would run in
// software and the user has set none; otherwise empty (the toolkit's choice).
std::string chosenRenderer(const GraphicsFacts& facts);

// Gathers the facts of this process and, when a renderer is chosen, sets
// GSK_RENDERER and keeps GDK from opening OpenGL at all. Call before the toolkit starts (no other thread may be
// reading the environment).
void chooseRenderer();
