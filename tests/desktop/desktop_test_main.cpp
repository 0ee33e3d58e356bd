// The window tests' main: one QApplication for the whole program, on the offscreen platform with
// one screen of a desktop's size (the platform's own default is 800 x 600, smaller than the
// window's minimum, so that a remembered place could never be restored as it was).
#include <gtest/gtest.h>

#include <QApplication>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/language.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::filesystem::path screens;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform) == "offscreen") {
        screens = std::filesystem::temp_directory_path() / ("orvanta-test-screens-" + std::to_string(::getpid()) + ".json");
        std::ofstream(screens) << R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1920, "height": 1200,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        orvanta::use_chosen_language();  // QApplication has set the locale anew
        status = RUN_ALL_TESTS();
    }
    if (!screens.empty()) {
        std::error_code ignored;
        std::filesystem::remove(screens, ignored);
    }
    return status;
}
