#pragma once
// Re-titling of interface controls when the language changes, independent of
// the toolkit: a widget wrapper derives from the class of its kind and supplies
// the accessors of its texts.
//
// Each control keeps its English text as the key when it is loaded
// (awakeFromNib) and looks the key up again whenever the language is applied
// (refreshLanguage, the observer of "RefreshLanguageNotification"). Controls
// loaded while the interface is English keep no key and do not register, except
// menu items (which always keep their title as tool tip, the key their menu
// uses) and tab view items (which always register). A failed look-up keeps what
// the control shows.

#include "platform/NotificationCenter.h"

#include <cstddef>
#include <string>
#include <vector>

class LocalizedControl {
public:
    LocalizedControl() = default;
    LocalizedControl(const LocalizedControl&) = delete;
    LocalizedControl& operator=(const LocalizedControl&) = delete;
    virtual ~LocalizedControl() = default;

    // Run once when the control has been loaded.
    virtual void awakeFromNib() = 0;
    // Re-titles the control from the current language.
    virtual void refreshLanguage() = 0;

    bool isRegistered() const { return _observer.isActive(); }

protected:
    // Observes "RefreshLanguageNotification" for the control's lifetime.
    void registerForLanguageChanges();

private:
    ObserverToken _observer;
};

// A text-field cell and every cell kind derived from it.
class LocalizedTextFieldCell : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;
    void addObserver() { registerForLanguageChanges(); }
    const std::string& identifier() const { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }

protected:
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string placeholderString() const = 0;
    virtual void setPlaceholderString(const std::string& text) = 0;

private:
    std::string _identifier;
};

// A matrix of cells (radio groups, tool matrices): one key per cell.
class LocalizedMatrix : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;
    const std::vector<std::string>& cellIdentifiers() const { return _identifiers; }

protected:
    virtual size_t cellCount() const = 0;
    virtual std::string cellTitle(size_t index) const = 0;
    virtual void setCellTitle(size_t index, const std::string& title) = 0;

private:
    std::vector<std::string> _identifiers;
};

// Buttons and boxes (titled frames) follow the same rule.
class LocalizedButton : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;
    const std::string& identifier() const { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }

protected:
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;

private:
    std::string _identifier;
};

using LocalizedBox = LocalizedButton;

class LocalizedMenuItem;

// A menu: its current title is its key.
class LocalizedMenu : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;

    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::vector<LocalizedMenuItem*> items() const = 0;
};

// A menu item keeps its English title as its tool tip and never registers: it is
// reached through its menu or pop-up button.
class LocalizedMenuItem : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;

    // Each item in order gets refreshLanguage, then, when it has a submenu, the
    // submenu is walked before the next item (depth first).
    static void walkMenu(LocalizedMenu& menu);

    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The key; a wrapper may show it as the item's tool tip.
    virtual std::string toolTip() const { return _toolTip; }
    virtual void setToolTip(const std::string& toolTip) { _toolTip = toolTip; }
    virtual LocalizedMenu* submenu() const { return nullptr; }

private:
    std::string _toolTip;
};

// A pop-up button re-titles the items of its menu; it keeps no key.
class LocalizedPopUpButton : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;

protected:
    virtual LocalizedMenu* menu() const = 0;
};

// A tab view item always keeps its label and registers, whatever the language.
class LocalizedTabViewItem : public LocalizedControl {
public:
    void awakeFromNib() override;
    void refreshLanguage() override;
    const std::string& identifier() const { return _identifier; }

protected:
    virtual std::string label() const = 0;
    virtual void setLabel(const std::string& label) = 0;

private:
    std::string _identifier;
};
