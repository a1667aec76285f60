// The window's words in every language: each text it shows (labels, buttons,
// tool tips, placeholders, list items, menus, window titles) in the main
// window, on every side-panel page and in the program's own dialogs comes
// from that language's string tables. A text that is an English key the
// language translates otherwise went past the tables; a text that no table
// holds, filled or not, was built in code. Names that are the same in every
// language (symbologies, stock formats and categories, fonts) are allowed.

#include "DialogHelpers.h"
#include "GuiDriver.h"

#include "app/CalibrationWindow.h"
#include "app/CustomLabelEditor.h"
#include "app/PreferencesDialog.h"
#include "app/PropertiesView.h"
#include "app/panels/AddressBookControls.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/LabelFormatsView.h"
#include "labelstock/LabelTypes.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "panels/AboutBox.h"
#include "panels/BarcodeInfo.h"
#include "platform/Bundle.h"
#include "platform/FileUtil.h"
#include "platform/ImageFormats.h"
#include "platform/PropertyList.h"
#include "platform/StringsTable.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Texts that read the same in every language: the program's name, unit
// symbols, colour models, line ends and the Codabar start and stop characters
// and QR correction levels, single capitals.
const std::set<std::string> kSameEverywhere = {
    "Stripwise", "Stripwise::", "cm", "pt", "pc", "RGB", "CMYK", "CR LF",
    "A", "B", "C", "D", "L", "M", "Q", "H",
};

std::map<std::string, std::string> readPlistTable(const fs::path& file) {
    std::map<std::string, std::string> table;
    auto plist = PropertyList::readFile(file);
    if (!plist || !plist->isDictionary()) return table;
    for (const std::string& key : plist->asDictionary().keys())
        if (const PropertyList* v = plist->asDictionary().find(key); v && v->isString()) table[key] = v->asString();
    return table;
}

std::map<std::string, std::string> readStringsTables(const fs::path& folder) {
    std::map<std::string, std::string> table;
    for (const char* name : {"Localizable", "UndoStrings", "PrintPanelAccessory"}) {
        auto bytes = readFileBytes(folder / (std::string(name) + ".strings"), 1u << 20);
        if (!bytes) continue;
        auto parsed = parseStringsTable(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (parsed) table.insert(parsed->begin(), parsed->end());
    }
    return table;
}

// A table text as a pattern: each placeholder stands for any text.
std::regex patternOf(const std::string& text) {
    static const std::regex placeholder(R"(%(\d+\$)?(@|l?d|ld|\.?\d*f|s|%))");
    std::string out;
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
        const std::string literal = text.substr(at, static_cast<std::size_t>(it->position()) - at);
        out += std::regex_replace(literal, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        out += it->str() == "%%" ? "%" : "[\\s\\S]*";
        at = static_cast<std::size_t>(it->position() + it->length());
    }
    out += std::regex_replace(text.substr(at), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    return std::regex(out);
}

class Census {
public:
    explicit Census(const std::string& language) {
        const fs::path resources = Bundle::main().resourcePath();
        const fs::path folder = resources / (Language::folderForLanguageCode(language) + ".lproj");
        std::map<std::string, std::string> english = readPlistTable(resources / "en.lproj" / "strings.plist");
        for (const auto& [key, value] : readStringsTables(resources / "en.lproj")) english.emplace(key, value);
        std::map<std::string, std::string> own = readPlistTable(folder / "strings.plist");
        for (const auto& [key, value] : readStringsTables(folder)) own.emplace(key, value);
        for (const auto& [key, value] : own) {
            _values.insert(value);
            if (value.find('%') != std::string::npos) _patterns.push_back(patternOf(value));
            if (value != key) _translated[key] = value;
        }
        // The names that are the same in every language.
        _names = kSameEverywhere;
        for (const BarcodeInfo::PopUpItem& item : BarcodeInfo::barTypeMenu()) _names.insert(item.title);
        for (const ExportFormatRow& format : kExportFormats) _names.insert(std::string(format.title));
        _names.insert(AboutBox::linkText());
        // The window's title: the program's name before the document's.
        _prefixes.push_back("Stripwise::");
        const LabelTypes stock;
        for (const TCategory& category : stock.getCategories()) _names.insert(category.getName());
        for (const TLabelType& type : stock.allLabelTypes()) _names.insert(type.getName());
    }

    void allow(const std::string& text) { _names.insert(text); }

    // Records a text shown at a place; blank texts and texts without letters
    // are not words.
    void see(const std::string& text, const std::string& where) {
        std::string t = text;
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
        if (t.empty() || !hasLetters(t)) return;
        for (const std::string& prefix : _prefixes)
            if (t.size() > prefix.size() && t.compare(0, prefix.size(), prefix) == 0) t.erase(0, prefix.size());
        if (_values.count(t) || _names.count(t)) return;
        for (const std::regex& pattern : _patterns)
            if (std::regex_match(t, pattern)) return;
        const auto translated = _translated.find(t);
        _faults.insert((translated != _translated.end() ? "untranslated \"" : "not from the tables \"") + t +
                       "\" (" + where + ")");
    }

    void walk(Gtk::Widget& widget, const std::string& where) {
        const std::string type = G_OBJECT_TYPE_NAME(widget.gobj());
        // The toolkit writes out shortcuts and names its own icons (a search
        // field's clear button) in the system's language.
        if (std::string_view(gtk_widget_get_css_name(widget.gobj())) == "accelerator") return;
        if (GTK_IS_IMAGE(widget.gobj()) && widget.get_parent() && GTK_IS_SEARCH_ENTRY(widget.get_parent()->gobj()))
            return;
        if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) see(label->get_text(), where + " " + type);
        if (GTK_IS_ENTRY(widget.gobj()))
            if (const char* placeholder = gtk_entry_get_placeholder_text(GTK_ENTRY(widget.gobj())))
                see(placeholder, where + " placeholder");
        if (GTK_IS_SEARCH_ENTRY(widget.gobj())) {
            gchar* placeholder = nullptr;
            g_object_get(widget.gobj(), "placeholder-text", &placeholder, nullptr);
            if (placeholder) see(placeholder, where + " placeholder");
            g_free(placeholder);
        }
        if (widget.get_has_tooltip()) see(widget.get_tooltip_text(), where + " tooltip of " + type);
        if (auto* dropDown = dynamic_cast<Gtk::DropDown*>(&widget)) {
            if (auto list = std::dynamic_pointer_cast<Gtk::StringList>(dropDown->get_model()))
                for (guint i = 0; i < list->get_n_items(); ++i) see(list->get_string(i), where + " list item");
        }
        if (auto* window = dynamic_cast<Gtk::Window*>(&widget)) see(window->get_title(), where + " title");
        for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
            walk(*child, where);
    }

    void walk(const Glib::RefPtr<Gio::MenuModel>& menu, const std::string& where) {
        for (int i = 0; i < menu->get_n_items(); ++i) {
            auto label = menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
            std::string title;
            if (label) {
                title = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get();
                see(title, where);
            }
            for (auto link : {Gio::MenuModel::Link::SECTION, Gio::MenuModel::Link::SUBMENU})
                if (auto inner = menu->get_item_link(i, link)) walk(inner, where + " > " + title);
        }
    }

    std::string report() const {
        std::ostringstream out;
        for (const std::string& fault : _faults) out << "\n  " << fault;
        return out.str();
    }
    bool clean() const { return _faults.empty(); }

private:
    static bool hasLetters(const std::string& t) {
        for (unsigned char c : t)
            if (std::isalpha(c) || c >= 0x80) return true;
        return false;
    }

    std::set<std::string> _values;
    std::vector<std::regex> _patterns;
    std::map<std::string, std::string> _translated;
    std::set<std::string> _names;
    std::vector<std::string> _prefixes;
    std::set<std::string> _faults;
};

// The program's own windows besides the document window (the toolkit's file,
// print, colour and font choosers speak the toolkit's language).
std::vector<Gtk::Window*> ownDialogs(GuiSession& s) {
    std::vector<Gtk::Window*> found;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        const std::string type = G_OBJECT_TYPE_NAME(w->gobj());
        if (w == &s.window() || !w->get_mapped() || type.rfind("GtkFileChooser", 0) == 0 ||
            type.rfind("GtkPrint", 0) == 0 || type.rfind("GtkPageSetup", 0) == 0 || type.rfind("GtkColorChooser", 0) == 0 ||
            type.rfind("GtkFontChooser", 0) == 0)
            continue;
        found.push_back(w);
    }
    return found;
}

// Runs a command, counts the texts of each dialog it opens, closes them.
void censusOfCommand(GuiSession& s, Census& census, const std::string& action) {
    s.window().perform(action);
    s.waitUntil([&] { return !ownDialogs(s).empty(); }, 2000);
    s.settle(100);
    for (Gtk::Window* dialog : ownDialogs(s)) {
        census.walk(*dialog, action + " " + G_OBJECT_TYPE_NAME(dialog->gobj()));
        dialog->close();
    }
    s.settle(100);
}

class WindowWords : public testing::TestWithParam<const char*> {};

TEST_P(WindowWords, EveryTextTheWindowShowsComesFromTheTables) {
    const std::string language = GetParam();
    InLanguage inLanguage(language);
    Census census(language);
    runWindowTest([&](GuiSession& s) {
        MainWindow& w = s.window();
        // A merged sequence shows the navigator.
        census.allow(w.rectsView().getLabel().getName());
        census.walk(w.menuBarModel(), "menu");
        census.walk(w.contextMenuModel(), "context menu");
        // Every section of the side panel open, with the default barcode selected.
        for (int section = 1; section <= 8; ++section)
            if (!w.propertiesView().isOpen(section)) w.perform("openProperties", section);
        s.settle(300);
        census.walk(w, "window");
        // The side panel from top to bottom, for a person to look at.
        auto pictures = [&](const std::string& name) {
            auto scroll = w.propertiesView().get_vadjustment();
            for (int step = 0; step < 4; ++step) {
                scroll->set_value(scroll->get_lower() + (scroll->get_upper() - scroll->get_page_size()) * step / 3);
                s.settle(100);
                s.screenshot("words-" + language + "-" + name + "-" + std::to_string(step));
            }
            scroll->set_value(scroll->get_lower());
        };
        pictures("side-panel");

        // Two merge records: the navigator shows over the canvas.
        {
            const GraphicPtr& barcode = s.view().getRects().front();
            barcode->getSequence().setIsPresent(true);
            barcode->getSequence().setIsFile(true);
            ExcelData records;
            records.setPath("/nowhere/book.xlsx");
            records.setArray({"1", "2"});
            barcode->setEd(records);
            s.view().enableSequenceNavigate();
            s.settle(150);
            census.walk(w.navigatorSlot(), "navigator");
            barcode->getSequence().setIsPresent(false);
            s.view().enableSequenceNavigate();
        }

        // Nothing selected: the panels show what they show without a barcode.
        s.view().clearSelection();
        s.settle(150);
        census.walk(w, "window, nothing selected");
        pictures("nothing-selected");

        for (const char* action : {"runAbout", "preferences", "print", "exportSeqBarcode"})
            censusOfCommand(s, census, action);
        // The question before a changed document is replaced.
        s.view().setChanged(true);
        censusOfCommand(s, census, "newDocument");
        s.click(w.labelFormatsView().newButton());
        s.waitUntil([&] { return !ownDialogs(s).empty(); }, 2000);
        for (Gtk::Window* dialog : ownDialogs(s)) {
            census.walk(*dialog, "custom label editor");
            dialog->close();
        }
    });
    EXPECT_TRUE(census.clean()) << "in " << language << ":" << census.report();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowWords, testing::Values("de", "es", "ru", "zh"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
