#pragma once
// The one drawing path of the system: every object draws into a DrawingContext,
// which wraps a Cairo context on one of these surfaces:
//   - image: ARGB32 pixels at a resolution (user space stays in points; the
//     context scales by dpi / 72), writable as PNG;
//   - PDF, PostScript and EPS files or streams (EPS gets the bounding box of the
//     page, not of the ink, so placed figures keep their margins);
//   - recording: nothing is rasterised; tests inspect the list of operations;
//   - an existing cairo_t (the screen, a print job).
//
// Coordinates are points with y growing downward. "Base space" is the user
// space a context starts with (page points, before any concat); drop shadows
// are given in base space, so a shadow falls the same way whatever rotation or
// mirroring an object's drawing has concatenated.
//
// Any context can also record: with recording on, every fill, stroke, gradient,
// image and text operation is appended to `recording()` with its path already
// transformed into base space, so tests can compare bars exactly.

#include "platform/AffineTransform.h"
#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// How painted pixels combine with what is already there (Porter–Duff).
enum class CompositeOperation : unsigned char { SourceOver, SourceAtop, SourceIn, DestinationOut, Copy, Clear };

enum class SurfaceKind : unsigned char { Image, PDF, PostScript, EPS, Recording, External };

// How objects are being rendered: 0 on screen, 1 for a bitmap export or the
// picture of a pasteboard copy, 2 while an object or a barcode sequence is
// exported as PDF or EPS.
enum class OutputMode : int { Screen = 0, Bitmap = 1, Vector = 2 };

struct Shadow {
    SizeF offset{};      // base-space points; (3, 3) falls to the lower right
    double blurRadius = 0; // base-space points
    Colour colour = Colour::clear(); // clear: no shadow
    bool isVisible() const { return !colour.isClear(); }
    // The shadow of a document: `distance` points toward `angleDegrees`,
    // 0 pointing right and positive angles turning clockwise on screen, so 45
    // falls to the lower right. (The platform states the same offset as
    // (d·cos(−a), d·sin(−a)) in its y-up shadow space.)
    static Shadow atAngle(double distance, double angleDegrees, double blurRadius, const Colour& colour);
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct RecordedOperation {
    enum class Kind : unsigned char { Fill, Stroke, LinearGradient, RadialGradient, Image, Text, Shadow };
    Kind kind = Kind::Fill;
    BezierPath path;          // base space; a Stroke keeps its width and dash scaled into base space
    Colour colour;            // fill/stroke colour, gradient start colour, shadow colour
    Colour endColour;         // gradients
    WindingRule rule = WindingRule::NonZero;
    PointF start{}, end{};    // gradient axis or centres (base space); Shadow: start is the offset
    double startRadius = 0, endRadius = 0;  // radial gradients; Shadow: startRadius is the blur
    std::string text;         // Text: the string drawn
    RectF bounds{};           // Image/Text: destination in base space; Shadow: the offset ink box
    double opacity = 1;
};

class DrawingContext {
public:
    using WriteFunction = std::function<bool(const unsigned char* data, std::size_t length)>;

    // An ARGB32 image of `pointSize` at `dpi` (pixels = ceil(points · dpi / 72)).
    // Starts transparent, or filled with `background` when it is given.
    static std::unique_ptr<DrawingContext> forImage(SizeF pointSize, double dpi = 72,
                                                    const Colour* background = nullptr);
    // Draws into an existing image's pixels; user space is the image's size
    // in points (its resolution decides the scale). The context keeps the image alive.
    static std::unique_ptr<DrawingContext> forImage(const ImagePtr& target);
    // Vector files; an empty result when the file cannot be created.
    static std::unique_ptr<DrawingContext> forPDF(const std::string& path, SizeF pageSize);
    static std::unique_ptr<DrawingContext> forPDF(WriteFunction sink, SizeF pageSize);
    static std::unique_ptr<DrawingContext> forPostScript(const std::string& path, SizeF pageSize, bool eps = false);
    static std::unique_ptr<DrawingContext> forPostScript(WriteFunction sink, SizeF pageSize, bool eps = false);
    // Records every operation (recording on) onto an unbounded Cairo recording surface.
    static std::unique_ptr<DrawingContext> forRecording(SizeF pageSize = {});
    // Wraps a context someone else owns (a widget's draw handler, a print job).
    static std::unique_ptr<DrawingContext> wrapping(cairo_t* cr, SizeF pageSize = {});

    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    SurfaceKind kind() const { return _kind; }
    SizeF pageSize() const { return _pageSize; }
    double resolution() const { return _dpi; }
    cairo_t* cairo() const { return _cr; }
    cairo_surface_t* surface() const;
    bool ok() const;
    // Cairo's words for the first failure of the context or its surface
    // ("out of memory"); "no error" while ok().
    std::string statusText() const;

    // --- output mode and colour hooks
    OutputMode outputMode() const { return _outputMode; }
    void setOutputMode(OutputMode m) { _outputMode = m; }
    // With CMYK on, every colour is first converted to the generic CMYK space
    // (the colour recorded is the converted one) before it is drawn.
    bool useCMYK() const { return _useCMYK; }
    void setUseCMYK(bool on) { _useCMYK = on; }
    Colour drawingColour(const Colour& c) const { return _useCMYK ? c.convertedToGenericCMYK() : c; }

    // --- graphics state (transform, clip, shadow)
    void save();
    void restore();
    void concat(const AffineTransform& t);
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double degrees);
    // Current user → base space transform.
    AffineTransform currentTransform() const;
    void setTransform(const AffineTransform& userToBase);

    void clip(const BezierPath& path);                        // path's own winding rule
    void clipToRect(const RectF& r);
    void clipOutside(const BezierPath& path);                 // keep everything but the path's inside
    void resetClip();

    void setShadow(const Shadow& s) { _state.back().shadow = s; }
    void clearShadow() { _state.back().shadow = Shadow{}; }
    const Shadow& shadow() const { return _state.back().shadow; }
    // Draws everything up to the matching end as one group: one shadow for the
    // whole group, one opacity.
    void beginTransparencyLayer(double opacity = 1);
    void endTransparencyLayer();

    void setAntialias(bool on);
    // Part of the graphics state; SourceOver at the start.
    void setCompositeOperation(CompositeOperation op);
    CompositeOperation compositeOperation() const { return _state.back().operation; }

    // --- painting
    void fill(const BezierPath& path, const Colour& colour);                   // path's winding rule
    void fill(const BezierPath& path, const Colour& colour, WindingRule rule);
    void fillRect(const RectF& r, const Colour& colour);
    // A 2-D symbol's modules: rectangles with upright sides (any other shape
    // in the path is filled as it stands). On a bitmap target, while the
    // transform keeps them upright, every edge moves to the nearest whole
    // device pixel, as dedicated barcode generators draw: crisp modules print
    // and scan better than grey antialiased edges, and as no edge moves more
    // than half a pixel, nothing drifts along the symbol and modules that
    // touch keep touching. A rectangle narrower than that keeps one pixel
    // rather than vanish. Screens, printers, vector files and recordings get
    // the exact geometry (recorded exactly too).
    void fillModules(const BezierPath& path, const Colour& colour, WindingRule rule);
    // Width, cap, join, miter limit and dash come from the path.
    void stroke(const BezierPath& path, const Colour& colour);
    // Axial gradient from `from` at `start` to `to` at `end`, extended with the
    // end colours beyond them, painted inside `path`.
    void fillLinearGradient(const BezierPath& path, const Colour& from, const Colour& to, PointF start, PointF end);
    // The gradient along `angleDegrees` (0 = left to right, 90 = top to bottom
    // on a y-down canvas) spanning the path's bounds edge to edge.
    void fillLinearGradient(const BezierPath& path, const Colour& from, const Colour& to, double angleDegrees);
    // Radial gradient between two circles.
    void fillRadialGradient(const BezierPath& path, const Colour& from, const Colour& to, PointF startCentre,
                            double startRadius, PointF endCentre, double endRadius);
    // From the point at `relativeCentre` (−1…1 across the bounds, 0 = centre)
    // out to the farthest corner of the path's bounds.
    void fillRadialGradient(const BezierPath& path, const Colour& from, const Colour& to, PointF relativeCentre);

    // Gradients over the whole current clip (the platform's shadings), drawn
    // in user space. Beyond the axis ends or the outer circle nothing is
    // painted unless `extend` is set.
    void paintLinearGradient(const Colour& from, const Colour& to, PointF start, PointF end, bool extend = false);
    void paintRadialGradient(const Colour& from, const Colour& to, PointF startCentre, double startRadius,
                             PointF endCentre, double endRadius, bool extend = false);

    // Images, upright in the y-down user space, stretched to `dest`, with the
    // current shadow, clip and composite operation. `smooth` off keeps pixels
    // square (module images of 2-D symbols).
    void drawImage(const ImagePtr& image, const RectF& dest, double opacity = 1, bool smooth = true);
    // Only the part `source` (in the image's points, y down) of the image.
    void drawImage(const ImagePtr& image, const RectF& source, const RectF& dest, double opacity, bool smooth = true);
    // The image through a mask stretched over the same rectangle: where the
    // mask (over white) is black the image shows, where it is white the image
    // is hidden, greys blend.
    void drawImageMasked(const ImagePtr& image, const ImagePtr& mask, const RectF& dest, double opacity = 1);
    // `tilesPerSide` copies along each side, each dest.size / tiles large,
    // laid from the bottom-left corner; cells past the top and right edges are
    // cut off. Zero or fewer tiles draw nothing.
    void drawImageTiled(const ImagePtr& image, const RectF& dest, double tilesPerSide, double opacity = 1);
    // A new image of the same pixels where every covered pixel takes
    // `colour` (the colour painted source-atop over it), transparency kept.
    static ImagePtr tintedImage(const ImagePtr& image, const Colour& colour);

    // Custom painting (Pango text, say) with the current shadow: `paint` is
    // called once for the shadow mask and once for real, each time with the
    // context's current transform and state.
    void paintWith(const std::function<void(cairo_t*)>& paint);

    // Text bookkeeping for recordings: the text module calls it for text it
    // draws through Pango.
    void noteText(const std::string& text, const RectF& userBounds, const Colour& colour);

    // --- recording
    bool isRecording() const { return _recording; }
    void setRecording(bool on) { _recording = on; }
    const std::vector<RecordedOperation>& recording() const { return _ops; }
    void clearRecording() { _ops.clear(); }

    // --- output
    // Ends the page and starts the next one (vector surfaces), optionally with
    // another page size. False when the surface has failed (Cairo ran out of
    // memory writing the page, or an earlier drawing call failed): nothing
    // more can be drawn on it.
    bool showPage();
    void setNextPageSize(SizeF size);
    // PDF document information (title, creator, author; empty ones are left
    // out); PostScript files take title and creator as DSC comments. Call
    // before the first page is drawn.
    void setDocumentInfo(const std::string& title, const std::string& creator, const std::string& author = {});
    // Flushes and closes a vector file; called by the destructor if needed.
    // False when any write failed.
    bool finish();
    // Image surfaces: PNG file or bytes (with the resolution recorded in pHYs).
    bool writePNG(const std::string& path);
    std::vector<std::uint8_t> pngData();
    // Image surfaces: straight pixel access (premultiplied native-endian ARGB32).
    int pixelWidth() const;
    int pixelHeight() const;
    int stride() const;
    const unsigned char* pixels();   // flushed
    // Unpremultiplied RGBA of one pixel, 0…255.
    std::array<std::uint8_t, 4> pixelAt(int x, int y);
    // Image surfaces: a copy of the pixels as an image with this context's resolution.
    ImagePtr makeImage();
    // Image surfaces: one grey byte per pixel (rows pixelWidth() apart), the
    // picture composited over white — what barcode readers take.
    std::vector<std::uint8_t> greyscalePixels();

private:
    struct State {
        Shadow shadow;
        CompositeOperation operation = CompositeOperation::SourceOver;
    };
    struct Layer;
    struct Sink;
    DrawingContext() = default;
    static std::unique_ptr<DrawingContext> forVector(SurfaceKind kind, std::unique_ptr<Sink> sink, SizeF page);
    void record(RecordedOperation op);
    // Records a fill in device space when the context records its drawing.
    void recordFill(const BezierPath& path, const Colour& colour, WindingRule rule);
    // Fills the path; with onWholePixels, on an upright image surface, its
    // rectangles with their edges moved to the nearest pixel.
    void fillPath(const BezierPath& path, const Colour& colour, WindingRule rule, bool onWholePixels);
    void paintWithShadow(const std::function<void(cairo_t*)>& paint);
    void applyPath(const BezierPath& path);
    void applyStroke(const BezierPath& path);

    SurfaceKind _kind = SurfaceKind::Recording;
    cairo_surface_t* _surface = nullptr;   // owned unless External
    cairo_t* _cr = nullptr;                // owned unless External
    SizeF _pageSize{};
    double _dpi = 72;
    OutputMode _outputMode = OutputMode::Screen;
    bool _useCMYK = false;
    bool _recording = false;
    bool _finished = false;
    bool _ownsContext = true;
    std::vector<State> _state{State{}};
    std::vector<RecordedOperation> _ops;
    std::vector<std::unique_ptr<Layer>> _layers;
    AffineTransform _baseInverse{};  // device → base space
    ImagePtr _targetImage;           // forImage(ImagePtr): keeps the pixels alive
    // Vector output: the file or function the surface streams into.
    std::unique_ptr<Sink> _sink;
};
