// What the shell's tests share: a scratch folder per test, and reading a
// file whole.
#pragma once

#include <string>
#include <vector>

// Makes <work folder>/<name> anew (emptied) and enters it; the destructor
// returns to the folder the test started in. The same name gives the same
// folder in a death test's child, so the parent can look at what the child
// left behind.
class MainTestFolder {
public:
    explicit MainTestFolder(const std::string &name);
    ~MainTestFolder();
    const std::string &Path() const { return _path; }

private:
    std::string _path;
    std::string _previous;
};

std::string MainTestReadFile(const std::string &path);
bool MainTestFileExists(const std::string &path);
// The lines of a file, without their line feeds.
std::vector<std::string> MainTestReadLines(const std::string &path);
