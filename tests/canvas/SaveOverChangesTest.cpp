// Two windows on one document file: a Save asks before it writes over what
// the other saved since this one opened or saved the file, with Cancel as the
// default, and Cancel keeps the other's work on disk and this one's in memory.
// Save As to a new file and a file deleted meanwhile ask nothing.

#include "FakeDocumentPorts.h"

#include "platform/FileUtil.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* kChangedOnDisk = "The file has changed on disk since it was opened. Save over it anyway?";

// A second window's canvas with dialogs that wait for the test's answer.
struct OtherWindow {
    UndoManager undo;
    RectsView view;
    ExportDialogs dialogs;
    explicit OtherWindow(Settings& settings) : view(undo, settings) { view.setDialogPort(&dialogs); }
};

// The number of objects a document file holds; -1 when it cannot be read.
long objectsInFile(const fs::path& file) {
    std::optional<PropertyList> document = PropertyList::readFile(file);
    const PropertyList* objects = document ? document->get("ObjectsList") : nullptr;
    return objects && objects->isArray() ? static_cast<long>(objects->asArray().size()) : -1;
}

void addObject(RectsView& view) {
    view.insertGraphic(std::make_shared<ColorRect>(RectF{5, 5, 20, 20}), static_cast<std::int64_t>(view.getRects().size()));
    view.wasChanged();
}

// The answer of a Save, which may come later (after a question).
using Answer = std::shared_ptr<std::optional<bool>>;
Answer save(RectsView& view) {
    auto saved = std::make_shared<std::optional<bool>>();
    view.save([saved](bool ok) { *saved = ok; });
    return saved;
}

struct SaveOverChangesTest : DocumentFixture {
    fs::path file;

    void SetUp() override {
        DocumentFixture::SetUp();
        file = folder.path / "shared.stwd";
        add({10, 10, 30, 30});
        view->save(nullptr);
        documentDialogs.answerSave(SaveDocumentAnswer{file.string(), 1});
        ASSERT_EQ(objectsInFile(file), 1);
    }
    std::size_t riskyQuestions(const ExportDialogs& dialogs) const {
        return static_cast<std::size_t>(std::count_if(dialogs.confirmations.begin(), dialogs.confirmations.end(),
                                                      [](const auto& c) { return c.risky; }));
    }
};

TEST_F(SaveOverChangesTest, SaveAsksBeforeWritingOverWhatAnotherWindowSaved) {
    OtherWindow other(settings);
    ASSERT_TRUE(other.view.open(file.string()));
    addObject(other.view);
    addObject(other.view);
    // The other window's file is as it opened it: no question.
    EXPECT_EQ(*save(other.view), true);
    EXPECT_EQ(riskyQuestions(other.dialogs), 0u);
    ASSERT_EQ(objectsInFile(file), 3);

    // This window's Save now asks, Cancel first among equals.
    addObject(*view);
    Answer saved = save(*view);
    EXPECT_FALSE(saved->has_value());  // waiting for the answer
    ASSERT_EQ(documentDialogs.confirmations.size(), 1u);
    const auto& question = documentDialogs.confirmations[0];
    EXPECT_TRUE(question.risky);
    EXPECT_EQ(question.title, kChangedOnDisk);
    EXPECT_EQ(question.message, file.string());
    EXPECT_EQ(question.buttons, (std::array<std::string, 2>{"Save Anyway", "Cancel"}));

    struct Case {
        const char* name;
        bool saveOver;
        long objectsOnDisk;
        bool changedAfter;
    };
    const Case answers[] = {
        {"Cancel keeps the other's work on disk and ours in memory", false, 3, true},
        {"Save Anyway writes ours", true, 2, false},
    };
    for (const Case& c : answers) {
        SCOPED_TRACE(c.name);
        if (!c.saveOver) {
            documentDialogs.answerConfirmation(false);
        } else {
            saved = save(*view);
            ASSERT_EQ(documentDialogs.confirmations.size(), 2u) << "asked again: the file is still the other's";
            documentDialogs.answerConfirmation(true);
        }
        EXPECT_EQ(*saved, c.saveOver);
        EXPECT_EQ(objectsInFile(file), c.objectsOnDisk);
        EXPECT_EQ(view->isChanged(), c.changedAfter);
    }

    // Our own save is the file's new state: the next one asks nothing here,
    // but the other window's does.
    addObject(*view);
    EXPECT_EQ(*save(*view), true);
    EXPECT_EQ(documentDialogs.confirmations.size(), 2u);
    addObject(other.view);
    EXPECT_FALSE(save(other.view)->has_value());
    EXPECT_EQ(riskyQuestions(other.dialogs), 1u);
    other.dialogs.answerConfirmation(false);
    EXPECT_EQ(objectsInFile(file), 3);
}

TEST_F(SaveOverChangesTest, TheQuestionOnClosingKeepsTheWindowOpenOnCancel) {
    OtherWindow other(settings);
    ASSERT_TRUE(other.view.open(file.string()));
    addObject(other.view);
    ASSERT_EQ(*save(other.view), true);

    addObject(*view);
    std::optional<bool> close;
    view->windowShouldClose([&](bool ok) { close = ok; });
    documentDialogs.answer(0);  // "Save..."
    ASSERT_EQ(riskyQuestions(documentDialogs), 1u);
    documentDialogs.answerConfirmation(false);
    EXPECT_EQ(close, false);
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(objectsInFile(file), 2);
}

TEST_F(SaveOverChangesTest, SaveAsToANewFileAndAFileDeletedMeanwhileAskNothing) {
    OtherWindow other(settings);
    ASSERT_TRUE(other.view.open(file.string()));
    addObject(other.view);
    ASSERT_EQ(*save(other.view), true);

    // Save As to a new file: the panel's choice, no question; a Save there
    // afterwards is on a file this window wrote.
    addObject(*view);
    const fs::path copy = folder.path / "copy.stwd";
    view->saveDocumentAs();
    documentDialogs.answerSave(SaveDocumentAnswer{copy.string(), 1});
    EXPECT_EQ(objectsInFile(copy), 2);
    addObject(*view);
    EXPECT_EQ(*save(*view), true);
    EXPECT_EQ(objectsInFile(copy), 3);

    // The other window's file deleted meanwhile: written again without a word.
    fs::remove(file);
    addObject(other.view);
    EXPECT_EQ(*save(other.view), true);
    EXPECT_EQ(objectsInFile(file), 3);
    EXPECT_EQ(riskyQuestions(documentDialogs) + riskyQuestions(other.dialogs), 0u);
}

}  // namespace
