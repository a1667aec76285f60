// measure_startup [-n RUNS] [--baseline] PROGRAM [ARGUMENTS...]
//
// How long a window program takes from exec to its first drawn window, the
// wait a user has after starting it. Runs on an X display (DISPLAY; under
// `xvfb-run -a` for a headless machine). For each run the program is started
// with a settings folder of its own (a first start), and the tool notes when
// its first top-level window is mapped and when that window first shows
// something drawn: more than one colour, or one colour other than the black
// of a window nobody has drawn into yet (found by reading the window's pixels
// back every millisecond or so; an empty window is one colour of the theme's);
// then the program is ended.
// Prints each run and the medians, in milliseconds, with the processor time
// the program had used by then (user and system, all its threads): on a busy
// machine the wall time wanders with the load, the processor time much less.
// Exits 1 when no window appeared within 20 seconds.
//
// With --baseline every run is a pair: the program, then empty_window (built
// beside this tool: one empty gtkmm window of the document window's size, the
// toolkit's floor), both with GSK_RENDERER=gl, both with GSK_RENDERER=cairo,
// then both without it (each program's own choice). Prints the medians of
// each and the program's ratio to the empty window, the figures that say how
// much of a start-up is our own.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Whether the window shows anything drawn. The X server shows a window the
// program has not drawn into yet in black (the toolkit's windows have no
// background of their own); the colour is compared without its alpha byte,
// which a window of 32 bits carries.
bool drawn(Display* display, Window window) {
    constexpr unsigned long kColour = 0xffffff;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < attributes.height && !varied; y += 3)
        for (int x = 0; x < attributes.width; x += 3)
            if (XGetPixel(image, x, y) != first) {
                varied = true;
                break;
            }
    XDestroyImage(image);
    return varied || (first & kColour) != 0;
}

struct Times {
    double mapped = 0;
    double firstFrame = 0;
    double processor = 0;  // user + system time of the program until it was ended
};

// renderer, when given, is the GSK_RENDERER the program starts with, the
// empty text for none; otherwise the program inherits this tool's setting.
std::optional<Times> measureOnce(Display* display, char** command,
                                 const std::optional<std::string>& renderer = std::nullopt) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    char folder[] = "/tmp/measure-startup-XXXXXX";
    if (!mkdtemp(folder)) return std::nullopt;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", folder, 1);
        if (renderer && renderer->empty()) unsetenv("GSK_RENDERER");
        else if (renderer) setenv("GSK_RENDERER", renderer->c_str(), 1);
        execvp(command[0], command);
        _exit(127);
    }
    std::optional<Times> result;
    Times times;
    Window window = 0;
    while (millisecondsSince(start) < 20000) {
        if (window) {
            if (drawn(display, window)) {
                times.firstFrame = millisecondsSince(start);
                result = times;
                break;
            }
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || window || event.xmap.override_redirect) continue;
            XWindowAttributes attributes;
            // Small windows (tooltips, the toolkit's helper surfaces) are not the window a user waits for.
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width >= 100 &&
                attributes.height >= 100) {
                window = event.xmap.window;
                times.mapped = millisecondsSince(start);
            }
        }
        if (!window) {
            // Sleep until the server has news, at most a millisecond.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display), &readable);
            timeval wait{0, 1000};
            select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
        }
    }
    // Stopped at once, so that its processor time is that of the start-up.
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (result)
        result->processor = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    std::vector<double> mapped, frames, processor;

    void add(const Times& times) {
        mapped.push_back(times.mapped);
        frames.push_back(times.firstFrame);
        processor.push_back(times.processor);
    }
};

void printTimes(const char* label, const Times& times) {
    std::printf("%s: window mapped %.1f ms, first frame %.1f ms, processor %.1f ms\n", label, times.mapped,
                times.firstFrame, times.processor);
}

Times medians(const Series& series) {
    return {median(series.mapped), median(series.frames), median(series.processor)};
}

// The program and the empty window in turn, with each renderer.
int measureAgainstBaseline(Display* display, int runs, char** command) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string baselinePath = (self.parent_path() / "empty_window").string();
    if (error || access(baselinePath.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no empty_window beside this tool (build the target empty_window)\n");
        return 2;
    }
    std::vector<char*> baseline{const_cast<char*>(baselinePath.c_str()), nullptr};
    for (const std::string renderer : {"gl", "cairo", ""}) {
        if (renderer.empty()) std::printf("GSK_RENDERER unset (the program's choice)\n");
        else std::printf("GSK_RENDERER=%s\n", renderer.c_str());
        Series program, empty;
        for (int run = 0; run < runs; ++run) {
            const auto ours = measureOnce(display, command, renderer);
            const auto floor = measureOnce(display, baseline.data(), renderer);
            if (!ours || !floor) {
                std::fprintf(stderr, "run %d: no window within 20 s\n", run + 1);
                return 1;
            }
            std::printf("run %d\n", run + 1);
            printTimes("  program     ", *ours);
            printTimes("  empty window", *floor);
            program.add(*ours);
            empty.add(*floor);
        }
        const Times a = medians(program), b = medians(empty);
        std::printf("median of %d\n", runs);
        printTimes("  program     ", a);
        printTimes("  empty window", b);
        std::printf("  ratio: first frame %.2f, processor %.2f\n", a.firstFrame / b.firstFrame,
                    a.processor / b.processor);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool againstBaseline = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "-n" && first + 1 < argc)
            runs = std::max(1, std::atoi(argv[++first]));
        else if (option == "--baseline")
            againstBaseline = true;
        else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [-n RUNS] [--baseline] PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run it under xvfb-run -a)\n");
        return 2;
    }
    int status = 0;
    if (againstBaseline) {
        status = measureAgainstBaseline(display, runs, argv + first);
    } else {
        Series series;
        for (int run = 0; run < runs && status == 0; ++run) {
            const auto times = measureOnce(display, argv + first);
            if (!times) {
                std::fprintf(stderr, "run %d: no window within 20 s\n", run + 1);
                status = 1;
                break;
            }
            const std::string label = "run " + std::to_string(run + 1);
            printTimes(label.c_str(), *times);
            series.add(*times);
        }
        if (status == 0) printTimes(("median of " + std::to_string(runs)).c_str(), medians(series));
    }
    XCloseDisplay(display);
    return status;
}
