/*
 * Puts the process into a numeric locale with a decimal comma and back to "C" afterwards.
 * Installed locales are tried first. If none is found, a small one is compiled with localedef and
 * loaded through LOCPATH, which must be set before setlocale looks up the name.
 */
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

CommaDecimalLocale::CommaDecimalLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            done();
            return;
        }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "comma-locale";
    std::filesystem::create_directories(dir);
    const std::filesystem::path source = dir / "comma.def";
    std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                             "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
                             "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
                             "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n"
                             "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
                             "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";
    const std::string command = "localedef -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                                (dir / "comma").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) return;
    setenv("LOCPATH", dir.c_str(), 1);
    _builtHere = true;
    if (std::setlocale(LC_NUMERIC, "comma")) done();
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, "C");
    // LOCPATH is removed only if the constructor set it, so a value from outside survives when an
    // installed locale was used.
    if (_builtHere) unsetenv("LOCPATH");
}

// An accepted name is not enough: the separator in force must really be a comma.
void CommaDecimalLocale::done() { _ok = std::string(std::localeconv()->decimal_point) == ","; }
