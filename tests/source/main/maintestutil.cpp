#include "tests/source/main/maintestutil.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

MainTestFolder::MainTestFolder(const std::string &name)
{
    std::error_code error;
    _previous = std::filesystem::current_path(error).string();
    const char *work = std::getenv("HV_TEST_WORK");
    std::filesystem::path base = work != nullptr ? work : std::filesystem::temp_directory_path();
    _path = (base / ("main-" + name)).string();
    // Emptied, not removed: a death test's child runs this again while its
    // parent stands in the folder.
    std::filesystem::create_directories(_path, error);
    for (const auto &entry : std::filesystem::directory_iterator(_path, error))
        std::filesystem::remove_all(entry.path(), error);
    std::filesystem::current_path(_path, error);
}

MainTestFolder::~MainTestFolder()
{
    std::error_code error;
    std::filesystem::current_path(_previous, error);
}

std::string MainTestReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool MainTestFileExists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::vector<std::string> MainTestReadLines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}
