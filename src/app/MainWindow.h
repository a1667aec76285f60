#pragma once
// The document window: the menu bar, the toolbar row, and below them a
// divider ("smallSplitter") between the label-format pane on the left and the
// canvas area on the right, which holds the canvas with its rulers and scroll
// bars, the record navigator over it and the side panel beside it.
//
// It owns the window's undo manager (closing the undo group of each event
// once GTK has handled that event) and the label canvas (RectsView), and it is
// the canvas's window and dialog port. It holds no document state.
//
// Places other parts of the program fill, each an empty box until then:
//   labelFormatSlot()        the label-format lists (the left pane; it keeps
//                            its width when the window is resized, and the
//                            divider stays 240 points from either end)
//   sheetPreviewSlot()       the sheet preview, at the foot of the left pane
//   sidePanelSlot()          the properties side panel (inspector, barcode
//                            panel), right of the canvas; sidePanelRevealer()
//                            slides it away and back (Graphic Options)
//   graphicOptionsPaneSlot() the graphic-options pane, below the canvas
//   barcodeOptionsPaneSlot() the barcode pane, right of the side panel
//   navigatorSlot()          the merge-record navigator, over the canvas's
//                            top-right corner (10 points in, 70 down)
//   canvas().horizontalRulerSlot(), verticalRulerSlot(), rulerCornerSlot()
//                            the rulers (filled by rulers())
//   toolbar().measureSlot()  the measurement-unit button (measureButton())
// Hooks other parts replace:
//   setAboutPanel            the About box (AboutWindow unless replaced)
//   setPreferencesHook       the preferences dialog
//   setUriOpener             how web pages and the help page are opened

#include "app/CanvasWidget.h"
#include "app/LocalizedMenus.h"
#include "app/MeasurementButton.h"
#include "app/SidePanelWidths.h"
#include "app/WindowToolbar.h"
#include "canvas/AboutSession.h"
#include "canvas/CanvasPorts.h"
#include "canvas/RectsView.h"
#include "canvas/WindowMenus.h"
#include "platform/UndoManager.h"

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class AppearanceWatcher;
class DocumentPanels;
class CanvasRulers;
class ExportPanels;
class LabelFormatsView;
class PanelsOfTheWindow;
class PrintSystem;
class PropertiesView;
class PreferencesDialog;
class AddressBookControls;
class SheetPreviewArea;
class LocalizedMenuBar;
class ObjectInfoView;
class BarcodeInfoView;
class NumberingView;
class OptionDrawers;
class OptionPanes;
class SlidingPanes;
class Settings;

// The About box as the window shows it: the session's port and the window
// that takes the pointer and keys while it is open.
class AboutPanel : public AboutPanelPort {
public:
    virtual Gtk::Window& window() = 0;
};

class MainWindow : public Gtk::ApplicationWindow, public WindowPort, public DialogPort {
public:
    explicit MainWindow(Settings& settings);
    ~MainWindow() override;

    UndoManager& undoManager() { return _undoManager; }
    RectsView& rectsView() { return *_view; }
    CanvasWidget& canvas() { return *_canvas; }
    // The rulers around the canvas (their widgets exist once awake() ran).
    CanvasRulers& rulers() { return *_rulers; }
    // The models of the graphic-options and the barcode pane, plugged into
    // the canvas (the unit button carries their length fields over).
    OptionDrawers& optionDrawers();
    Gtk::DrawingArea& canvasArea() { return _canvas->drawingArea(); }
    WindowToolbar& toolbar() { return _toolbar; }
    Gtk::PopoverMenuBar& menuBar() { return *_menuBar; }
    Gtk::Paned& splitter() { return _splitter; }

    // --- slots (see above)
    Gtk::Box& labelFormatSlot() { return _labelFormatSlot; }
    // The label-format lists in that slot.
    LabelFormatsView& labelFormatsView() { return *_labelFormats; }
    Gtk::Box& sheetPreviewSlot() { return _sheetPreviewSlot; }
    Gtk::Box& sidePanelSlot() { return _sidePanelSlot; }
    // The side panel in that slot: the panels hand it their pages
    // (setPageContent) before launching ends.
    PropertiesView& propertiesView() { return *_propertiesView; }
    Gtk::Revealer& sidePanelRevealer() { return _sidePanelRevealer; }
    // The object inspector's pages (src/app/panels/ObjectInfoView.h).
    ObjectInfoView& objectInfoView() { return *_objectInfoView; }
    // The barcode panel's pages (src/app/panels/BarcodeInfoView.h).
    BarcodeInfoView& barcodeInfoView() { return *_barcodeInfoView; }
    // The address-book controls on the barcode panel's "Barcode" page.
    AddressBookControls& addressBookControls() { return *_addressBook; }
    // The preferences dialog (src/app/PreferencesDialog.h).
    PreferencesDialog& preferencesDialog() { return *_preferencesDialog; }
    NumberingView& numberingView() { return *_numberingView; }
    Gtk::Box& graphicOptionsPaneSlot() { return _graphicOptionsPaneSlot; }
    Gtk::Box& barcodeOptionsPaneSlot() { return _barcodeOptionsPaneSlot; }
    Gtk::Box& navigatorSlot() { return _navigatorSlot; }
    const std::string& labelDescription() const { return _labelDescription; }
    const NavigatorState& navigatorState() const { return _navigator; }
    // Emitted after the canvas sent the navigator a new state.
    sigc::signal<void()>& signalNavigatorChanged() { return _navigatorChanged; }

    // --- hooks (see above)
    // Null: the AboutWindow, made when the box is first asked for (the
    // start-up has no use for it).
    void setAboutPanel(std::unique_ptr<AboutPanel> panel);
    AboutPanel& aboutPanel();
    // The About box's session while it is open, else null.
    AboutSession* aboutSession() const { return _aboutSession.get(); }
    // Runs the preferences dialog; it calls `ended` when the dialog closes.
    void setPreferencesHook(std::function<void(std::function<void()> ended)> hook) { _preferences = std::move(hook); }
    void setUriOpener(std::function<void(const std::string& uri)> opener) { _openUri = std::move(opener); }
    // What Quit and the end of a close do (the application sets it).
    void setQuitHandler(std::function<void()> handler) { _quit = std::move(handler); }

    // The start-up of the canvas (RectsView::awakeFromNib) with the
    // window's monitor; run once by the application before launching ends.
    void awake();
    // Runs the function once the window has drawn its first frame (at once
    // when it has): work the first sight of the window does not need, such
    // as making the controls of closed panes, waits until then.
    void afterFirstFrame(std::function<void()> function);
    bool hasDrawnFirstFrame() const { return _firstFrameDrawn; }
    // The side panel's pages that wait for the first frame are then built one
    // by one; held, they are built only when first needed (tests reach them
    // the way a person might before the window has built them).
    static void holdWaitingPages(bool hold) { s_holdWaitingPages = hold; }

    // "Stripwise::" followed by the localised "Untitled" for an empty path,
    // else the file's display name.
    void setFilePath(const std::string& path);
    const std::string& filePath() const { return _filePath; }

    // --- commands
    // Runs a menu command (the name of WindowMenus.h) with its tag, as its
    // menu item or shortcut would; then the commands are validated again.
    void perform(const std::string& action, int tag = 0);
    // Enables and checks every command now (otherwise once per event, when
    // the event has been handled).
    void validateCommands();
    void scheduleValidation();
    // The action registered for a menu entry, or null.
    Glib::RefPtr<Gio::SimpleAction> commandAction(const std::string& name) const;
    // The context menu's and the menu bar's models.
    Glib::RefPtr<Gio::MenuModel> contextMenuModel() const { return _contextMenu; }
    Glib::RefPtr<Gio::MenuModel> menuBarModel() const { return _menuBarModel; }

    void runAbout();
    void runPreferences();
    void displayHelp();

    // --- WindowPort
    void toolChanged(int tool) override;
    // The measurement-unit button in the toolbar's slot shows the unit's title.
    void setMeasureButtonTitle(const std::string& title) override;
    MeasurementButton& measureButton() { return _measureButton; }
    void showColor(const Colour& colour) override;
    void showColorPanel() override;
    void showFontPanel() override;
    void showHideGraphicOpt(std::function<void()> onDone) override;
    void setLabelDescription(const std::string& text) override;
    void redrawSheetPreview() override;
    void setNavigator(const NavigatorState& state) override;
    void setWindowTitle(const std::string& path) override;
    void addRecentDocument(const std::string& path) override;
    void documentChanged(bool changed) override;
    // The sheet preview is asked to redraw (the printing work connects here).
    sigc::signal<void()>& signalSheetPreviewRedraw() { return _sheetPreviewRedraw; }

    // --- DialogPort: modal message dialogs on the window.
    void alert(const std::string& title, const std::string& message) override;
    void question(const std::string& title, const std::string& message, const std::array<std::string, 3>& buttons,
                  std::function<void(int)> answer) override;
    void confirm(const std::string& title, const std::string& message, const std::array<std::string, 2>& buttons,
                 std::function<void(bool)> answer) override;
    void confirmRisky(const std::string& title, const std::string& message, const std::array<std::string, 2>& buttons,
                      std::function<void(bool)> answer) override;
    void requestExportFile(const ExportFileRequest& request,
                           std::function<void(std::optional<ExportFileAnswer>)> answer) override;
    void requestSequenceExport(const SequenceExportRequest& request,
                               std::function<void(std::optional<SequenceExportAnswer>)> answer) override;
    ExportPanels& exportPanels() { return *_exportPanels; }
    void requestOpenDocument(const OpenDocumentRequest& request,
                             std::function<void(std::optional<std::string>)> answer) override;
    void requestSaveDocument(const SaveDocumentRequest& request,
                             std::function<void(std::optional<SaveDocumentAnswer>)> answer) override;
    DocumentPanels& documentPanels() { return *_documentPanels; }
    void requestOpenFile(const OpenFileRequest& request, std::function<void(std::optional<std::string>)> answer) override;
    PanelsOfTheWindow& panels() { return *_panels; }
    // The print system (the canvas's print port) and the sheet preview in its slot.
    PrintSystem& printSystem() { return *_printSystem; }
    SheetPreviewArea& sheetPreview() { return *_sheetPreview; }
    // The graphic-options and barcode panes in their slots.
    OptionPanes& optionPanes() { return *_optionPanes; }
    // The dialog on screen, if any (tests answer it).
    Gtk::Dialog* openDialog() const { return _dialogs.empty() ? nullptr : _dialogs.back().get(); }
    // The canvas's pop-up menu while it is shown, else null.
    Gtk::PopoverMenu* openPopupMenu() const { return _popup && _popup->get_visible() ? _popup : nullptr; }
    // The popovers of the menu bar and the canvas's menus now shown.
    std::vector<GtkWidget*> openMenus() const;
    // Notes a press at this point of the window (the legacy event hook does).
    void notePress(PointF windowPoint) { _lastPress = windowPoint; }

private:
    void scheduleEndOfEvent();
    void buildLayout();
    void buildMenus();
    void rebuildMenuModels();
    // Edit > Undo and Redo titled after the steps, in the models as they are;
    // while a menu is open, once it has closed.
    void showUndoTitles();
    // The bar's model with the widgets of the mixed items in their places.
    void setMenuBarItems();
    void setMenuBarModel(const Glib::RefPtr<Gio::MenuModel>& model);
    // The keyboard, when in the menu bar, goes to the canvas.
    void keyboardOutOfMenuBar();
    // A menu closed without a choice (Escape, a click elsewhere) gives the
    // keyboard back to the widget that had it before the menu opened (the
    // text being edited, a field), else to the canvas.
    void watchMenusClosing(Gtk::Widget& root);
    void keyboardBackFromMenu();
    void noteKeyboardOwner(GtkWidget* widget);
    // A new widget for a checked item in its mixed state.
    Gtk::Widget& mixedMenuItem(const std::string& name);
    void buildActions();
    void installShortcuts();
    void connectHooks();
    void restoreWindowFrame();
    void saveWindowFrame();
    void updateToolButtons();
    // Keeps the dialog and presents it, transient for the window, once the
    // window is on screen.
    void showDialog(std::unique_ptr<Gtk::Dialog> dialog);
    void finishDialog(Gtk::Dialog* dialog);
    // The two-button question; `defaultButton` (0 or 1) answers Return.
    void confirmWithDefault(const std::string& title, const std::string& message,
                            const std::array<std::string, 2>& buttons, int defaultButton,
                            std::function<void(bool)> answer);
    void openUri(const std::string& uri);
    void endAbout();
    // Runs the function from the main loop once the current event has been
    // handled, unless the window is gone by then.
    void later(std::function<void()> function);
    static void firstPaintDone(GdkFrameClock* clock, gpointer window);
    // After the first frame: builds the side panel's waiting pages, then
    // remembers the widths of them all under the key.
    void finishSidePanel(const std::string& widthsKey, std::optional<SidePanelWidths> remembered);
    static bool s_holdWaitingPages;
    // A menu of the canvas at the place of the last press (the barcode
    // tool's symbology menu); the answer is the chosen item's tag.
    void popupMenuAtPointer(const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done);

    Settings& _settings;
    UndoManager _undoManager;
    std::unique_ptr<RectsView> _view;
    std::unique_ptr<CanvasWidget> _canvas;
    WindowToolbar _toolbar;
    MeasurementButton _measureButton;
    Gtk::Box _content{Gtk::Orientation::VERTICAL};
    Gtk::PopoverMenuBar* _menuBar = nullptr;
    Gtk::Paned _splitter{Gtk::Orientation::HORIZONTAL};
    Gtk::Box _leftPane{Gtk::Orientation::VERTICAL};
    Gtk::Box _labelFormatSlot{Gtk::Orientation::VERTICAL};
    Gtk::Box _sheetPreviewSlot{Gtk::Orientation::VERTICAL};
    Gtk::Box _rightPane{Gtk::Orientation::HORIZONTAL};
    Gtk::Box _canvasColumn{Gtk::Orientation::VERTICAL};
    Gtk::Overlay _canvasOverlay;
    Gtk::Box _navigatorSlot{Gtk::Orientation::VERTICAL};
    Gtk::Box _graphicOptionsPaneSlot{Gtk::Orientation::VERTICAL};
    Gtk::Revealer _sidePanelRevealer;
    Gtk::Box _sidePanelSlot{Gtk::Orientation::VERTICAL};
    Gtk::Box _barcodeOptionsPaneSlot{Gtk::Orientation::VERTICAL};

    std::unique_ptr<LocalizedMenuBar> _menus;
    Glib::RefPtr<Gio::Menu> _menuBarModel;
    Glib::RefPtr<Gio::Menu> _contextMenu;
    std::map<std::string, Glib::RefPtr<Gio::SimpleAction>> _actions;  // by action name
    std::map<std::string, MenuEntry> _entries;                          // by action name
    std::map<std::string, MenuTitle> _titleKeys;                        // titles the state gave
    std::set<std::string> _mixedItems;                                  // checked items now mixed
    std::map<std::string, Glib::RefPtr<Gio::SimpleAction>> _toolbarActions;  // by command
    sigc::connection _validation;
    std::vector<sigc::connection> _undoTitlesWaiting;  // on the open menus' closing
    sigc::connection _endOfEvent;

    std::unique_ptr<AboutPanel> _aboutPanel;
    std::unique_ptr<AboutSession> _aboutSession;
    sigc::connection _aboutTimer;
    sigc::connection _focusFallback;  // gives the canvas the keyboard when nothing holds it
    GtkWidget* _keyboardOwner = nullptr;  // the last focus outside the menus (a weak pointer)
    std::vector<Glib::RefPtr<Gtk::EventController>> _aboutControllers;
    std::function<void(std::function<void()>)> _preferences;
    std::function<void(const std::string&)> _openUri;
    std::function<void()> _quit;
    std::unique_ptr<AppearanceWatcher> _appearance;
    std::vector<std::unique_ptr<Gtk::Dialog>> _dialogs;
    std::unique_ptr<ExportPanels> _exportPanels;
    std::unique_ptr<DocumentPanels> _documentPanels;
    std::unique_ptr<PanelsOfTheWindow> _panels;
    // Keeps the pages it hands to the side panel: it goes after the panel.
    std::unique_ptr<ObjectInfoView> _objectInfoView;
    std::unique_ptr<BarcodeInfoView> _barcodeInfoView;
    std::unique_ptr<AddressBookControls> _addressBook;
    std::unique_ptr<PreferencesDialog> _preferencesDialog;
    std::unique_ptr<NumberingView> _numberingView;
    std::unique_ptr<PropertiesView> _propertiesView;
    std::unique_ptr<LabelFormatsView> _labelFormats;
    std::unique_ptr<CanvasRulers> _rulers;  // goes before the canvas it is plugged into
    std::unique_ptr<OptionPanes> _optionPanes;
    // Closes the menus while a pane or section slides; goes before them.
    std::unique_ptr<SlidingPanes> _slidingPanes;
    sigc::signal<void()> _sheetPreviewRedraw;
    std::unique_ptr<PrintSystem> _printSystem;
    SheetPreviewArea* _sheetPreview = nullptr;

    std::string _filePath;
    std::string _labelDescription;
    NavigatorState _navigator;
    sigc::signal<void()> _navigatorChanged;
    bool _awake = false;
    bool _firstFrameDrawn = false;
    bool _menuItemsWaiting = false;  // the menu bar shows titles only until the first frame
    std::vector<std::function<void()>> _afterFirstFrame;
    GdkFrameClock* _paintClock = nullptr;
    gulong _firstPaint = 0;  // the handler of the first paint, until it ran
    // Where the pointer was last pressed, in the window's coordinates.
    PointF _lastPress{};
    Gtk::PopoverMenu* _popup = nullptr;
    Glib::RefPtr<Gio::SimpleActionGroup> _popupActions;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
