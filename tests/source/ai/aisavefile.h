// The AI's blocks as files: written with AISave into a new block archive,
// read with AILoad, and every block of an archive listed in its directory's
// order. Shared by the AI's save suite and the AI reader's fuzz target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"

typedef std::vector<std::pair<std::string, std::vector<uint8_t>>> AISaveBlocks_t;

// AISave into a new archive at path: its result, -1 when the archive could
// not be made or completed.
inline int32_t AISaveFileWrite(const char *path)
{
    std::remove(path);
    if (ArcOpen(path, "wb") < 0)
        return -1;
    const int32_t ok = AISave();
    return ArcClose(path) >= 0 ? ok : -1;
}

// AILoad from the archive at path: its result, -1 when it does not open.
inline int32_t AISaveFileRead(const char *path)
{
    if (ArcOpen(path, "rb") < 0)
        return -1;
    const int32_t ok = AILoad();
    ArcClose(path);
    return ok;
}

// Every block of the archive at path, in its directory's order; empty when
// the file cannot be read as an archive.
inline AISaveBlocks_t AISaveFileBlocks(const char *path)
{
    AISaveBlocks_t blocks;
    FILE *f = std::fopen(path, "rb");
    if (f == NULL)
        return blocks;
    std::vector<uint8_t> file;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    if (file.size() < ARC_HEADER_SIZE)
        return blocks;
    const uint32_t directory = LeRead32(file.data() + 16);
    const uint32_t count = LeRead32(file.data() + 20);
    if ((uint64_t)directory + (uint64_t)count * ARC_DIR_ENTRY_SIZE > file.size() || ArcOpen(path, "rb") < 0)
        return blocks;
    for (uint32_t i = 0; i < count; i++) {
        char name[ARC_NAME_SIZE + 1] = {};
        std::memcpy(name, file.data() + directory + (size_t)i * ARC_DIR_ENTRY_SIZE, ARC_NAME_SIZE);
        std::vector<uint8_t> data((size_t)ArcGetBlockSize(name) + 1);
        if (ArcReadBlock(data.data(), name) < 0) {
            blocks.clear();
            break;
        }
        data.pop_back();
        blocks.emplace_back(name, data);
    }
    ArcClose(path);
    return blocks;
}

// The blocks written in their order into a new archive at path: 1, or 0
// when the archive could not be made, a block written or the archive closed.
inline int32_t AISaveFileWriteBlocks(const char *path, const AISaveBlocks_t &blocks)
{
    std::remove(path);
    if (ArcOpen(path, "wb") != 1)
        return 0;
    int32_t ok = 1;
    for (const auto &block : blocks)
        if (ArcWriteBlock(block.second.empty() ? NULL : block.second.data(), block.first.c_str(),
                          (int32_t)block.second.size()) < 0)
            ok = 0;
    return ArcClose(path) == 1 && ok;
}
