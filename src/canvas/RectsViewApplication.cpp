// The canvas as the application's and the window's delegate: the start-up
// once the window is built (with the notice of the user's files that could
// not be read), the question about unsaved changes when the
// window closes or the application quits, the state written at the end, and
// the window's own commands (side panel, rulers, alignment, web pages).
//
// The question and the save answer later, through callbacks: the close or
// quit goes ahead only in the answer, and while one question (or the save it
// started) is open, a second close or quit is refused.

#include "canvas/RectsView.h"

#include "labelstock/LabelFormatLists.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "objects/PanelServices.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/WebSite.h"

#include <cstdio>

namespace {

void run(const std::function<void()>& hook) {
    if (hook) hook();
}

// The maker's pages, on the one web host. The support page names the
// program's version as the query parameter "ver".
constexpr std::string_view kSitePath = "/stripwise/";
constexpr std::string_view kSupportPath = "/stripwise/support.aspx?id=731952QZ";

// Every byte outside the unreserved characters of a web address as %XX, so a
// version text cannot add parameters of its own.
std::string percentEncoded(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

// --- start-up ----------------------------------------------------------------------------

void RectsView::awakeFromNib(SizeF displayPixels, SizeF displayMillimetres) {
    setZoomCoeff(zoomCoefficientForDisplay(displayPixels, displayMillimetres));
    if (!_hasViewHost) return;

    run(_hooks.createHorizontalRuler);
    std::optional<std::string> stored;
    if (_settings.hasKey("Measurements")) stored = _settings.stringForKey("Measurements");
    setMeasure(MeasurementUnit::atStartup(stored, Language::isEnglish()).measure());
    updateMeasureBtn();

    _rulers->setRulersVisible(true);
    setRulerOffsets();
    _rulers->updateRulers();
    run(_hooks.createVerticalRuler);

    run(_hooks.detachToolbarViews);
    // The zoom is 100 % (setZoomCoeff); the format list shows every format.
    _formatFilter.clear();
    run(_hooks.setToolTips);
    if (isDarkMode()) run(_hooks.updateToolButtons);
    run(_hooks.setupToolbar);
    run(_hooks.createColorPanel);
    run(_hooks.setupGraphicOptDrawer);
    run(_hooks.setupObjectInfo);
    _grid.setRectsView(this);
    run(_hooks.setupBarcodeOptDrawer);
    run(_hooks.setupBarcodeInfo);

    _rubberbandRect = RectF{};
    _rubberbandGraphics.reset();
    _document.setFilePath("");
    setTLabel(TLabel(), true);

    run(_hooks.registerForDrops);
    run(_hooks.restoreWindowFrame);
    run(_hooks.acceptMouseMovedEvents);
    run(_hooks.initExportFormats);
    run(_hooks.setSequenceExportTitle);
    run(_hooks.setFormatButtonToolTips);
    run(_hooks.connectFormatDoubleClicks);

    _isPrint = false;
    if (_hooks.selectLabelFormat) _hooks.selectLabelFormat(true);
    _opened = false;
    _isAnimating = false;
    setChanged(false);

    cleanBookmarks();
    _sequenceIndex = 0;
    enableSequenceNavigate();
    run(_hooks.addNavigatorView);
}

void RectsView::applicationWillFinishLaunching() {
    // Applying the language again makes every control re-title itself.
    if (!Language::isEnglish()) Language::setLanguage(Language::language());
    run(_hooks.setListHeaders);
    changeLabelDescription();
    updateMeasureBtn();
}

void RectsView::openFile(const std::string& path, Reply reply) {
    // Start-up places no default barcode once the system has handed over a
    // document, whether or not it opened.
    openAfterQuestion(path, std::move(reply), true);
}

void RectsView::applicationDidFinishLaunching() {
    run(_hooks.fillPropertiesView);
    _window->setWindowTitle(getFilePath());
    _host->focusCanvas();
    if (_openedAtLaunch)
        _openedAtLaunch = false;
    else
        addBarcode();
    setChanged(false);
    run(_hooks.observeAppearance);
    reportUnreadableFiles();
}

void RectsView::reportUnreadableFiles() {
    if (_unreadableFilesReported) return;
    _unreadableFilesReported = true;
    struct Unread {
        std::string_view sentence;  // the file's name is its one placeholder
        std::filesystem::path file, keptAs;
        std::string reason;
    };
    std::vector<Unread> unread;
    if (std::optional<UnreadableFile> settings = _settings.unreadableFile())
        unread.push_back({kSettingsUnreadable, settings->file, settings->keptAs, settings->reason});
    if (_formatLists && _formatLists->customDataSource().hasUnreadableFile()) {
        const CustomDataSource& custom = _formatLists->customDataSource();
        unread.push_back({kCustomFormatsUnreadable, custom.filePath(), custom.setAsidePath(), custom.readError()});
    }
    if (unread.empty()) return;
    std::string message;
    for (const Unread& u : unread) {
        if (!message.empty()) message += "\n\n";
        message += fillPlaceholders(localizedText(u.sentence), u.sentence, {u.file.string()}) + " ";
        message += u.keptAs.empty() ? localizedText(kUnreadableNotKept)
                                    : fillPlaceholders(localizedText(kUnreadableKeptAs), kUnreadableKeptAs,
                                                       {u.keptAs.string()});
        if (!u.reason.empty()) message += "\n(" + u.reason + ")";
    }
    _dialogs->alert(localizedText(kUnreadableFilesTitle), message);
}

// --- the question about unsaved changes ----------------------------------------------------

void RectsView::askToSaveChanges(std::function<void(int)> answer) {
    _dialogs->question(localizedText("Do you want to save the changes you made in the Document?"),
                       localizedText("Your changes will be lost if you don't save them!"),
                       {localizedText("Save..."), localizedText("Don't Save"), localizedText("Cancel")},
                       std::move(answer));
}

void RectsView::windowShouldClose(Reply reply) {
    saveChangesFirst([this, reply](bool close, int button) {
        // The quit that follows a close the user agreed to does not ask again.
        if (close && button >= 0) _quitQuestion = 0;
        if (reply) reply(close);
    });
}

void RectsView::applicationShouldTerminate(Reply reply) {
    if (!_askingToSave && isChanged() && _quitQuestion == 0) {
        _quitQuestion = 1;
        if (reply) reply(true);
        return;
    }
    saveChangesFirst([reply](bool terminate, int) {
        if (reply) reply(terminate);
    });
}

// --- the end ---------------------------------------------------------------------------------

void RectsView::applicationWillTerminate() {
    Language::clean();
    run(_hooks.saveWindowFrame);
    auto yesNo = [](bool on) { return PropertyList(std::string(on ? "YES" : "NO")); };
    const bool shown = !_opened;
    _settings.setObject(yesNo(_hooks.objectInfoVisible ? _hooks.objectInfoVisible() : shown), "ObjectInfoVisible");
    _settings.setObject(yesNo(_hooks.barcodeInfoVisible ? _hooks.barcodeInfoVisible() : shown), "BarcodeInfoVisible");
    _settings.setObject(PropertyList(measure()), "Measurements");
    if (!_settings.synchronize()) logText("The settings could not be saved: " + _settings.lastError());
    run(_hooks.stopObservingAppearance);
}

// --- the window's commands ---------------------------------------------------------------

void RectsView::onAppearanceChanged() {
    _rulers->updateRulers();
    run(_hooks.updateToolButtons);
    // The veil around the label follows the appearance.
    _host->invalidateAll();
}

void RectsView::openProperties(int tag) {
    if (_hooks.openPropertiesByType) _hooks.openPropertiesByType(tag);
}

void RectsView::didEndPreferences() {
    // The dialog's buttons have measured every barcode again already; the
    // end draws them (the quiet zone may have changed) and has the
    // inspector's text controls follow.
    for (const GraphicPtr& o : getRects())
        if (o->className() == "ColorBarcode") invalidateGraphic(o.get());
    if (objectInfo) objectInfo->enableText();
}

std::string RectsView::siteAddress() { return webSiteAddress(kSitePath); }

std::string RectsView::supportAddress(const std::string& version) {
    std::string address = webSiteAddress(kSupportPath);
    if (!version.empty()) address += "&ver=" + percentEncoded(version);
    return address;
}
