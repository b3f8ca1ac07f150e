// Every test process gets an app home of its own, removed when it ends.
#include "dispatch/ProcessExit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::string home;
    if (!std::getenv("QV_HOME")) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            home = pattern;
            setenv("QV_HOME", home.c_str(), 1);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // Threads end and what they hold is written before the home goes and statics are destroyed.
    bool ended = prepareForExit();
    if (!home.empty()) {
        // The keychain file lives beside the home, outside it.
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        std::filesystem::remove(home + ".keychain", ignored);
        std::filesystem::remove(home + ".keychain.lock", ignored);
    }
    if (!ended) {
        std::fputs("The process ends with threads still busy; statics stay as they are.\n", stderr);
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
