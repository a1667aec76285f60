// Commands of the window whose work belongs to other parts of the program.
// Each is reachable from the menus already and does nothing yet; the part
// that owns it replaces its body here:
//   documents   save (or its hook), open, newDocument, openDocument, saveDocument, saveDocumentAs

#include "canvas/RectsView.h"

// The documents' hook saves; without it nothing is saved and the answer is
// yes, so that closing and quitting go on.
void RectsView::save(std::function<void(bool)> done) {
    if (_hooks.save) return _hooks.save(std::move(done));
    if (done) done(true);
}

// Opens nothing.
void RectsView::open(const std::string& path, std::function<void(bool)> done) {
    (void)path;
    if (done) done(false);
}

void RectsView::newDocument() {}
void RectsView::openDocument() {}
void RectsView::saveDocument() {}
void RectsView::saveDocumentAs() {}
