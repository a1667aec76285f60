// The canvas's side of the label-format lists: the members the window calls
// when the user works in the lists, each handed to the lists' controller, and
// the host the controller reaches the canvas through (its format and unit,
// making a format current, the description line, the sheet preview, questions
// and alerts through the dialog port, the beep).

#include "canvas/RectsView.h"

#include "labelstock/LabelFormatLists.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"

// Nested in RectsView so that it can reach the view's private members. It caches nothing: label
// and unit are read from the view at the moment of the call, so the controller sees their current
// values.
class RectsView::FormatListsHost : public LabelFormatListsHost {
public:
    explicit FormatListsHost(RectsView& view) : _view(view) {}

    TLabel currentLabel() const override { return _view._tlabel; }
    MeasurementUnit measure() const override { return MeasurementUnit(_view.measure()); }
    // The change and the redraw request go together, so the controller need not ask for a redraw
    // after making a format current.
    void setTLabel(const TLabel& label) override {
        _view.setTLabel(label, true);
        _view.setNeedsDisplay(true);
    }
    void setLabelDescription(const std::string& text) override { _view._window->setLabelDescription(text); }
    void redrawSheetPreview() override { _view._window->redrawSheetPreview(); }
    // The question is the dialog's title; it has no further text.
    void question(const std::string& message, const std::string& defaultButton, const std::string& alternateButton,
                  std::function<void(int code)> answer) override {
        // Turns the dialog's yes or no into the button codes the controller expects: 1 for the
        // default button, 0 for the alternate one.
        _view._dialogs->confirm(message, "", {defaultButton, alternateButton},
                                [answer = std::move(answer)](bool confirmed) { answer(confirmed ? 1 : 0); });
    }
    void alert(const std::string& title, const std::string& message) override { _view._dialogs->alert(title, message); }
    void beep() override { _view._host->beep(); }

private:
    // The view owns this host through _formatListsHost, so the reference does not outlive its
    // target.
    RectsView& _view;
};

// Attaches the lists' controller, or detaches it when given null. The pointer is not owned, so
// whoever destroys the controller must pass null here first, or the forwarding members below would
// call into a dead object.
void RectsView::setLabelFormatLists(LabelFormatLists* lists) {
    // The old controller lets go of the host before the host can be destroyed below; otherwise it
    // would keep a dangling pointer.
    if (_formatLists) _formatLists->setHost(nullptr);
    _formatLists = lists;
    if (!_formatLists) {
        _formatListsHost.reset();
        // The hooks are emptied along with the host, so a caller can tell from an empty hook that
        // no lists are attached.
        _hooks.selectLabelFormat = nullptr;
        _hooks.hasSelectedListFormat = nullptr;
        return;
    }
    // One host serves successive controllers; it is made again only after a detach has destroyed
    // it.
    if (!_formatListsHost) _formatListsHost = std::make_unique<FormatListsHost>(*this);
    _formatLists->setHost(_formatListsHost.get());
    // The start-up restores the remembered format; New needs a format chosen.
    _hooks.selectLabelFormat = [this](bool mayChangeView) { selectLabelFormat(mayChangeView); };
    _hooks.hasSelectedListFormat = [this] { return selectedListFormat().has_value(); };
}

// Writes to the window directly, not through the controller, so the description line follows the
// current format and unit even with no lists attached.
void RectsView::changeLabelDescription() {
    _window->setLabelDescription(labelDescription(_tlabel, MeasurementUnit(measure())));
}

// Like the forwarding members after it, does nothing while no lists are attached, so the window
// may call it at any time.
void RectsView::outlineViewSelectionDidChange() {
    if (_formatLists) _formatLists->outlineViewSelectionDidChange();
}

void RectsView::tableViewSelectionDidChange() {
    if (_formatLists) _formatLists->tableViewSelectionDidChange();
}

void RectsView::tabViewDidSelectItem(FormatTab tab) {
    if (_formatLists) _formatLists->tabDidChange(tab);
}

void RectsView::setFormatFilter(const std::string& text) {
    // The text is kept in the view whether or not lists are attached.
    _formatFilter = text;
    if (_formatLists) _formatLists->setFormatFilter(text);
}

void RectsView::changeViewType() {
    if (_formatLists) _formatLists->changeViewType();
}

void RectsView::newCustomLabel() {
    if (_formatLists) _formatLists->newCustomLabel();
}

void RectsView::editStandardLabel() {
    if (_formatLists) _formatLists->editStandardLabel();
}

void RectsView::editCustomLabel() {
    if (_formatLists) _formatLists->editCustomLabel();
}

void RectsView::deleteCustomLabel() {
    if (_formatLists) _formatLists->deleteCustomLabel();
}

void RectsView::adjustLabelListSelection() {
    if (_formatLists) _formatLists->adjustLabelListSelection();
}

void RectsView::searchLabelName(const std::string& name) {
    if (_formatLists) _formatLists->searchLabelName(name);
}

void RectsView::enableCustomFormatButtons() {
    if (_formatLists) _formatLists->enableCustomFormatButtons();
}

void RectsView::updateOutlineViewData() {
    if (_formatLists) _formatLists->updateOutlineViewData();
}

void RectsView::selectLabelFormat(bool mayChangeView) {
    if (_formatLists) _formatLists->selectLabelFormat(mayChangeView);
}

// Empty both when no lists are attached and when the lists have no format selected; the
// hasSelectedListFormat hook reduces this to a yes or no.
std::optional<TLabel> RectsView::selectedListFormat() const {
    return _formatLists ? _formatLists->selectedListFormat() : std::nullopt;
}

// Without lists, a format of whatever name counts as unknown.
bool RectsView::knowsFormat(const std::string& name) const {
    return _formatLists && _formatLists->knowsFormat(name);
}

// Without lists the label is dropped, not held back for a controller attached later.
void RectsView::keepDocumentFormat(const TLabel& label) {
    if (_formatLists) _formatLists->keepDocumentFormat(label);
}
