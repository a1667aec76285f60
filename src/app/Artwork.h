#pragma once
// The window's artwork as GTK sees it: pictures of the resources' images
// (resources/images) at the screen's scale, and the canvas's pointer shapes.

#include "canvas/CanvasPorts.h"

#include <gtkmm.h>

#include <map>
#include <string>

// A picture of the named image, shown at its 1x size in points whatever
// file was found (the @2x file on a scale-2 screen, the dark form on a dark
// background). Empty when there is no such image.
Gtk::Picture* makeArtworkPicture(const std::string& name, bool dark, int scale);
// The texture of the named image and the scale it was drawn for; null when missing.
Glib::RefPtr<Gdk::Texture> artworkTexture(const std::string& name, bool dark, int scale, int* drawnScale = nullptr);
// Shows the named image in an existing picture (nothing when missing).
void setArtwork(Gtk::Picture& picture, const std::string& name, bool dark, int scale);

// The pointer shapes of the canvas, made once each: the system's arrow,
// I-beam, crosshair and open hand by their names, the images from their
// files with their hot spots.
class CursorCache {
public:
    Glib::RefPtr<Gdk::Cursor> cursor(const CanvasCursor& shape);

private:
    std::map<std::string, Glib::RefPtr<Gdk::Cursor>> _cursors;
};
