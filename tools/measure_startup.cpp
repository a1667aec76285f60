// measure_startup [-n RUNS] PROGRAM [ARGUMENTS...]
//
// How long a window program takes from exec to its first drawn window, the
// wait a user has after starting it. Runs on an X display (DISPLAY; under
// `xvfb-run -a` for a headless machine). For each run the program is started
// with a settings folder of its own (a first start), and the tool notes when
// its first top-level window is mapped and when that window first shows
// anything but one colour (the first frame drawn, found by reading the
// window's pixels back every millisecond or so); then the program is ended.
// Prints each run and the medians, in milliseconds, with the processor time
// the program had used by then (user and system, all its threads): on a busy
// machine the wall time wanders with the load, the processor time much less.
// Exits 1 when no window appeared within 20 seconds.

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

// Whether the window shows more than one colour.
bool drawn(Display* display, Window window) {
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
    return varied;
}

struct Times {
    double mapped = 0;
    double firstFrame = 0;
    double processor = 0;  // user + system time of the program until it was ended
};

std::optional<Times> measureOnce(Display* display, char** command) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    char folder[] = "/tmp/measure-startup-XXXXXX";
    if (!mkdtemp(folder)) return std::nullopt;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", folder, 1);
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

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "-n") {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [-n RUNS] PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run it under xvfb-run -a)\n");
        return 2;
    }
    std::vector<double> mapped, frames, processor;
    for (int run = 0; run < runs; ++run) {
        const auto times = measureOnce(display, argv + first);
        if (!times) {
            std::fprintf(stderr, "run %d: no window within 20 s\n", run + 1);
            return 1;
        }
        std::printf("run %d: window mapped %.1f ms, first frame %.1f ms, processor %.1f ms\n", run + 1, times->mapped,
                    times->firstFrame, times->processor);
        mapped.push_back(times->mapped);
        frames.push_back(times->firstFrame);
        processor.push_back(times->processor);
    }
    std::printf("median of %d: window mapped %.1f ms, first frame %.1f ms, processor %.1f ms\n", runs, median(mapped),
                median(frames), median(processor));
    XCloseDisplay(display);
    return 0;
}
