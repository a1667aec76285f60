#pragma once
// Shared Pango machinery of the text modules (not for use outside platform/).
// One font map and context for the whole program, 72 units per inch so Pango
// units are points, unhinted outlines and unrounded glyph positions.

#include <pango/pangocairo.h>

#include <memory>
#include <mutex>

struct GObjectDeleter {
    void operator()(void* p) const { if (p) g_object_unref(p); }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

struct AttrListDeleter {
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;

class BezierPath;

PangoContext* sharedPangoContext();
// The shared context, its font map and the font caches serve every thread;
// Pango objects are not safe to share between threads, so every use of them
// (and of layouts made in the shared context) holds this lock.
std::recursive_mutex& sharedPangoMutex();
// The current path of a Cairo context as a path (y as Cairo has it).
BezierPath pathFromCairo(cairo_t* cr);
// A new layout in the shared context.
GObjectPtr<PangoLayout> newSharedLayout();
