#pragma once
// Feeds bytes to the canvas as the clipboard's objects, for the fuzz target
// and for the test that runs the same path with mutated clipboard data: paste,
// duplicate, copy, undo, redo and delete run over whatever was built. Whatever
// the input: no crash, no hang, and the canvas stays whole (every group's
// members are on the canvas, every grouped object's group is one of the
// canvas's).

#include "canvas/KeyCommand.h"
#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace clipboard_fuzz {

class OfferedBytes : public ClipboardPort {
public:
    std::vector<std::uint8_t> bytes;
    std::vector<ClipboardItem> written;

    bool offers(const std::string& mime) const override { return mime == kStripwiseGraphicType; }
    void read(const std::string&, std::function<void(std::optional<std::vector<std::uint8_t>>)> done) override {
        done(bytes);
    }
    void setContents(std::vector<ClipboardItem> items) override { written = std::move(items); }
};

inline void checkWhole(const RectsView& view) {
    for (const GroupPtr& g : view.getGroups())
        for (ColorRect* m : g->getObjects())
            if (view.indexOfGraphic(m) < 0) std::abort();
    for (const GraphicPtr& o : view.getRects()) {
        const Group* g = o->getGroup();
        if (g && std::none_of(view.getGroups().begin(), view.getGroups().end(),
                              [g](const GroupPtr& p) { return p.get() == g; }))
            std::abort();
    }
}

inline void feed(const std::uint8_t* data, std::size_t size) {
    static Settings settings(std::filesystem::temp_directory_path() / "stripwise-clipboard-fuzz");
    UndoManager undo;
    OfferedBytes clipboard;
    clipboard.bytes.assign(data, data + size);
    RectsView view(undo, settings);
    view.setClipboardPort(&clipboard);
    auto step = [&] {
        undo.endEventGroup();
        checkWhole(view);
    };
    view.paste();
    step();
    view.duplicate();
    step();
    view.copy();
    view.undo();
    step();
    view.undo();
    step();
    view.redo();
    step();
    view.delete_();
    step();
    view.undo();
    step();
}

}  // namespace clipboard_fuzz
