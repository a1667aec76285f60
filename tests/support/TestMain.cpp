#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

int main(int argc, char** argv) {
    // Tests never touch the real home: settings and data folders go to a
    // throw-away location unless a test chooses its own.
    if (!std::getenv("STRIPWISE_TEST_KEEP_HOME")) {
        char tmpl[] = "/tmp/stripwise-test-home-XXXXXX";
        if (char* dir = mkdtemp(tmpl)) {
            setenv("HOME", dir, 1);
            setenv("XDG_CONFIG_HOME", (std::string(dir) + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (std::string(dir) + "/data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (std::string(dir) + "/cache").c_str(), 1);
            // CTest runs every test case as a process of its own, many at once:
            // fixtures under ::testing::TempDir() must not meet those of
            // another process.
            const std::string tmp = std::string(dir) + "/tmp";
            if (mkdir(tmp.c_str(), 0700) == 0) setenv("TEST_TMPDIR", tmp.c_str(), 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
