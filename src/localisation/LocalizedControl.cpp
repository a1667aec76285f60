/*
 * Re-titles controls by looking up their English keys in Language whenever the refresh
 * notification arrives. awakeFromNib prepares the key or the registration but does not translate,
 * so a control shows its loaded text until refreshLanguage runs. Menus and pop-up buttons pass the
 * refresh on to their items through LocalizedMenuItem::walkMenu.
 */
#include "localisation/LocalizedControl.h"

#include "localisation/Language.h"

#include <algorithm>

void LocalizedControl::registerForLanguageChanges() {
    // A repeated awakeFromNib keeps the existing observer, so one post refreshes the control once.
    if (_observer.isActive()) return;
    _observer = NotificationCenter::defaultCenter().addObserver(
        RefreshLanguageNotification, [this](const Notification&) { refreshLanguage(); });
}

void LocalizedTextFieldCell::awakeFromNib() {
    if (Language::isEnglish()) return;
    std::string text = title();
    _identifier = text.empty() ? placeholderString() : text;
    addObserver();
}

void LocalizedTextFieldCell::refreshLanguage() {
    auto text = Language::stringForKey(_identifier);
    if (!text) return;
    // Decided by the title at this moment, not at loading: a field that is empty now gets the text
    // as its placeholder.
    if (!title().empty()) setTitle(*text);
    else setPlaceholderString(*text);
}

void LocalizedMatrix::awakeFromNib() {
    if (Language::isEnglish()) return;
    _identifiers.clear();
    for (size_t i = 0; i < cellCount(); ++i) _identifiers.push_back(cellTitle(i));
    registerForLanguageChanges();
}

void LocalizedMatrix::refreshLanguage() {
    // The number of cells may have changed since loading: with 3 keys and 5 cells, the last two
    // keep their titles.
    size_t count = std::min(cellCount(), _identifiers.size());
    for (size_t i = 0; i < count; ++i) {
        if (auto text = Language::stringForKey(_identifiers[i])) setCellTitle(i, *text);
    }
}

void LocalizedButton::awakeFromNib() {
    if (Language::isEnglish()) return;
    _identifier = title();
    registerForLanguageChanges();
}

void LocalizedButton::refreshLanguage() {
    if (auto text = Language::stringForKey(_identifier)) setTitle(*text);
}

void LocalizedMenu::awakeFromNib() {
    if (Language::isEnglish()) return;
    registerForLanguageChanges();
}

void LocalizedMenu::refreshLanguage() {
    if (auto text = Language::stringForKey(title())) setTitle(*text);
    LocalizedMenuItem::walkMenu(*this);
}

void LocalizedMenuItem::awakeFromNib() { setToolTip(title()); }

void LocalizedMenuItem::refreshLanguage() {
    if (auto text = Language::stringForKey(toolTip())) setTitle(*text);
}

void LocalizedMenuItem::walkMenu(LocalizedMenu& menu) {
    for (LocalizedMenuItem* item : menu.items()) {
        if (!item) continue;
        item->refreshLanguage();
        // Only the items of the submenu are re-titled here; its own title is left alone, as its
        // refreshLanguage is not called.
        if (LocalizedMenu* sub = item->submenu()) walkMenu(*sub);
    }
}

void LocalizedPopUpButton::awakeFromNib() {
    if (Language::isEnglish()) return;
    registerForLanguageChanges();
}

void LocalizedPopUpButton::refreshLanguage() {
    if (LocalizedMenu* m = menu()) LocalizedMenuItem::walkMenu(*m);
}

void LocalizedTabViewItem::awakeFromNib() {
    _identifier = label();
    registerForLanguageChanges();
}

void LocalizedTabViewItem::refreshLanguage() {
    if (auto text = Language::stringForKey(_identifier)) setLabel(*text);
}
