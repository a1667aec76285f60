/*
 * Turns named images from the resources into textures, pictures and cursors. All loading goes
 * through artworkTexture, which logs a missing or unreadable file and returns null; the callers
 * then keep what they had or fall back to a standard cursor. CursorCache makes each cursor once
 * and hands the same one out again.
 */
#include "app/Artwork.h"

#include "platform/Bundle.h"
#include "platform/Log.h"

Glib::RefPtr<Gdk::Texture> artworkTexture(const std::string& name, bool dark, int scale, int* drawnScale) {
    std::optional<ImageResource> found = Bundle::main().imageResource(name, dark, scale);
    if (!found) {
        logMessage("The image %s is missing from the resources", name.c_str());
        return {};
    }
    try {
        auto texture = Gdk::Texture::create_from_filename(found->path.string());
        // The file found may have another scale than the one asked for; this is written only on
        // success.
        if (drawnScale) *drawnScale = found->scale;
        return texture;
    } catch (const Glib::Error& e) {
        logMessage("Cannot read %s: %s", found->path.c_str(), e.what());
        return {};
    }
}

void setArtwork(Gtk::Picture& picture, const std::string& name, bool dark, int scale) {
    int drawn = 1;
    auto texture = artworkTexture(name, dark, scale, &drawn);
    if (!texture) return;
    picture.set_paintable(texture);
    // Pixels divided by the file's own scale: an 80-pixel image at scale 2 takes 40 points, the
    // same as its 40-pixel file at scale 1.
    picture.set_size_request(texture->get_width() / drawn, texture->get_height() / drawn);
}

Gtk::Picture* makeArtworkPicture(const std::string& name, bool dark, int scale) {
    auto* picture = Gtk::make_managed<Gtk::Picture>();
    picture->set_can_shrink(true);
    picture->set_keep_aspect_ratio(true);
    setArtwork(*picture, name, dark, scale);
    return picture;
}

Glib::RefPtr<Gdk::Cursor> CursorCache::cursor(const CanvasCursor& shape) {
    std::string key;
    switch (shape.kind) {
        case CanvasCursor::Kind::Arrow: key = "default"; break;
        case CanvasCursor::Kind::IBeam: key = "text"; break;
        case CanvasCursor::Kind::Crosshair: key = "crosshair"; break;
        case CanvasCursor::Kind::OpenHand: key = "grab"; break;
        // The prefix keeps an image called "text" apart from the standard cursor of that name.
        case CanvasCursor::Kind::Image: key = "image:" + shape.imageName; break;
    }
    if (auto it = _cursors.find(key); it != _cursors.end()) return it->second;
    Glib::RefPtr<Gdk::Cursor> made;
    if (shape.kind == CanvasCursor::Kind::Image) {
        // The 1x file: its hot spot is given in its pixels, and the cursor
        // falls back to the arrow when the image is missing.
        if (auto texture = artworkTexture(shape.imageName, false, 1))
            made = Gdk::Cursor::create(texture, static_cast<int>(shape.hotSpot.x), static_cast<int>(shape.hotSpot.y),
                                       Gdk::Cursor::create("default"));
    }
    // The fallback is stored under the image's key too, so a missing image is looked for and
    // logged once, not on each request.
    if (!made) made = Gdk::Cursor::create(key.rfind("image:", 0) == 0 ? Glib::ustring("default") : Glib::ustring(key));
    _cursors[key] = made;
    return made;
}
