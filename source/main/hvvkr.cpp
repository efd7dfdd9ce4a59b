// The game's program: the command line is the arguments after the program's
// name, joined by single blanks, as the shell hands it to WinMain.
#include <string>

#include "source/main/main.h"

int main(int argc, char **argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
