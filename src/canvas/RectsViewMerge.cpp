// The canvas's side of merge data: the refresh when the window becomes the
// active one, and the navigator that steps the canvas through the records.

#include "canvas/RectsView.h"

#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "objects/PanelServices.h"

#include <string>

void RectsView::windowDidBecomeKey() { updateSequentialObjects(); }

void RectsView::updateSequentialObjects() {
    const MergeRefresh::Result result = _mergeRefresh.updateSequentialObjects(rects);
    if (result.reread) wasChanged();
    if (result.reread || result.recordsChanged) {
        keepShownRecordWithinCount();
        fitBarcodesToShownRecord();
        invalidateGraphic(nullptr);
        if (BarcodeInfoServices* panel = barcodeInfoOutlet()) panel->refresh();
        enableSequenceNavigate();
    }
    for (const MergeAlert& alert : result.alerts) showMergeAlert(alert);
}

void RectsView::showMergeAlert(const MergeAlert& alert) {
    std::string message = alert.path + "\n" + localizedText(alert.reason);
    if (!alert.detail.empty()) message += " " + alert.detail;
    _dialogs->alert(localizedText("The merge data could not be read."), message);
}

void RectsView::keepShownRecordWithinCount() {
    // Shorter merge data: the last record that exists is shown, never one
    // past the count. No records at all keep the index for when they return.
    const std::int64_t count = pageCount();
    if (count <= 0 || _sequenceIndex <= count - 1) return;
    _sequenceIndex = count - 1;
    fitBarcodesToShownRecord();
    setNeedsDisplay(true);
}

NavigatorState RectsView::sequenceNavigatorState() {
    keepShownRecordWithinCount();
    NavigatorState state;
    const std::int64_t count = pageCount();
    state.shown = count >= 2;
    if (count == 0) return state;
    state.previous = state.first = _sequenceIndex > 0;
    state.next = state.last = _sequenceIndex < count - 1;
    static constexpr const char* kCaption = "Label %ld of %ld";
    state.caption = fillPlaceholders(localizedText(kCaption), kCaption,
                                     {std::to_string(_sequenceIndex + 1), std::to_string(count)});
    return state;
}

void RectsView::enableSequenceNavigate() { _window->setNavigator(sequenceNavigatorState()); }

void RectsView::navigate(int tag) {
    keepShownRecordWithinCount();
    const std::int64_t count = pageCount();
    // The last record, never below the first (no records: the first).
    const std::int64_t last = count > 0 ? count - 1 : 0;
    switch (tag) {
        case 1: _sequenceIndex = _sequenceIndex > 0 ? _sequenceIndex - 1 : 0; break;
        case 2: _sequenceIndex = _sequenceIndex + 1 < count ? _sequenceIndex + 1 : last; break;
        case 3: _sequenceIndex = 0; break;
        case 4: _sequenceIndex = last; break;
        default: break;
    }
    fitBarcodesToShownRecord();
    enableSequenceNavigate();
    wasChanged();
    setNeedsDisplay(true);
}

void RectsView::fitBarcodesToShownRecord() { _document.fitBarcodesToShownRecord(drawingOptions()); }
