/*
 * Runs one showing of the About box: begin() opens it, and end(), reached by input or idleness,
 * closes it for good.
 */
#include "canvas/AboutSession.h"

AboutSession::AboutSession(AboutPanelPort& panel, Clock clock) : _panel(panel), _clock(std::move(clock)) {}

void AboutSession::begin() {
    if (_open || _ended) return;
    _open = true;
    _panel.show();
}

void AboutSession::press(PointF point) {
    if (!_open) return;
    if (_panel.linkContains(point)) {
        _panel.pressLink(point);
        return;
    }
    end();
}

void AboutSession::key() {
    if (_open) end();
}

void AboutSession::quietSecond() {
    if (!_open) return;
    const double now = _clock ? _clock() : 0;
    if (!_idleSince) {
        _idleSince = now;
        return;
    }
    if (now - *_idleSince > kIdleSeconds) end();
}

// Both flags change before close(), so input arriving from inside that call finds the session
// over.
void AboutSession::end() {
    _open = false;
    _ended = true;
    _panel.close();
}
