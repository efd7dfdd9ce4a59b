// The members of fuzz_gamedb in the order of its selector byte (the first
// input byte modulo the count), shared with the seed writer.
#pragma once

inline constexpr const char *GFuzzGameDbMembers[] = {
    "edifice.bst",  "edifdesc.bst", "edifbnft.bst", "bldset1.bin",  "bldset2.bin",  "bldset3.bin",
    "bldset4.bin",  "bldset5.bin",  "planet.pst",   "environ.est",  "meplanet.bin", "planspac.bin",
    "planboni.bin", "habit.bin",    "ppgrowth.bin", "techtree.tec", "techdesc.tec", "tecfield.tec",
    "racetech.tec", "race.rst",     "racedesc.rst", "starname.bin", "objstruc.smt", "empstyle.bin",
    "meprvnum.bin", "morale.bin",   "combat.bin",   "aibldreq.bin", "shiprace.sst", "shiplist.sst",
    "shiptech.sst", "shipdesc.sst", "shipname.bin", "homewrth.bin",
};
inline constexpr int GFuzzGameDbCount = (int)(sizeof(GFuzzGameDbMembers) / sizeof(GFuzzGameDbMembers[0]));
