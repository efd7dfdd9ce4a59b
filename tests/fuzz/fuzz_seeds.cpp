// The seed writer of the fuzz targets: writes each target's starting inputs
// into <folder>/<target>/, made by the project's own tools - the members of
// the build's resource archive (written by tools/resbuild), small fonts and
// archives written with the resource builder's writers, and the blocks and
// order packets of a short game among computer players, written by the
// game's own writers. Run by the build (target hv_fuzz_seeds); `make fuzz`
// copies the seeds with the committed corpus into a scratch corpus folder.
//
// usage: fuzz_seeds <folder>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/lzss.h"
#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/archive/loadsave.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"
#include "tests/fuzz/fuzzgame.h"
#include "tests/fuzz/fuzzgamedb.h"
#include "tests/fuzz/fuzzgui.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tools/resbuild/zipwrite.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<uint8_t> Bytes;

// Pictures and fonts above this size are left out of the seeds: they would
// only make every input longer.
#define SEED_PICTURE_LIMIT 16384
#define SEED_FONT_LIMIT 40000

std::string _seedFolder;
// Filled once by _SeedReadArchive and then read by the steps after it. The bytes are copies, so
// they stay valid after the archive is closed.
std::map<std::string, Bytes> _seedMembers;
// Set to 1 by a failed step and never cleared. The run goes on to the remaining seeds, and main
// returns this as the exit code.
int _seedFailed;

// Creates the target's folder on demand. The error code of that step is not looked at, because a
// missing folder makes the stream fail and the check after the write reports it.
void _SeedWrite(const char *target, const std::string &name, const Bytes &data)
{
    fs::path folder = fs::path(_seedFolder) / target;
    std::error_code error;
    fs::create_directories(folder, error);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write((const char *)data.data(), (std::streamsize)data.size());
    if (!out) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target, name.c_str());
        _seedFailed = 1;
    }
}

// Puts in front of the data the byte with which a target picks its reader. Targets without such a
// choice, like fuzz_font and fuzz_arc, get their data bare.
Bytes _SeedWithSelector(uint8_t selector, const Bytes &data)
{
    Bytes out;
    out.push_back(selector);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The result keeps the dot and starts at the last one: "a.b.tga" gives ".tga", and a name without
// a dot gives an empty text.
std::string _SeedExtension(const std::string &name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

// A file that cannot be opened gives no bytes and no error, so a caller that passes the result on
// writes an empty seed.
Bytes _SeedReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every member of the build's resource archive, by name.
void _SeedReadArchive(void)
{
    const char *archive = HV_TEST_INSTALL_DIR "/HVVKR.RES";
    if (UnzipOpenArchiveChecked(archive) != 0) {
        std::fprintf(stderr, "fuzz_seeds: no resource archive %s\n", archive);
        std::exit(1);
    }
    for (int i = 0; i < UnzipGetMemberCount(); i++) {
        const char *name = UnzipGetMemberName(i);
        void *buffer = nullptr;
        int32_t size = 0;
        // A member without a name or one that does not load is skipped and does not count as a
        // failure.
        if (name == nullptr || UnzipLoadFile(name, &buffer, &size) != UNZIP_OK)
            continue;
        _seedMembers[name].assign((const uint8_t *)buffer, (const uint8_t *)buffer + size);
        UnzipFreeFile(buffer);
    }
    UnzipCloseArchive();
}

void _SeedFileTargets(void)
{
    _SeedWrite("fuzz_pref", "hvvkr.ini", _SeedReadFile(HV_TEST_INSTALL_DIR "/HVVKR.INI"));
    // Counts cursors by their size in bytes. The post-increment yields 0 only for the first cursor
    // of a size, so one cursor per distinct size becomes a seed.
    std::map<std::string, int> cursors;
    for (const auto &[name, data] : _seedMembers) {
        const std::string ext = _SeedExtension(name);
        if (name == "lexicon.dic")
            _SeedWrite("fuzz_lexicon", name, _SeedWithSelector(0, data));
        else if (ext == ".tdb")
            _SeedWrite("fuzz_lexicon", name, _SeedWithSelector(1, data));
        else if (ext == ".tga" && data.size() <= SEED_PICTURE_LIMIT) {
            // The selectors 0 to 3 must match the switch on data[0] & 3 in fuzz_picture.cpp. A TGA
            // below 1024 bytes is written a second time with selector 3, under a "disk-" name so
            // that it does not replace the first seed.
            _SeedWrite("fuzz_picture", name, _SeedWithSelector(0, data));
            if (data.size() < 1024)
                _SeedWrite("fuzz_picture", "disk-" + name, _SeedWithSelector(3, data));
        } else if (ext == ".ani" && data.size() <= SEED_PICTURE_LIMIT)
            _SeedWrite("fuzz_picture", name, _SeedWithSelector(1, data));
        else if (ext == ".cur" && cursors[std::to_string(data.size())]++ == 0)
            _SeedWrite("fuzz_picture", name, _SeedWithSelector(2, data));
        else if (ext == ".fnt" && data.size() <= SEED_FONT_LIMIT)
            _SeedWrite("fuzz_font", name, data);
        else if (ext == ".wdf" || ext == ".mnu")
            _SeedWrite("fuzz_wdf", name, data);
    }
    _SeedWrite("fuzz_font", "small-plain.fnt", FuzzSmallFont(0));
    _SeedWrite("fuzz_font", "small-colour.fnt", FuzzSmallFont(1));
    // The position in GFuzzGameDbMembers is itself the selector byte, so the order of that table
    // decides what a seed means. Members the archive lacks are passed over.
    for (int i = 0; i < GFuzzGameDbCount; i++) {
        auto found = _seedMembers.find(GFuzzGameDbMembers[i]);
        if (found != _seedMembers.end())
            _SeedWrite("fuzz_gamedb", found->first, _SeedWithSelector((uint8_t)i, found->second));
    }
}

// Small archives of stored and deflated members, written with the resource
// builder's ZIP writer.
void _SeedArchives(void)
{
    struct Archive {
        const char *name;
        std::vector<std::pair<const char *, int>> members;  // member, deflated
    };
    const std::vector<Archive> archives = {
        {"empty.res", {}},
        {"stored.res", {{"caret.tga", 0}}},
        {"deflated.res", {{"techtree.tec", 1}}},
        {"mixed.res", {{"ppgrowth.bin", 0}, {"menutop.tga", 1}, {"Dtestmnu.mnu", 1}, {"meprvnum.bin", 0}}},
    };
    for (const Archive &archive : archives) {
        std::string error;
        // Every archive is built under the same scratch name and read back before the next one
        // replaces it.
        ZipWriter_t *zip = ZipWriterOpen("seed.res", &error);
        int ok = zip != nullptr;
        for (const auto &[member, deflate] : archive.members) {
            // The map's index operator adds an empty entry for a name it lacks, so a member
            // missing from the build is stored with no bytes instead of stopping the run.
            const Bytes &data = _seedMembers[member];
            ok = ok && ZipWriterAdd(zip, member, data.data(), data.size(), deflate, &error) == 1;
        }
        // The close stands before ok in the condition, so an open writer is closed even after a
        // failed add. With ok first, the short circuit would skip the close.
        ok = zip != nullptr && ZipWriterClose(zip, &error) == 1 && ok;
        if (!ok) {
            std::fprintf(stderr, "fuzz_seeds: archive %s: %s\n", archive.name, error.c_str());
            _seedFailed = 1;
            continue;
        }
        _SeedWrite("fuzz_unzip", archive.name, _SeedReadFile("seed.res"));
    }
}

// The parts of a block in parts, decoded from the saved game's file.
std::vector<Bytes> _SeedBlockParts(const Bytes &file, const char *block)
{
    std::vector<Bytes> parts;
    if (file.size() < ARC_HEADER_SIZE)
        return parts;
    // Offsets are widened to 64 bits so that adding values read from the file cannot overflow
    // before they are compared with its size.
    int64_t dir = LeReadI32(file.data() + 16);
    int64_t count = LeReadI32(file.data() + 20);
    for (int64_t i = 0; i < count; i++) {
        int64_t at = dir + i * ARC_DIR_ENTRY_SIZE;
        if (at < 0 || at + ARC_DIR_ENTRY_SIZE > (int64_t)file.size())
            break;
        // The comparison stops at ARC_NAME_SIZE, because a name that fills its field has no
        // terminator.
        if (std::strncmp((const char *)file.data() + at, block, ARC_NAME_SIZE) != 0)
            continue;
        int64_t start = LeReadI32(file.data() + at + 16);
        int32_t partCount = LeReadI32(file.data() + at + 32);
        int64_t header = start;
        // Parts lie one behind the other, and each header's data offset counts from the block's
        // start, not from the header. With start 100, offset 12 and 50 stored bytes, the data
        // begins at 112 and the next header at 162. An empty part has no data, so the next header
        // follows its own directly. A part that does not fit or decode ends the walk, and the
        // parts before it are kept.
        for (int32_t p = 0; p < partCount; p++) {
            if (header < 0 || header + ARC_PART_HEADER_SIZE > (int64_t)file.size())
                break;
            int64_t data = start + LeReadI32(file.data() + header);
            int32_t size = LeReadI32(file.data() + header + 4);
            int32_t stored = LeReadI32(file.data() + header + 8);
            Bytes part((size_t)(size > 0 ? size : 0));
            if (size > 0 && (data + stored > (int64_t)file.size() ||
                             LzssDecode(file.data() + data, stored, part.data(), size) < 0))
                break;
            parts.push_back(part);
            header = size > 0 ? data + stored : header + ARC_PART_HEADER_SIZE;
        }
    }
    return parts;
}

void _SeedSavedGame(void)
{
    for (int32_t group = 0; group < FUZZ_GROUP_COUNT; group++) {
        const char *file = "group.sav";
        if (!FuzzSaveGroup(file, group)) {
            std::fprintf(stderr, "fuzz_seeds: the blocks of group %d are not written\n", (int)group);
            _seedFailed = 1;
            continue;
        }
        std::vector<Bytes> chunks;
        // The results are one block in parts, so each decoded part becomes a chunk. The other
        // groups give one chunk per block name.
        if (group == FUZZ_GROUP_RESULTS) {
            chunks = _SeedBlockParts(_SeedReadFile(file), "result.lst");
        } else if (ArcOpen(file, "rb") == 1) {
            std::vector<std::string> names = FuzzGroupBlocks(group);
            // Up to the last block the game wrote; a block it did not write
            // stays an empty chunk.
            size_t used = 0;
            // A chunk's position stands for its block, so gaps must be kept. Sizes 10, -1, 0, -1
            // give four chunks and used = 3: the gap at the second place stays and only the last
            // chunk is cut off.
            for (size_t i = 0; i < names.size(); i++) {
                int32_t size = ArcGetBlockSize(names[i].c_str());
                Bytes block((size_t)(size > 0 ? size : 0));
                if (size > 0 && ArcReadBlock(block.data(), names[i].c_str()) < 0)
                    block.clear();
                if (size >= 0)
                    used = i + 1;
                chunks.push_back(block);
            }
            chunks.resize(used);
            ArcClose(file);
        }
        _SeedWrite("fuzz_saveblocks", "group" + std::to_string(group),
                   _SeedWithSelector((uint8_t)group, FuzzJoinChunks(chunks)));
        // The same file also serves whole, without a selector, as an archive seed.
        _SeedWrite("fuzz_arc", "group" + std::to_string(group) + ".sav", _SeedReadFile(file));
    }
    if (LoadSaveWriteGame(0))
        _SeedWrite("fuzz_arc", "game0.sav", _SeedReadFile("game0.sav"));
    else
        _seedFailed = 1;
}

// A packet of every empire: an order of each type it may send, made from
// the type's template, then the packet as OrdersBuildPacket writes it.
void _SeedOrderPackets(void)
{
    GCurrentGame.multiPlayer = 1;
    // OrdersBuildPacket takes no empire, so the loop makes each empire the local player in turn.
    // The real player is kept here and put back after the loop.
    const uint8_t player = GCurrentGame.playerEmpire;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        GCurrentGame.playerEmpire = (uint8_t)empire;
        for (int32_t type = 0; type < ORDER_LAST; type++) {
            Order_t *order = OrdersNew(type, empire);
            // A type for which no order can be made is left out of the packet.
            if (order == nullptr)
                continue;
            OrdersSubmit(order);
            OrdersFree(order);
        }
        int32_t size = 0;
        uint8_t *packet = OrdersBuildPacket(&size);
        if (packet == nullptr)
            continue;
        _SeedWrite("fuzz_orders", "empire" + std::to_string(empire),
                   _SeedWithSelector((uint8_t)empire, Bytes(packet, packet + size)));
        // The packet belongs to the caller and is released once its bytes are in the seed.
        MemoryFree(packet);
    }
    GCurrentGame.playerEmpire = player;
    GCurrentGame.multiPlayer = 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    std::error_code error;
    // The folder is made absolute before FuzzEnterScratch, since a relative path would afterwards
    // be taken from the scratch folder.
    _seedFolder = fs::absolute(argv[1], error).string();
    fs::create_directories(_seedFolder, error);
    FuzzEnterScratch("seeds");
    // The archive must be read before the two steps that use its members, and the game must be
    // started before its blocks and orders are written.
    _SeedReadArchive();
    _SeedFileTargets();
    _SeedArchives();
    FuzzStartGame();
    _SeedSavedGame();
    _SeedOrderPackets();
    return _seedFailed;
}
