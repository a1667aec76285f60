/*
 * Gives a test its own new directory for the lifetime of a StockFolder object, and locates the
 * resources folder the tests read from.
 */
#pragma once
// A temporary folder for the files a test writes (stock files, custom formats),
// removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class StockFolder {
public:
    StockFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stock-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string, so it needs a writable buffer, and
        // the path is taken from it only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~StockFolder() {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the process.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    // A copy would delete the same folder a second time, possibly while the first object still
    // uses it.
    StockFolder(const StockFolder&) = delete;
    StockFolder& operator=(const StockFolder&) = delete;

    // Binary mode and the explicit size keep zero bytes and line ends as given. The stream is
    // closed before the caller gets the path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        std::filesystem::path file = path / name;
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    std::filesystem::path path;
};

inline std::filesystem::path deliveredResources() {
    // An unset variable gives "resources", relative to the working directory.
    const char* folder = std::getenv("STRIPWISE_RESOURCES");
    return folder ? std::filesystem::path(folder) : std::filesystem::path("resources");
}
