#pragma once
// What the application shell tells the program about its life, without the
// toolkit: the GTK application calls these in this order
//   applicationWillFinishLaunching
//   openFile, once per document the desktop hands over (double-click, drop on
//            the launcher, files named when the program is started)
//   applicationDidFinishLaunching
//   ... event loop; openFile again for documents handed over later ...
//   windowShouldClose (the window's close button; a yes closes the window,
//            windowWillClose follows and the application is asked to end)
//   applicationShouldTerminate (quit, or the window closed)
//   applicationWillTerminate
//
// Questions answer through a reply callback, later (after a dialog) or at
// once; nothing changes until the reply comes. A delegate calls each reply
// once at most; a request it ignores is answered false.

#include <functional>
#include <string>
#include <vector>

class ApplicationDelegate {
public:
    using Reply = std::function<void(bool)>;

    virtual ~ApplicationDelegate() = default;

    virtual void applicationWillFinishLaunching() {}
    // A document to open; the reply says whether it opened.
    virtual void openFile(const std::string& path, Reply reply) = 0;
    virtual void applicationDidFinishLaunching() {}
    // True: the window may close.
    virtual void windowShouldClose(Reply reply) {
        if (reply) reply(true);
    }
    // The window is closing; the shell asks to terminate next.
    virtual void windowWillClose() {}
    // True: terminate now; false: keep running.
    virtual void applicationShouldTerminate(Reply reply) {
        if (reply) reply(true);
    }
    virtual void applicationWillTerminate() {}
};

// The delegate in place until the canvas takes over: it notes the documents it
// is given, in order.
class RecordingApplicationDelegate : public ApplicationDelegate {
public:
    void openFile(const std::string& path, Reply reply) override {
        openedFiles.push_back(path);
        if (!finishedLaunching) openedAtLaunch = true;
        if (reply) reply(true);
    }
    void applicationDidFinishLaunching() override { finishedLaunching = true; }

    std::vector<std::string> openedFiles;
    bool openedAtLaunch = false;
    bool finishedLaunching = false;
};
