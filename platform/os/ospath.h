// Files and folders by the game's own path names.
//
// The game writes its paths the Windows way: backslashes, any letter case,
// maybe a drive letter. Every path it opens goes through OsResolvePath, the
// one resolver of the program, which finds the real file on a case-sensitive
// file system:
//
// - Backslashes and slashes both separate components; doubled (or longer
//   runs of) separators count as one. A trailing separator is kept as one '/'.
// - A path that begins with '/' is an absolute path of the host (the install
//   folder from the environment, a test's temp folder).
// - Everything else is relative to the current folder, which the game sets to
//   its install folder: the game's "drive" is that folder. So a drive prefix
//   ("C:", "d:") is dropped and a leading backslash ("\HVVKR.RES", what
//   "%s\%s" makes of an empty folder name) means the current folder too.
// - Each component is looked up in the folder reached so far: the entry of
//   exactly that spelling when there is one, else the entries that equal it
//   without regard to ASCII letter case, of which the first in byte order is
//   taken (so the choice never depends on the order the folder lists them).
//   "." and ".." stay as they are.
// - From the first component that has no entry on (a file about to be made,
//   a folder that is missing) the rest of the path stays as given.
// - A path of nothing but a drive or separators is the current folder ("."),
//   or "/" when it began with '/'. An empty path stays empty.
//
// Every function here may be called from any thread; they share no state but
// the file system and the current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes the real path of gamePath to out: 1 on success, 0 when it does not
// fit in outSize bytes with its terminating zero (out is then empty).
int OsResolvePath(const char *gamePath, char *out, size_t outSize);

// fopen of the resolved path (mode as for fopen); NULL on failure.
FILE *OsFileOpen(const char *gamePath, const char *mode);
// 1 when the path names an existing file or folder.
int OsFileExists(const char *gamePath);
// Removes a file (not a folder): 1 on success.
int OsRemoveFile(const char *gamePath);
// Renames a file or folder; an existing target file is replaced in one step,
// so the target is never missing in between. 1 on success. A target that
// differs from the source only in letter case resolves to the source itself,
// so the name stays as it is.
int OsRenameFile(const char *fromGamePath, const char *toGamePath);
// Makes one folder (its parent must exist): 1 on success, 0 also when it
// exists already.
int OsMakeDirectory(const char *gamePath);
// Makes the folder the current folder: 1 on success.
int OsSetCurrentDirectory(const char *gamePath);
// The current folder as an absolute host path: 1 on success, 0 when it does
// not fit in outSize bytes (out is then empty).
int OsGetCurrentDirectory(char *out, size_t outSize);

// File search. The pattern's folder part (everything before its last
// separator; the current folder when it has none) is resolved as above and
// holds no wildcards; its last component may hold '*' (any run of
// characters, also none) and '?' (exactly one character), and is matched
// without regard to ASCII letter case. As on the game's original system, a pattern that ends in ".*" also
// matches names without any dot ("*.*" matches every name). "." and ".." are
// never reported. The matches come in byte order of their names.
#define OS_FIND_NAME_SIZE 260

typedef struct OsFindData_t {
    char name[OS_FIND_NAME_SIZE];   // the entry's name, without its folder
    int64_t size;                   // bytes (0 for a folder)
    int32_t isDirectory;            // 1 for a folder
} OsFindData_t;

typedef struct OsFind_t OsFind_t;

// The first match into data and a handle for the rest; NULL (data untouched)
// when the folder cannot be read or nothing matches.
OsFind_t *OsFindFirst(const char *gamePattern, OsFindData_t *data);
// The next match into data: 1, or 0 when there are no more.
int OsFindNext(OsFind_t *find, OsFindData_t *data);
// Ends a search; NULL is ignored.
void OsFindClose(OsFind_t *find);
