#pragma once
// The pages a panel view hands to the side panel, each built once: when the
// side panel first needs it (its section opens, or the pages that wait are
// built after the first frame) or when someone asks for one of its widgets,
// whichever comes first. A page asked for through here goes into its section
// at once, as a page the side panel built itself.
//
// Page is the view's own record of a page; it has `page` (its Kind, which
// names it by pageTitle), `box` (the widget the section shows) and `bool
// built`. It may be incomplete where the view declares its pages.

#include "app/PropertiesView.h"

#include <functional>
#include <memory>
#include <vector>

template <class Kind, class Page>
class PanelPages {
public:
    // `build` makes a page's widgets (the flag is set before it runs).
    PanelPages(PropertiesView& sidePanel, std::function<void(Page&)> build)
        : _sidePanel(sidePanel), _build(std::move(build)) {}

    Page& add(Kind kind) {
        _pages.push_back(std::make_unique<Page>());
        _pages.back()->page = kind;
        return *_pages.back();
    }
    Page& find(Kind kind) const {
        for (const auto& p : _pages)
            if (p->page == kind) return *p;
        return *_pages.front();
    }
    bool isBuilt(Kind kind) const { return find(kind).built; }

    // The page built, through the side panel once it has the page's builder,
    // else here.
    Page& reach(Kind kind) {
        Page& page = find(kind);
        if (!page.built && !_sidePanel.page(pageTitle(kind))) buildOnce(page);
        return page;
    }
    void buildOnce(Page& page) {
        if (page.built) return;
        page.built = true;
        _build(page);
    }
    // Gives the side panel every page's builder, under the page's title.
    void handOver() {
        for (const auto& p : _pages)
            _sidePanel.setPageBuilder(pageTitle(p->page), [this, &page = *p]() -> Gtk::Widget& {
                buildOnce(page);
                return page.box;
            });
    }

    auto begin() const { return _pages.begin(); }
    auto end() const { return _pages.end(); }

private:
    PropertiesView& _sidePanel;
    std::function<void(Page&)> _build;
    std::vector<std::unique_ptr<Page>> _pages;
};
