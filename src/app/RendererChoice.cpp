#include "app/RendererChoice.h"

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include <unistd.h>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Mesa reads its switch as a boolean: set and not "0" or "false".
bool switchedOn(std::string_view value) { return !value.empty() && value != "0" && value != "false"; }

// A render node is the device a program draws through on any GPU driver
// (Mesa's and NVIDIA's alike); without one this user has no GPU to draw with.
bool hasRenderNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

// GTK tries Wayland first unless told otherwise; an X display only when it
// has no Wayland display or is sent to X.
bool usesX11() {
    const std::string backend = environment("GDK_BACKEND");
    if (!backend.empty()) return backend.starts_with("x11");
    return environment("WAYLAND_DISPLAY").empty() && !environment("DISPLAY").empty();
}

// Direct rendering needs a local connection (the buffers pass as file
// descriptors over the socket) and a server with DRI3 or DRI2: a display over
// TCP (ssh's forwarding), Xvfb and most VNC servers have neither, and Mesa then
// draws in software.
bool xDirectRendering() {
    const std::string display = environment("DISPLAY");
    if (!(display.starts_with(':') || display.starts_with("unix:") || display.starts_with('/'))) return false;
    std::unique_ptr<Display, decltype(&XCloseDisplay)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    if (!connection) return false;
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(connection.get(), "DRI3", &opcode, &event, &error) ||
           XQueryExtension(connection.get(), "DRI2", &opcode, &event, &error);
}

// GDK opens OpenGL at start-up whatever the renderer, to choose the window's
// visual; in software that alone costs about a third of a second's processor
// time, which the Cairo renderer has no use for. GTK 4.8 takes the switch in
// GDK_DEBUG ("gl-disable"), later versions in GDK_DISABLE ("gl"); it is added
// to whatever the variable holds.
void disableToolkitGL() {
    const bool debugSwitch = gtk_get_major_version() == 4 && gtk_get_minor_version() < 16;
    const char* variable = debugSwitch ? "GDK_DEBUG" : "GDK_DISABLE";
    std::string value = environment(variable);
    value += value.empty() ? "" : ",";
    value += debugSwitch ? "gl-disable" : "gl";
    setenv(variable, value.c_str(), 1);
}

}  // namespace

bool glRunsInSoftware(const GraphicsFacts& facts) {
    if (switchedOn(facts.libglAlwaysSoftware) || !facts.renderNode) return true;
    return facts.x11 && !facts.directRendering;
}

std::string chosenRenderer(const GraphicsFacts& facts) {
    if (!facts.gskRenderer.empty() || !glRunsInSoftware(facts)) return {};
    return "cairo";
}

void chooseRenderer() {
    GraphicsFacts facts;
    facts.gskRenderer = environment("GSK_RENDERER");
    if (!facts.gskRenderer.empty()) return;
    facts.libglAlwaysSoftware = environment("LIBGL_ALWAYS_SOFTWARE");
    facts.renderNode = hasRenderNode();
    facts.x11 = usesX11();
    // The one costly question (a connection to the X server) only when its
    // answer can still matter.
    if (facts.renderNode && facts.x11 && !switchedOn(facts.libglAlwaysSoftware))
        facts.directRendering = xDirectRendering();
    if (const std::string renderer = chosenRenderer(facts); !renderer.empty()) {
        setenv("GSK_RENDERER", renderer.c_str(), 1);
        disableToolkitGL();
    }
}
