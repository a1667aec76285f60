// A walk the planned window tests do not make: a seeded random stream of real
// pointer and key events over the whole window (RandomWalker.h), after which
// what must always hold is checked: nothing aborted, no warning or critical
// message from any log domain, undoing everything gives back the starting
// objects and groups (when the walk used no command that leaves no undo
// step), and a document saved, reopened and saved again is the same.
//
//   test_random_walk                          the seeds of STRIPWISE_WALK_SEEDS
//                                             ("1,2,3"; 1 when unset)
//   STRIPWISE_WALK_SEED=7 test_random_walk    replays one seed
//   STRIPWISE_WALK_EVENTS=5000                events per seed (1,500 when unset)
//   STRIPWISE_WALK_UNDOABLE=1                 leaves out the commands without an
//                                             undo step too, so that undo to the
//                                             start is always checked
//
// The events go to an event file in the walk's scratch folder before each is
// sent; on a fatal signal the handler prints the seed and that file. Each
// event waits until the window is laid out and still (RandomWalker::
// settleFrames), so that a replay meets the same widgets at the same places.

#include "GuiDriver.h"
#include "RandomWalkRecord.h"
#include "RandomWalker.h"

#include "document/DocumentDictionary.h"
#include "platform/FileUtil.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

using walk::Record;

int numberFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::atoi(text);
}

std::vector<std::uint32_t> seedsToWalk() {
    if (const char* one = std::getenv("STRIPWISE_WALK_SEED"); one && *one)
        return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
    std::vector<std::uint32_t> seeds;
    std::stringstream list(std::getenv("STRIPWISE_WALK_SEEDS") ? std::getenv("STRIPWISE_WALK_SEEDS") : "1");
    for (std::string item; std::getline(list, item, ',');)
        if (!item.empty()) seeds.push_back(static_cast<std::uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
    return seeds;
}

// The document's objects and groups, as the file holds them.
struct ObjectsAndGroups {
    PropertyList objects;
    PropertyList groups;
    bool operator==(const ObjectsAndGroups&) const = default;
};

ObjectsAndGroups objectsAndGroups(RectsView& view) {
    const PropertyList document = drawDocumentDictionaryForGraphics(view.document(), view.getRects());
    auto value = [&](const char* key) {
        const PropertyList* found = document.asDictionary().find(key);
        return found ? *found : PropertyList();
    };
    return {value("ObjectsList"), value("GroupsList")};
}

std::string shown(const PropertyList& list) {
    std::string error;
    auto data = list.serialize(PlistFormat::Xml, &error);
    return data ? std::string(data->begin(), data->end()).substr(0, 4000) : "(" + error + ")";
}

// Where two property lists differ: the key paths of the first few
// differences, each with both values, so that a failing walk on a machine
// that is gone still says what changed.
void differences(const PropertyList& a, const PropertyList& b, const std::string& path, std::string& out,
                 int& left) {
    if (left <= 0 || a == b) return;
    if (a.isDictionary() && b.isDictionary()) {
        const PlistDictionary& da = a.asDictionary();
        const PlistDictionary& db = b.asDictionary();
        for (const std::string& key : da.keys()) {
            const PropertyList* vb = db.find(key);
            if (!vb) {
                out += "\n  " + path + "/" + key + ": only in the first file";
                --left;
            } else {
                differences(*da.find(key), *vb, path + "/" + key, out, left);
            }
        }
        for (const std::string& key : db.keys())
            if (!da.find(key) && left-- > 0) out += "\n  " + path + "/" + key + ": only in the second file";
        return;
    }
    if (a.isArray() && b.isArray()) {
        const PlistArray& ia = a.asArray();
        const PlistArray& ib = b.asArray();
        if (ia.size() != ib.size()) {
            out += "\n  " + path + ": " + std::to_string(ia.size()) + " items, then " + std::to_string(ib.size());
            --left;
        }
        for (std::size_t i = 0; i < std::min(ia.size(), ib.size()); ++i)
            differences(ia[i], ib[i], path + "[" + std::to_string(i) + "]", out, left);
        return;
    }
    out += "\n  " + path + ":\n    first  " + shown(a).substr(0, 600) + "\n    second " + shown(b).substr(0, 600);
    --left;
}

// What the document is once everything is undone; the document is then
// redone to where it was.
ObjectsAndGroups startOfHistory(GuiSession& s, walk::RandomWalker& walker) {
    RectsView& view = s.view();
    UndoManager& undo = *view.undoManager();
    int steps = 0;
    for (; undo.canUndo() && steps < 100000; ++steps) {
        view.undo();
        walker.settle(0, 50);
    }
    const ObjectsAndGroups start = objectsAndGroups(view);
    for (; undo.canRedo() && steps > 0; --steps) {
        view.redo();
        walker.settle(0, 50);
    }
    return start;
}

// Undoing until nothing is left gives back the start; redoing everything
// gives back the end.
void checkUndoToStart(GuiSession& s, walk::RandomWalker& walker, const ObjectsAndGroups& start) {
    RectsView& view = s.view();
    UndoManager& undo = *view.undoManager();
    const ObjectsAndGroups end = objectsAndGroups(view);
    int steps = 0;
    while (undo.canUndo() && steps < 100000) {
        view.undo();
        ++steps;
        walker.settle(0, 50);
    }
    const ObjectsAndGroups undone = objectsAndGroups(view);
    if (!(undone == start)) {
        Record::instance().problem("undoing all " + std::to_string(steps) + " steps does not give back the start:\n" +
                                   (undone.objects == start.objects ? std::string("objects equal\n")
                                                                    : "start objects " + shown(start.objects) +
                                                                          "\nundone objects " + shown(undone.objects)) +
                                   (undone.groups == start.groups ? std::string()
                                                                  : "\nstart groups " + shown(start.groups) +
                                                                        "\nundone groups " + shown(undone.groups)));
        return;
    }
    while (undo.canRedo() && steps-- > 0) {
        view.redo();
        walker.settle(0, 50);
    }
    const ObjectsAndGroups redone = objectsAndGroups(view);
    if (!(redone == end)) {
        std::string where;
        int left = 6;
        differences(end.objects, redone.objects, "ObjectsList", where, left);
        differences(end.groups, redone.groups, "GroupsList", where, left);
        Record::instance().problem("redoing every step does not give back the end (first: the end, second: redone):" +
                                   where);
    }
}

// Save to a scratch file, reopen it, save again: the two files hold equal dictionaries.
void checkSaveReopenSave(GuiSession& s, walk::RandomWalker& walker) {
    RectsView& view = s.view();
    const auto folder = Record::instance().scratch() / ("saved-" + std::to_string(Record::instance().seed()));
    std::filesystem::create_directories(folder);
    const auto first = folder / "first.stwd";
    const auto second = folder / "second.stwd";
    bool saved = false;
    view.setFilePath(first.string());
    view.save([&](bool ok) { saved = ok; });
    walker.settle(20, 500);
    if (!saved) return Record::instance().problem("Save to " + first.string() + " failed");
    std::filesystem::copy_file(first, second, std::filesystem::copy_options::overwrite_existing);
    if (!view.open(second.string())) return Record::instance().problem("the saved document does not open again");
    walker.settle(20, 500);
    saved = false;
    view.save([&](bool ok) { saved = ok; });
    walker.settle(20, 500);
    if (!saved) return Record::instance().problem("Save of the reopened document failed");
    std::string error;
    const auto a = PropertyList::readFile(first, &error);
    const auto b = PropertyList::readFile(second, &error);
    if (!a || !b) return Record::instance().problem("a saved file does not read back: " + error);
    if (!(*a == *b)) {
        std::string keys;
        const PlistDictionary& da = a->asDictionary();
        const PlistDictionary& db = b->asDictionary();
        for (const std::string& key : da.keys())
            if (!db.find(key) || !(*da.find(key) == *db.find(key))) keys += " " + key;
        std::string where;
        int left = 6;
        differences(*a, *b, "", where, left);
        Record::instance().problem("saved, reopened and saved again, the document differs in:" + keys + where);
    }
}

void walkOneSeed(std::uint32_t seed, int events) {
    Record& record = Record::instance();
    record.start(seed);
    std::printf("random walk: seed %u, %d events, event file %s\n", seed, events, record.eventFile().c_str());
    std::fflush(stdout);
    runWindowTest(
        [&](GuiSession& s) {
            s.window().setUriOpener([](const std::string& uri) { Record::instance().note("URI opened: " + uri); });
            walk::RandomWalker walker(s, seed, numberFromEnvironment("STRIPWISE_WALK_UNDOABLE", 0) != 0);
            walker.settle(50, 500);
            // The start is what undoing everything gives: the window's first
            // barcode is placed by an undoable creation, as a new document's
            // is. It is taken by undoing and redoing before the walk.
            ObjectsAndGroups start = startOfHistory(s, walker);
            bool replaced = false;
            for (int i = 0; i < events; ++i) {
                walker.step();
                replaced = replaced || walker.takeDocumentReplaced();
                // After New the new document is the start (it has nothing to undo).
                UndoManager& undo = *s.view().undoManager();
                if (replaced && !undo.canUndo() && !undo.canRedo()) {
                    start = objectsAndGroups(s.view());
                    replaced = false;
                }
            }
            walker.finish();
            if (walker.usedCommandWithoutUndo()) {
                std::string used;
                for (const std::string& c : walker.commandsWithoutUndo()) used += " " + c;
                record.note("undo to the start not checked: the walk used" + used);
            } else {
                checkUndoToStart(s, walker, start);
            }
            checkSaveReopenSave(s, walker);
            walker.settle(20, 200);
        },
        {}, 3600);
    EXPECT_TRUE(record.problems().empty()) << record.report();
    std::printf("random walk: seed %u done, %zu problems\n", seed, record.problems().size());
    // A walk that passed leaves nothing behind; a failed one keeps its
    // scratch folder (the event file and the saved documents) for a look,
    // also when it was a check of the driver's that failed.
    const std::filesystem::path& scratch = record.scratch();
    const bool failed = !record.problems().empty() || ::testing::Test::HasFailure();
    if (failed) std::printf("random walk: seed %u kept its events in %s\n", seed, scratch.c_str());
    if (!failed && scratch.filename().string().starts_with("stripwise-walk-")) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
}

TEST(RandomWalk, KeepsTheDocumentWhole) {
    const int events = numberFromEnvironment("STRIPWISE_WALK_EVENTS", 1500);
    for (std::uint32_t seed : seedsToWalk()) walkOneSeed(seed, events);
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: no library may log before the writer is installed.
    Record::instance().install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
