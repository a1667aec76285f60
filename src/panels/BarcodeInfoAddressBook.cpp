// The barcode panel's address-book content: the people table with its groups
// and search, and the texts two-dimensional codes take from a contact or a
// template, applied as typed data is. Every barcode keeps the data typed
// before the content replaced it and gets it back when the address book is
// switched off.

#include "panels/BarcodeInfo.h"

#include "canvas/BarcodeEdit.h"

#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "panels/PeopleList.h"
#include "panels/QRTemplates.h"

#include <algorithm>

namespace {

using C = BarcodeInfoControl;

constexpr const char* kTooLongTitle = "Content Too Long";
constexpr const char* kTooLongMessage = "This content has %d bytes; a barcode holds at most %d bytes.";
constexpr const char* kNoPeople = "No contacts yet. Put vCard files (.vcf) into the folder %@.";

}  // namespace

// --- set-up and the people table ----------------------------------------------------------

void BarcodeInfo::setPeopleList(PeopleList* people) {
    _people = people;
    _controls.setState(C::abGroups, 0);
    _controls.setText(C::abSearchField, std::string());
    int row = -1;
    if (_people) {
        _people->setSelectedGroupTitle(std::string(PeopleList::allTitle));
        _people->setSearchText(std::string());
        // There is no card of the user's own: the first person is selected.
        if (_people->numberOfRows() > 0) row = 0;
        _people->selectRow(row);
    }
    _controls.setState(C::abtable, row);
    // The group items and the rows are new, whatever the states show.
    _port->controlChanged(C::abGroups);
    _port->controlChanged(C::abtable);
    enableBarcodeControls();
}

std::vector<BarcodeInfo::PopUpItem> BarcodeInfo::groupItems() const {
    std::vector<PopUpItem> items{{localizedText(PeopleList::allTitle), 0}};
    if (!_people) return items;
    const std::vector<std::string> titles = _people->groupTitles();
    for (std::size_t i = 1; i < titles.size(); ++i) items.push_back({titles[i], static_cast<int>(i)});
    return items;
}

int BarcodeInfo::numberOfRows() const { return _people ? _people->numberOfRows() : 0; }

std::string BarcodeInfo::objectValue(int row) const {
    return _people ? _people->objectValue(row, control(C::abtable).hidden) : std::string();
}

std::string BarcodeInfo::peoplePlaceholder() const {
    if (_people && _people->contacts().hasPeople()) return {};
    const std::string folder = (_people ? _people->contacts().folder() : Contacts::defaultFolder()).string();
    return fillPlaceholders(localizedText(kNoPeople), kNoPeople, {folder});
}

void BarcodeInfo::groupChanged(int tag) {
    if (!_people) return;
    std::vector<std::string> titles = _people->groupTitles();
    if (tag < 0 || static_cast<std::size_t>(tag) >= titles.size()) return;
    const std::string title = titles[static_cast<std::size_t>(tag)];
    _people->setSelectedGroupTitle(title);
    // The address book is read again: people and groups added meanwhile
    // appear, and the chosen group keeps its place among the new ones.
    _people->groupChanged();
    titles = _people->groupTitles();
    const auto found = std::find(titles.begin(), titles.end(), title);
    if (found == titles.end()) {
        _people->setSelectedGroupTitle(std::string(PeopleList::allTitle));
        _controls.setState(C::abGroups, 0);
    } else {
        _controls.setState(C::abGroups, static_cast<int>(found - titles.begin()));
    }
    _controls.setState(C::abtable, -1);
    _port->controlChanged(C::abGroups);
    _port->controlChanged(C::abtable);
    enableBarcodeControls();
}

bool BarcodeInfo::followContactsFolder() {
    if (!_people) return false;
    const bool hadPeople = _people->contacts().hasPeople();
    if (!_people->readFolderIfChanged()) return false;
    if (hadPeople != _people->contacts().hasPeople()) {
        // The list made from the old folder is dropped, not only its group.
        _people->groupChanged();
        setPeopleList(_people);
        return true;
    }
    const std::vector<std::string> titles = _people->groupTitles();
    const std::optional<std::string>& title = _people->selectedGroupTitle();
    const auto found = title ? std::find(titles.begin(), titles.end(), *title) : titles.end();
    if (found == titles.end()) {
        groupChanged(0);
        return true;
    }
    _controls.setState(C::abGroups, static_cast<int>(found - titles.begin()));
    // The items are new, whatever the state shows.
    _port->controlChanged(C::abGroups);
    enableBarcodeControls();
    return true;
}

void BarcodeInfo::searchTextDidChange(std::string text) {
    // The field shows the text already.
    _controls.silent(C::abSearchField).text = text;
    if (_people) _people->setSearchText(std::move(text));
    _controls.setState(C::abtable, -1);
    _port->controlChanged(C::abtable);
}

void BarcodeInfo::tableViewSelectionDidChange(int row) {
    if (row < -1 || row >= numberOfRows()) return;
    if (_people) _people->selectRow(row);
    _controls.setState(C::abtable, row);
    if (control(C::btnABdata).state == 1) setAddressBookDataMode(control(C::mxABDataMode).state);
}

// --- content ---------------------------------------------------------------------------------

std::string BarcodeInfo::templateContent(int tag, int vCardMode) const {
    const ContactPersonRef person = _people ? _people->abPerson() : nullptr;
    return QRTemplates::templateByType(tag, person.get(), vCardMode);
}

bool BarcodeInfo::contentFits(const std::string& content) {
    if (content.size() <= kMaxContentBytes) return true;
    // A cut would break the card's last line, its XML or its closing ";;",
    // which phones misread: the content is refused as a whole.
    _view.dialogPort().alert(localizedText(kTooLongTitle),
                             fillPlaceholders(localizedText(kTooLongMessage), kTooLongMessage,
                                              {std::to_string(content.size()), std::to_string(kMaxContentBytes)}));
    return false;
}

void BarcodeInfo::setUseAddressBookData(int state) {
    const std::vector<ColorBarcode*> barcodes = selectedBarcodes();
    if (state == 1) {
        const int tag = control(C::pbQRCodeTemplate).state;
        const int mode = control(C::mxABDataMode).state;
        const std::string content = templateContent(tag, mode);
        if (!contentFits(content)) {
            updateBarValues();
            return;
        }
        ActionScope scope(*this);
        for (ColorBarcode* b : barcodes) {
            // Each barcode keeps its own typed data; one that already shows
            // content keeps the data saved before that.
            if (!b->useAddressData()) b->setSaveBarData(b->barInfo().data());
            b->setUseAddressData(true);
            b->setUseTemplate(tag);
            b->setUseVCardData(mode == 0);
        }
        setBarDataText(content);
        processEdit();
    } else {
        std::optional<std::string> restored;
        {
            ActionScope scope(*this);
            for (ColorBarcode* b : barcodes) {
                if (!b->useAddressData()) continue;
                const std::optional<std::string> saved = b->saveBarData();
                if (saved && !saved->empty() && !takesDataFromFile(*b)) {
                    applyBarcodeEdit(std::span(&b, 1), [&](TBarInfo& r) {
                        if (r.data() == *saved) return false;
                        r.setData(*saved);
                        return true;
                    });
                    if (!restored) restored = *saved;
                }
                b->setUseAddressData(false);
            }
            if (!selection().empty()) redrawAll();
        }
        if (restored) storeDefaultData(*restored);
        changed();
    }
    updateBarValues();
}

void BarcodeInfo::setAddressBookDataMode(int cell) {
    if (!_people || !_people->abPerson()) {
        updateBarValues();
        return;
    }
    const std::string content = templateContent(control(C::pbQRCodeTemplate).state, cell);
    if (!contentFits(content)) {
        updateBarValues();
        return;
    }
    const std::vector<ColorBarcode*> barcodes = selectedBarcodes();
    if (!barcodes.empty()) {
        ActionScope scope(*this);
        for (ColorBarcode* b : barcodes) b->setUseVCardData(cell == 0);
        setBarDataText(content);
        processEdit();
    }
    updateBarValues();
}

void BarcodeInfo::setQRCodeTemplate(int tag) {
    if (!QRTemplates::templateTitle(tag)) return;
    const std::string content = templateContent(tag, control(C::mxABDataMode).state);
    if (!contentFits(content)) {
        updateBarValues();
        return;
    }
    // New barcodes start with the template chosen last.
    QRTemplates::setDefaultTemplate(tag);
    _view.setNeedsDisplay(true);
    const std::vector<ColorBarcode*> barcodes = selectedBarcodes();
    {
        ActionScope scope(*this);
        for (ColorBarcode* b : barcodes) b->setUseTemplate(tag);
        // "None" makes no content: the barcodes keep their data.
        if (!barcodes.empty() && !content.empty()) {
            setBarDataText(content);
            processEdit();
        }
    }
    if (!barcodes.empty()) changed();
    updateBarValues();
}
