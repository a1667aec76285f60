#include "RandomWalkRecord.h"

#include "GuiDriver.h"
#include "RandomWalkScreen.h"

#include <glib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace walk {

namespace {

// Columns: log domain, part of the message, why the walk allows it.
constexpr AllowedMessage kAllowedMessages[] = {
    // GTK 4.8's own popover menu bar: a press on a menu title dragged off it
    // while the menu opens leaves the toolkit's count of pressed widgets off
    // by one (the toolkit warns from its own code; the menus work on).
    {"Gtk", "Broken accounting of active state", "GTK 4.8's menu bar, a press on a title dragged away"},
};

// The event file's descriptor and path for the signal handler (which may
// call only async-signal-safe functions).
int gEventFd = -1;
char gEventPath[4096];
char gSeedLine[128];

void writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void fatalSignal(int signal) {
    writeAll(2, gSeedLine, std::strlen(gSeedLine));
    const char* what = strsignal(signal);
    writeAll(2, "random walk: fatal signal ", 26);
    writeAll(2, what, std::strlen(what));
    writeAll(2, "; the events sent, the last one last:\n", 38);
    const int in = ::open(gEventPath, O_RDONLY);
    if (in >= 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0) writeAll(2, buffer, static_cast<std::size_t>(n));
        ::close(in);
    }
    // Where it stopped (the unwinder was loaded at install, so that this
    // allocates nothing).
    writeAll(2, "random walk: the native stack:\n", 31);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), 2);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

GLogWriterOutput logWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
        const std::string domain = logField(fields, count, "GLIB_DOMAIN");
        const std::string message = logField(fields, count, "MESSAGE");
        bool allowed = false;
        for (const AllowedMessage& a : kAllowedMessages)
            if (domain == a.domain && message.find(a.fragment) != std::string::npos) allowed = true;
        if (!allowed) {
            const char* kind = (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL" : (level & G_LOG_LEVEL_ERROR) ? "ERROR" : "WARNING";
            Record::instance().problem(std::string(kind) + " [" + domain + "] " + message);
            // Where the first few came from, for a fault that a replay does not meet again.
            static int stacks = 0;
            if (stacks++ < 3) Record::instance().stack();
            // A popup that found no monitor: where everything stood.
            static int screens = 0;
            if (message.find("gdk_monitor_get_geometry") != std::string::npos && screens++ < 3)
                Record::instance().note("screen:\n" + screenState());
            // A widget the message names: where it stands.
            static int named = 0;
            if (named < 3)
                if (const std::string where = namedWidget(message); !where.empty()) {
                    ++named;
                    Record::instance().note("the widget named:\n" + where);
                }
            // A text that lost the keyboard unnoticed: who holds it.
            static int focuses = 0;
            if (message.find("did not receive a focus-out") != std::string::npos && focuses++ < 3)
                Record::instance().note("keyboard:\n" + focusState());
        }
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

Record& Record::instance() {
    static Record record;
    return record;
}

void Record::install() {
    char folder[] = "/tmp/stripwise-walk-XXXXXX";
    _scratch = mkdtemp(folder) ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    // The person's own folders stay untouched: settings, recent files and
    // anything a command writes land in the scratch folder.
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [variable, name] : folders) {
        const std::filesystem::path path = _scratch / name;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv(variable, path.c_str(), 1);
    }
    // No accessibility bus on the test display; settings in memory.
    setenv("GTK_A11Y", "none", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GTK_USE_PORTAL", "0", 1);
    unsetenv("G_DEBUG");

    _eventFile = _scratch / "events.txt";
    std::snprintf(gEventPath, sizeof gEventPath, "%s", _eventFile.c_str());
    g_log_set_writer_func(logWriter, nullptr, nullptr);
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) std::signal(signal, fatalSignal);
}

void Record::start(std::uint32_t seed) {
    _seed = seed;
    _eventNumber = 0;
    _events.clear();
    _problems.clear();
    std::snprintf(gSeedLine, sizeof gSeedLine, "random walk: seed %u (replay: STRIPWISE_WALK_SEED=%u)\n", seed, seed);
    if (gEventFd >= 0) ::close(gEventFd);
    gEventFd = ::open(gEventPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    writeAll(gEventFd, gSeedLine, std::strlen(gSeedLine));
}

void Record::event(const std::string& description) {
    ++_eventNumber;
    const std::string line = "#" + std::to_string(_eventNumber) + " " + description;
    _events.push_back(line);
    // Unbuffered: the line is in the file before the event reaches the display.
    const std::string withNewline = line + "\n";
    writeAll(gEventFd, withNewline.data(), withNewline.size());
}

void Record::note(const std::string& text) {
    const std::string line = "   " + text;
    _events.push_back(line);
    const std::string withNewline = line + "\n";
    writeAll(gEventFd, withNewline.data(), withNewline.size());
}

void Record::stack() {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    writeAll(gEventFd, "   stack:\n", 10);
    ::backtrace_symbols_fd(frames, n, gEventFd);
}

void Record::problem(const std::string& text) {
    _problems.push_back("after event #" + std::to_string(_eventNumber) + ": " + text);
    note("PROBLEM: " + text);
}

std::string Record::report() const {
    std::string text = "seed " + std::to_string(_seed) + " (replay: STRIPWISE_WALK_SEED=" + std::to_string(_seed) +
                       "), " + std::to_string(_eventNumber) + " events; event file " + _eventFile.string() + "\n";
    for (const std::string& p : _problems) text += "  " + p + "\n";
    text += "events:\n";
    for (const std::string& e : _events) text += e + "\n";
    return text;
}

}  // namespace walk
