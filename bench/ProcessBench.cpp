// Whole processes, as a user waits for them: a command-line tool from exec to
// exit, measured by starting it afresh each iteration (posix_spawn and waitpid),
// with its peak resident memory (as GNU time reports it). The tools sit
// beside this program in the build's bin/ folder.
//
//   - render_symbol with too few arguments: the dynamic loader's work and the
//     program's start, up to its argument check;
//   - render_symbol of one Code 128 at 300 dpi: the whole run;
//   - read_workbook_column of a 100,000-row column, cold (a fresh process
//     that unpacks and parses the workbook), shared strings and dates; and
//     of a workbook with a second, larger sheet that is never read.

#include "LargeWorkbook.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path binFolder() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

struct Run {
    bool ok = false;
    int status = -1;
    double peakMegabytes = 0;
};

struct Folder {
    TemporaryFolder folder;
    std::filesystem::path file(const std::string& name) const { return folder.path / name; }
};

const Folder& folder() {
    static const Folder shared;
    return shared;
}

// The kernel's peak for a child counts the memory of the process it was
// started from (its pages until exec), so the peak is taken by GNU time, a
// small process of its own, when it is installed; else it is left out.
const char* const kTimeProgram = "/usr/bin/time";

// Runs the program with its output thrown away and waits for it.
Run runProcess(const std::vector<std::string>& arguments, const std::filesystem::path& peakFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> command;
    const bool timed = access(kTimeProgram, X_OK) == 0;
    if (timed) command = {kTimeProgram, "-f", "%M", "-o", peakFile.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &run.status, 0) == pid) {
        run.ok = true;
        // The figure is the file's last line (a failing program's status comes first).
        std::ifstream peak(peakFile);
        std::string line, last;
        while (std::getline(peak, line))
            if (!line.empty()) last = line;
        if (timed && !last.empty()) run.peakMegabytes = std::atof(last.c_str()) / 1024.0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void runEach(benchmark::State& state, const std::vector<std::string>& arguments, int expectedExit) {
    if (!std::filesystem::exists(arguments.front())) {
        state.SkipWithError("the tool is not built");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const Run run = runProcess(arguments, folder().file("peak.txt"));
        if (!run.ok || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != expectedExit) {
            state.SkipWithError("the tool failed");
            break;
        }
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak MB"] = peak;
}

void BM_RenderSymbolArgumentCheck(benchmark::State& state) {
    runEach(state, {(binFolder() / "render_symbol").string()}, 2);
}
BENCHMARK(BM_RenderSymbolArgumentCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderSymbolCode128(benchmark::State& state) {
    runEach(state,
            {(binFolder() / "render_symbol").string(), "code128", "STRIPWISE100042",
             folder().file("code128.png").string(), "300"},
            0);
}
BENCHMARK(BM_RenderSymbolCode128)->Unit(benchmark::kMillisecond)->UseRealTime();

// The workbook the warm reading bench (WorkbookBench.cpp) reads: shared
// strings in A, dates in B, numbers in C; `extraRows` gives it a second sheet
// of that many rows of long texts, before the one read.
std::filesystem::path largeWorkbook(const std::string& name, int extraRows) {
    const std::filesystem::path path = folder().file(name);
    if (std::filesystem::exists(path)) return path;
    WorkbookFixture fixture;
    if (extraRows > 0) {
        std::string other = "<?xml version=\"1.0\"?><worksheet><sheetData>";
        const std::string filler(200, 'x');
        for (int r = 1; r <= extraRows; ++r) {
            const std::string n = std::to_string(r);
            other += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + filler + n +
                     "</t></is></c></row>";
        }
        fixture.sheets.push_back({"Other", 2, "worksheets/sheet2.xml", other + "</sheetData></worksheet>"});
    }
    addLargeDataSheet(fixture);
    writeZip(path, fixture.entries());
    return path;
}

void coldColumn(benchmark::State& state, const std::string& column, int extraRows) {
    const std::filesystem::path workbook =
        largeWorkbook(extraRows ? "TwoSheets.xlsx" : "Large.xlsx", extraRows);
    runEach(state, {(binFolder() / "read_workbook_column").string(), workbook.string(), "Data", column, "en_US"}, 0);
    state.counters["workbook MB"] = double(std::filesystem::file_size(workbook)) / (1 << 20);
}

void BM_ColdWorkbookSharedStringColumn(benchmark::State& state) { coldColumn(state, "A", 0); }
void BM_ColdWorkbookDateColumn(benchmark::State& state) { coldColumn(state, "B", 0); }
// The unread sheet holds 200,000 rows of 200-character texts (about 50 MB
// unpacked, inside the limits of one entry).
void BM_ColdWorkbookBesideALargerSheet(benchmark::State& state) { coldColumn(state, "A", 200000); }
BENCHMARK(BM_ColdWorkbookSharedStringColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdWorkbookDateColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdWorkbookBesideALargerSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
