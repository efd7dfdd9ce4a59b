#!/usr/bin/env python3
"""checklayers: fails on any #include that climbs a tier of the program.

Usage: checklayers.py [ROOT]

ROOT is the top of the tree (by default the one this script sits in). Every
.h/.cpp file under platform/, lib/, source/ and tools/ is read; each quoted
include is taken as a path from the top of the tree ("source/game/empire.h"),
or from the including file's folder when it names a file there. Includes in
<> are system headers and are not looked at.

The tiers, lowest first; code includes only its own tier and those below:

  1  platform   platform/
  2  foundation lib/containers lib/archive lib/detmath
                source/system source/util source/lexicon
  3  engine     lib/gui lib/render lib/net lib/movie
  4a            the game model, in three ranks, lowest first:
     records    the records the combat engine shares with the model, file
                by file (RECORDS): the ship, starbase and ship class
                records, the order of battle, the race and empire ids, the
                monster kinds
     combat engine  lib/tactical (its entities hold the ship and starbase
                records; what it asks of the model comes through the hooks
                the model installs)
     model      source/game/** source/universe source/archive source/comms
  4b ai         source/ai (may include the model; the model not the AI)
  5  presentation source/sound source/ui/**
  6  shell      source/main

And besides the order of the tiers:
  - lib/ takes from source/ only the memory pools, timers and assertions of
    source/system (LIB_FROM_SOURCE), except the combat engine, which takes
    what its rank may: the records and the foundation (LIB_WITH_RECORDS);
  - game rules (4a with the combat engine, 4b) include no display, window,
    GUI, sound, screen or shell,
    even where the tier order would let them (VIEW);
  - tools/, tests/ and bench/ are outside the tiers and may include
    anything, but tools/autoplay includes nothing of tiers 5 and 6;
  - code of the tiers includes nothing of tools/, tests/ or bench/;
  - every folder of platform/, lib/ and source/ has its tier here.

Prints one line per violation, "file:line: <tier of file> includes <path>
(<tier of path>)", followed by the rule when it is not the tier order, and
exits 1 when there is any; exits 0 otherwise. An exception listed in
EXCEPTIONS is not reported; an exception that matches no include any more is
reported, so that the list stays short and true.
"""

import os
import re
import sys

# (folder prefix, rank, name): the longest matching prefix gives a path its
# tier (a file of RECORDS has the records' rank); the rank orders the tiers.
TIERS = [
    ("platform/", 1.0, "tier 1 platform"),
    ("lib/containers/", 2.0, "tier 2 foundation"),
    ("lib/archive/", 2.0, "tier 2 foundation"),
    ("lib/detmath/", 2.0, "tier 2 foundation"),
    ("source/system/", 2.0, "tier 2 foundation"),
    ("source/util/", 2.0, "tier 2 foundation"),
    ("source/lexicon/", 2.0, "tier 2 foundation"),
    ("lib/gui/", 3.0, "tier 3 engine"),
    ("lib/render/", 3.0, "tier 3 engine"),
    ("lib/net/", 3.0, "tier 3 engine"),
    ("lib/movie/", 3.0, "tier 3 engine"),
    ("lib/tactical/", 4.1, "tier 4a combat engine"),
    ("source/game/", 4.2, "tier 4a model"),
    ("source/universe/", 4.2, "tier 4a model"),
    ("source/archive/", 4.2, "tier 4a model"),
    ("source/comms/", 4.2, "tier 4a model"),
    ("source/ai/", 4.5, "tier 4b ai"),
    ("source/sound/", 5.0, "tier 5 presentation"),
    ("source/ui/", 5.0, "tier 5 presentation"),
    ("source/main/", 6.0, "tier 6 shell"),
]

# The records' rank: the files of the model's folders that hold the records
# the combat engine shares with the model, and their code (the target
# hv_records). They include only one another and what is below the model.
RECORDS_TIER = (4.0, "tier 4a records")
RECORDS = (
    "source/game/dbfile.cpp",
    "source/game/dbfile.h",
    "source/game/empireids.h",
    "source/game/military/oob.h",
    "source/game/military/oobrecord.cpp",
    "source/game/military/shipclass.cpp",
    "source/game/military/shipclass.h",
    "source/game/military/shipname.h",
    "source/game/monsterkind.cpp",
    "source/game/monsterkind.h",
    "source/game/raceset.h",
    "source/game/ship.h",
    "source/game/starbase.h",
    "source/universe/sectorpos.h",
)

# Headers the build generates outside the tree, by the folder whose tier they
# take.
GENERATED = {
    "lexwords.h": "source/lexicon/",  # the dictionary's word numbers
}

# The folders whose code is read, and those whose headers the tiers never take.
SCANNED = ("platform/", "lib/", "source/", "tools/")
TIERED = ("platform/", "lib/", "source/")
OUTSIDE = ("tools/", "tests/", "bench/")

# What lib/ may take from source/: the foundation's shared services.
LIB_FROM_SOURCE = (
    "source/system/memory.h",    # memory pools
    "source/system/tmr.h",       # software timers
    "source/system/sysassert.h", # assertions
)
# The lib/ folders that rank with the model and take from source/ what their
# rank may: the combat engine's entities copy the game's ship and starbase
# records, and its set-up reads the order of battle and the ship classes.
LIB_WITH_RECORDS = ("lib/tactical/",)

# The game rules and what they never include.
RULES_RANK = (RECORDS_TIER[0], 4.1, 4.2, 4.5)
VIEW = ("lib/gui/", "lib/render/", "platform/krx/", "platform/os/window/", "source/sound/", "source/ui/", "source/main/")

# tools/autoplay plays headless: nothing of presentation or the shell.
AUTOPLAY = "tools/autoplay/"
AUTOPLAY_MAX_RANK = 4.5

# (file, include, reason): the includes let through, each with why. Keep it
# short; an entry whose include has gone is reported.
EXCEPTIONS = [
]

SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def LayerTierOf(path):
    """The (rank, name) of a path from the top of the tree, None outside."""
    if path in RECORDS:
        return RECORDS_TIER
    best = None
    for prefix, rank, name in TIERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank, name)
    return None if best is None else (best[1], best[2])


def LayerResolveInclude(root, fileDir, text):
    """The path from the top of the tree that an include names."""
    path = os.path.normpath(text).replace(os.sep, "/")
    if path in GENERATED:
        return GENERATED[path] + path
    if not path.startswith(SCANNED + OUTSIDE):
        local = os.path.normpath(os.path.join(fileDir, path)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, local)):
            return local
    return path


def LayerShownTier(path):
    tier = LayerTierOf(path)
    if tier is not None:
        return tier[1]
    if path.startswith(OUTSIDE):
        return "outside the tiers"
    return "no tier"


def LayerCheckInclude(file, fileTier, path):
    """The rule an include of path breaks, "" for the tier order, None when
    it breaks none."""
    pathTier = LayerTierOf(path)
    if file.startswith(AUTOPLAY):
        if pathTier is not None and pathTier[0] > AUTOPLAY_MAX_RANK:
            return "autoplay includes no presentation or shell"
        return None
    if fileTier is None:
        return None  # tools/ other than autoplay
    if pathTier is None:
        if path.startswith(OUTSIDE):
            return "the tiers include nothing of tools/, tests/ or bench/"
        if path.startswith(TIERED):
            return "the folder has no tier in checklayers.py"
        return None  # a header of no folder of ours
    if pathTier[0] > fileTier[0]:
        return ""
    if fileTier[0] in RULES_RANK and path.startswith(VIEW):
        return "game rules include no display, GUI, sound, screen or shell"
    if (file.startswith("lib/") and not file.startswith(LIB_WITH_RECORDS) and path.startswith("source/")
            and path not in LIB_FROM_SOURCE):
        return "lib/ takes from source/ only the memory pools, timers and assertions"
    return None


def LayerFiles(root):
    """Every source file of the scanned folders, as sorted paths from the top."""
    files = []
    for top in SCANNED:
        base = os.path.join(root, top)
        for dirPath, dirNames, fileNames in os.walk(base):
            dirNames.sort()
            for name in fileNames:
                if name.endswith(SUFFIXES):
                    full = os.path.join(dirPath, name)
                    files.append(os.path.relpath(full, root).replace(os.sep, "/"))
    return sorted(files)


def LayerCheckTree(root, exceptions):
    """The violation lines of the tree, and the exceptions no include used."""
    lines = []
    used = set()
    allowed = {(entry[0], entry[1]) for entry in exceptions}
    for file in LayerFiles(root):
        fileTier = LayerTierOf(file)
        if fileTier is None and file.startswith(TIERED):
            lines.append("%s:1: %s has no tier in checklayers.py" % (file, os.path.dirname(file)))
            continue
        shownFile = fileTier[1] if fileTier is not None else os.path.dirname(file)
        if file.startswith(AUTOPLAY):
            shownFile = AUTOPLAY.rstrip("/")
        fileDir = os.path.dirname(file)
        with open(os.path.join(root, file), encoding="latin-1") as stream:
            for number, text in enumerate(stream, 1):
                match = INCLUDE.match(text)
                if match is None:
                    continue
                path = LayerResolveInclude(root, fileDir, match.group(1))
                rule = LayerCheckInclude(file, fileTier, path)
                if rule is None:
                    continue
                if (file, path) in allowed:
                    used.add((file, path))
                    continue
                line = "%s:%d: %s includes %s (%s)" % (file, number, shownFile, path, LayerShownTier(path))
                if rule:
                    line += ": " + rule
                lines.append(line)
    stale = [entry for entry in exceptions if (entry[0], entry[1]) not in used]
    return lines, stale


def main(argv=None, exceptions=None, out=None):
    argv = sys.argv[1:] if argv is None else argv
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    out = sys.stdout if out is None else out
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        sys.stderr.write("usage: checklayers.py [ROOT]\n")
        return 2
    root = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    if not os.path.isdir(root):
        sys.stderr.write("checklayers: no folder %s\n" % root)
        return 2
    lines, stale = LayerCheckTree(root, exceptions)
    for line in lines:
        out.write(line + "\n")
    for file, path, _reason in stale:
        out.write("%s: exception for %s matches no include; remove it from checklayers.py\n" % (file, path))
    return 1 if lines or stale else 0


if __name__ == "__main__":
    sys.exit(main())
