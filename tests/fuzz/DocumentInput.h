#pragma once
// Opens bytes as a document file, for the fuzz target and for the test that
// runs the same path with mutated documents. Whatever the input: no crash, no
// hang; a refused file leaves the canvas exactly as it was; an opened one
// leaves the canvas whole (every group's members on the canvas, every
// grouped object's group one of the canvas's, one skip flag per cell, a paper
// with area, nothing to undo), and what was opened is saved and opens again
// with as many objects and groups, the same format (as stored, to a hundredth
// of an inch) and the same flags.

#include "canvas/RectsView.h"
#include "document/DocumentDictionary.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"
#include "print/SheetLayout.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace document_fuzz {

inline void check(bool condition) {
    if (!condition) std::abort();
}

inline void checkWhole(const RectsView& view) {
    for (const GroupPtr& g : view.getGroups())
        for (ColorRect* m : g->getObjects()) check(view.indexOfGraphic(m) >= 0);
    for (const GraphicPtr& o : view.getRects()) {
        const Group* g = o->getGroup();
        check(!g || std::any_of(view.getGroups().begin(), view.getGroups().end(),
                                [g](const GroupPtr& p) { return p.get() == g; }));
    }
}

// What a refused file must leave as it was.
inline PropertyList snapshot(const RectsView& view) {
    PropertyList d = drawDocumentDictionaryForGraphics(view.document(), view.getRects());
    d.set("path", view.getFilePath());
    d.set("changed", view.isChanged());
    return d;
}

// The files of one process (the input, the saved copy, the settings) in a
// folder of its own, removed when the process ends normally: the fuzzer at the
// end of its run, the test program after its tests. A crash leaves it for a look.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stripwise-document-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr);
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const char* name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

inline void feed(const std::uint8_t* data, std::size_t size) {
    // Made before the settings, so removed after them.
    static const ScratchFolder folder;
    static Settings settings(folder.file("settings"));
    static const std::string input = folder.file("input.stwd");
    static const std::string output = folder.file("output.stwd");
    // Plain writes: the scratch files need no flush to disk.
    auto write = [](const std::string& path, const std::uint8_t* bytes, std::size_t length) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
        return static_cast<bool>(out);
    };
    if (!write(input, data, size)) return;

    UndoManager undo;
    RectsView view(undo, settings);
    view.setTLabel(TLabel(), true);
    // A document in place, with a group and a step to undo.
    auto a = std::make_shared<ColorRect>(RectF{1, 1, 10, 10});
    auto b = std::make_shared<ColorRect>(RectF{20, 1, 10, 10});
    view.insertGraphic(a, 0);
    view.insertGraphic(b, 1);
    view.group_({a, b}, true);
    undo.endEventGroup();
    view.wasChanged();
    const PropertyList before = snapshot(view);

    if (!view.open(input)) {
        check(snapshot(view) == before);
        check(undo.canUndo());
        return;
    }
    checkWhole(view);
    check(!undo.canUndo() && !view.isChanged());
    check(static_cast<std::int64_t>(view.getEnableLabelFlags().size()) == sheetCellCount(view.getLabel()));
    check(view.pageSetup().hasArea());

    // What was opened is saved and opens again to the same document.
    const PropertyList opened = drawDocumentDictionaryForGraphics(view.document(), view.getRects());
    const std::optional<PlistData> saved = opened.serialize(PlistFormat::Binary);
    check(saved && write(output, saved->data(), saved->size()));
    UndoManager undo2;
    RectsView again(undo2, settings);
    check(again.open(output));
    checkWhole(again);
    check(again.getRects().size() == view.getRects().size());
    check(again.getGroups().size() == view.getGroups().size());
    // Formats are stored to a hundredth of an inch: equal as stored.
    check(again.getLabel().labelRepresentation(nullptr) == view.getLabel().labelRepresentation(nullptr));
    check(again.getEnableLabelFlags() == view.getEnableLabelFlags());
}

}  // namespace document_fuzz
