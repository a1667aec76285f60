#pragma once
// What the files of the drawing context share among themselves (not for other
// modules): owning pointers for Cairo objects, matrix conversion, and the
// context's private parts (its output sink and its transparency layers).

#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <unordered_map>

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

inline cairo_matrix_t toCairo(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
inline AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

struct DrawingContext::Layer {
    Shadow shadow;
    double opacity = 1;
};

// Where a vector surface's bytes go: a caller's function, or a file that
// replaces the target only when the surface finished without an error (the
// streaming form of the one file-replace helper). Nothing is held in memory
// beyond the current line of an EPS file, whose bounding-box comments are
// rewritten on their way through (EpsFilter).
struct DrawingContext::Sink {
    WriteFunction out;
    AtomicFileWriter file;
    bool failed = false;
    bool eps = false;
    SizeF page{};

    struct EpsFilter;
    std::unique_ptr<EpsFilter> epsFilter;

    // One surface per picture for the whole file: Cairo embeds a picture
    // drawn from the same surface once and keeps no copy of it per drawing
    // (a picture on every label of a sheet would otherwise be copied and
    // embedded once a cell). Each surface keeps its picture alive until the
    // file is done, so an address never names two pictures; pictures are not
    // changed while a file is written.
    std::unordered_map<const Image*, SurfacePtr> pictures;
    // A new reference to the picture's surface; null when Cairo has no memory.
    cairo_surface_t* surfaceOf(const ImagePtr& image) {
        SurfacePtr& kept = pictures[image.get()];
        if (!kept) kept.reset(image->newCairoSurface());
        return kept ? cairo_surface_reference(kept.get()) : nullptr;
    }

    Sink();
    ~Sink();
    bool open(const std::string& target);
    // Passes bytes on to the file or the function.
    bool emit(const unsigned char* data, std::size_t length);
    // Cairo's write callback.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
    // Called after the surface has finished writing: commits the file, or
    // discards it when anything failed.
    bool close();
};
