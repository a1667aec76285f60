#pragma once
// The About box's rules while it is open: a press on its web link goes to the
// link (which opens the site) and keeps the box open; any other press or any
// key closes it; left alone it closes after a while: the window checks once a
// second that nothing came, the first quiet second marks the start of
// idleness, and a quiet second more than 3 seconds after that mark closes the
// box (four to five seconds after the last input). Presses on the link do not
// move the mark.
//
// The window owns the box and its one-second timer (restarted at every input)
// and feeds the session; the time comes from an injected clock so that tests
// run without waiting.

#include "platform/Geometry.h"

#include <functional>
#include <optional>

// The About box as the session reaches it (the window's is src/app/AboutWindow.h).
class AboutPanelPort {
public:
    virtual ~AboutPanelPort() = default;
    // Shows the box centred on the document window.
    virtual void show() {}
    virtual void close() {}
    // Whether a point (in the box, points from its top-left corner) lies on
    // its web link; by default the link of the box's artwork.
    virtual bool linkContains(PointF point) const { return kLinkRect.contains(point); }
    // The web link on the box's background image (405 × 260 points): x 92 to
    // 313, y 196 to 216 from the top.
    static constexpr RectF kLinkRect{92, 196, 221, 20};
    // A press on the link: the box opens the site.
    virtual void pressLink(PointF point) { (void)point; }
};

class AboutSession {
public:
    // Seconds from any fixed start.
    using Clock = std::function<double()>;
    // How long the box may stay idle after the first quiet second.
    static constexpr double kIdleSeconds = 3;

    AboutSession(AboutPanelPort& panel, Clock clock);

    // Shows the box. A session runs once.
    void begin();
    bool isOpen() const { return _open; }

    // Input while the box is open (point in the box's coordinates).
    void press(PointF point);
    void key();
    // The window's one-second wait ended with no input.
    void quietSecond();

private:
    void end();

    AboutPanelPort& _panel;
    Clock _clock;
    bool _open = false;
    bool _ended = false;
    std::optional<double> _idleSince;
};
