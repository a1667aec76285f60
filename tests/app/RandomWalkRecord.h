#pragma once
// What a random walk over the window leaves behind: its seed, every event
// (written and flushed to a file before the event is sent, so that an abort
// still leaves them), and each warning or critical message the toolkit or the
// program logged, with the number of the event that caused it.
//
// install() must run first in main(), before any library logs anything: it
// points HOME and the XDG folders into a scratch folder, sets the toolkit's
// environment, installs the log writer and the handler of fatal signals.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace walk {

// A message the test environment itself causes, with the reason it is
// allowed. Matched by log domain and a part of the message text.
struct AllowedMessage {
    const char* domain;
    const char* fragment;
    const char* reason;
};

class Record {
public:
    static Record& instance();

    // Scratch folders, environment, log writer, signal handlers.
    void install();
    // A new walk of this seed: the event file is emptied.
    void start(std::uint32_t seed);

    // Writes the event to the event file (flushed) before it is sent.
    void event(const std::string& description);
    // A line about the walk itself (a chooser cancelled, a URI opened).
    void note(const std::string& text);
    // Messages and breaches of an invariant; the run fails when there is one.
    // The native stack of the caller, into the event log.
    void stack();
    void problem(const std::string& text);

    int eventNumber() const { return _eventNumber; }
    std::uint32_t seed() const { return _seed; }
    const std::vector<std::string>& problems() const { return _problems; }
    const std::vector<std::string>& events() const { return _events; }
    const std::filesystem::path& scratch() const { return _scratch; }
    const std::filesystem::path& eventFile() const { return _eventFile; }
    // Seed, problems and the whole event list, for a failure message.
    std::string report() const;

private:
    std::filesystem::path _scratch;
    std::filesystem::path _eventFile;
    std::vector<std::string> _events;
    std::vector<std::string> _problems;
    std::uint32_t _seed = 0;
    int _eventNumber = 0;
};

}  // namespace walk
