#pragma once
// What the application shell tells the program about its life, without the
// toolkit: the GTK application calls these in this order
//   applicationWillFinishLaunching
//   openFile, once per document the desktop hands over (double-click, drop on
//            the launcher, files named when the program is started)
//   applicationDidFinishLaunching
//   ... event loop; openFile again for documents handed over later ...
//   applicationShouldTerminate (quit or window close; false keeps running)
//   applicationWillTerminate

#include <string>
#include <vector>

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual void applicationWillFinishLaunching() {}
    // A document to open; false when it could not be opened.
    virtual bool openFile(const std::string& path) = 0;
    virtual void applicationDidFinishLaunching() {}
    virtual bool applicationShouldTerminate() { return true; }
    virtual void applicationWillTerminate() {}
};

// The delegate in place until the canvas takes over: it notes the documents it
// is given, in order.
class RecordingApplicationDelegate : public ApplicationDelegate {
public:
    bool openFile(const std::string& path) override {
        openedFiles.push_back(path);
        if (!finishedLaunching) openedAtLaunch = true;
        return true;
    }
    void applicationDidFinishLaunching() override { finishedLaunching = true; }

    std::vector<std::string> openedFiles;
    bool openedAtLaunch = false;
    bool finishedLaunching = false;
};
