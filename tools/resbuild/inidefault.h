// The default preferences file "HVVKR.INI" of a fresh install folder: every
// line the game's preferences writer puts out, in its order and formats, each
// at its default, with both paths naming the install folder.
#pragma once

#include <string>

// The longest install folder path the file can hold: the game reads each
// line with a limit of 255 bytes, so "CDPATH=" + path + "\n" must fit in 254.
#define INI_MAX_PATH 246

// Builds the file's text for the install folder's absolute path (which must
// end in '/'). 0 with the reason in *error for a path that is not absolute,
// lacks the final separator, is longer than INI_MAX_PATH or holds a '=' or a
// line break (the game could not read it back).
int IniBuildDefault(const std::string &installFolder, std::string *text, std::string *error);

// 1 when text is a preferences file whose CDPATH and HDPATH lines both name
// installFolder exactly: a file of this install folder, which the builder
// leaves as the player's settings made it.
int IniNamesFolder(const std::string &text, const std::string &installFolder);
