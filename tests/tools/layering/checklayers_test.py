#!/usr/bin/env python3
"""Tests of tools/layering/checklayers.py on small trees written to a
temporary folder: a clean tree passes, and every planted include that climbs a
tier or breaks a rule fails with its file and line."""

import io
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "..", "..", "..", "tools", "layering", "checklayers.py"))
sys.path.insert(0, os.path.dirname(SCRIPT))
import checklayers  # noqa: E402

# A tree where every include is allowed: downward, within a tier, the AI on
# the model, lib/gui on the memory pools and timers, the tools and the tests
# on anything, system headers in <>, a commented-out include, a local include
# the generated word numbers, the combat engine on the records and the
# foundation, the records on one another and the model on the combat engine.
CLEAN = {
    "platform/os/os.h": "#include <cstdint>\n",
    "platform/krx/krx.h": '#include "platform/os/os.h"\n',
    "platform/krx/krxpng.h": '#include "platform/krx/krx.h"\n',
    "lib/containers/gdllist.h": '#include "platform/heap/heap.h"\n',
    "lib/archive/arc.h": '#include "lib/containers/gdllist.h"\n#include "source/system/sysassert.h"\n',
    "lib/gui/widget.h": ('#include "lib/containers/gdllist.h"\n'
                         '#include "platform/krx/krx.h"\n'
                         '#include "lib/render/contextkrx.h"\n'),
    "lib/gui/widget.cpp": ('#include "lib/gui/widget.h"\n'
                           '#include "source/system/memory.h"\n'
                           '#include "source/system/tmr.h"\n'),
    "lib/render/contextkrx.h": '#include "platform/krx/krx.h"\n',
    "source/system/memory.h": '#include "lib/containers/gdllist.h"\n',
    "source/lexicon/lexicon.cpp": '#include "lexwords.h"\n#include "source/system/memory.h"\n',
    "source/game/game.h": "#include <cstdint>\n",
    "source/game/game.cpp": ('#include "game.h"\n'
                             '#include "source/universe/galaxy.h"\n'
                             '#include "source/comms/comms.h"\n'
                             '#include "source/lexicon/lexicon.h"\n'
                             '#include <source/ui/screens.h>\n'
                             '// #include "source/ui/screens.h"\n'),
    "source/game/turn/turn.cpp": '#include "source/game/game.h"\n',
    "source/game/battle.cpp": '#include "lib/tactical/tc.h"\n#include "source/game/ship.h"\n',
    "source/game/ship.h": '#include "source/universe/sectorpos.h"\n#include "source/game/empireids.h"\n',
    "source/game/military/shipclass.cpp": '#include "source/game/dbfile.h"\n#include "source/lexicon/lexicon.h"\n',
    "lib/tactical/tc.h": ('#include "source/game/ship.h"\n'
                          '#include "source/game/military/oob.h"\n'
                          '#include "source/lexicon/lexicon.h"\n'
                          '#include "source/util/random.h"\n'
                          '#include "lib/containers/gdllist.h"\n'),
    "source/universe/galaxy.h": '#include "source/game/game.h"\n',
    "source/comms/comms.h": '#include "source/game/game.h"\n',
    "source/ai/ai.h": '#include "source/game/game.h"\n',
    "source/ai/ai.cpp": '#include "source/ai/ai.h"\n#include "source/universe/galaxy.h"\n',
    "source/sound/sound.cpp": '#include "source/game/game.h"\n',
    "source/ui/screens.h": '#include "lib/gui/widget.h"\n',
    "source/ui/screens.cpp": ('#include "source/ui/screens.h"\n'
                              '#include "source/sound/sound.h"\n'
                              '#include "source/ai/ai.h"\n'),
    "source/ui/maingal/maingal.h": '#include "source/ui/screens.h"\n',
    "source/main/main.h": "#include <cstdint>\n",
    "source/main/main.cpp": '#include "source/ui/screens.h"\n#include "source/ai/ai.h"\n',
    "tools/autoplay/autoplay.cpp": ('#include "source/game/game.h"\n'
                                    '#include "source/ai/ai.h"\n'
                                    '#include "platform/krx/krxpng.h"\n'),
    "tools/resbuild/resbuild.cpp": '#include "lib/gui/widget.h"\n#include "source/ui/screens.h"\n',
    "tests/source/game/game_test.cpp": '#include "source/main/main.h"\n',
    "bench/bench_galaxy.cpp": '#include "source/ui/screens.h"\n',
    "data/README.md": '#include "source/main/main.h"\n',
}

GUI_RULE = ": game rules include no display, GUI, sound, screen or shell"
LIB_RULE = ": lib/ takes from source/ only the memory pools, timers and assertions"

# Planted includes: (what, file, its text, the line reported). Each file is
# new to the clean tree, or replaces one of it.
PLANTED = [
    ("the model includes a screen", "source/game/turn/turn.cpp",
     '#include "source/game/game.h"\n\n#include "source/ui/screens.h"\n',
     "source/game/turn/turn.cpp:3: tier 4a model includes source/ui/screens.h (tier 5 presentation)"),
    ("lib includes source/game", "lib/containers/gheap.cpp",
     '#include "lib/containers/gdllist.h"\n#include "source/game/game.h"\n',
     "lib/containers/gheap.cpp:2: tier 2 foundation includes source/game/game.h (tier 4a model)"),
    ("autoplay includes source/ui", "tools/autoplay/galmap.cpp",
     '#include "platform/krx/krxpng.h"\n#include "source/ui/maingal/maingal.h"\n',
     "tools/autoplay/galmap.cpp:2: tools/autoplay includes source/ui/maingal/maingal.h (tier 5 presentation)"
     ": autoplay includes no presentation or shell"),
    ("autoplay includes the shell", "tools/autoplay/run.cpp",
     '#include "source/main/main.h"\n',
     "tools/autoplay/run.cpp:1: tools/autoplay includes source/main/main.h (tier 6 shell)"
     ": autoplay includes no presentation or shell"),
    ("the model includes the AI", "source/archive/loadsave.cpp",
     '#include "source/game/game.h"\n#include "source/ai/ai.h"\n',
     "source/archive/loadsave.cpp:2: tier 4a model includes source/ai/ai.h (tier 4b ai)"),
    ("the model includes the GUI", "source/universe/galaxy.cpp",
     '#include "source/universe/galaxy.h"\n#include "lib/gui/widget.h"\n',
     "source/universe/galaxy.cpp:2: tier 4a model includes lib/gui/widget.h (tier 3 engine)" + GUI_RULE),
    ("the model includes the render context", "source/comms/comms.cpp",
     '#include "lib/render/contextkrx.h"\n',
     "source/comms/comms.cpp:1: tier 4a model includes lib/render/contextkrx.h (tier 3 engine)" + GUI_RULE),
    ("the AI includes the rendering library", "source/ai/plan.cpp",
     '#include "source/ai/ai.h"\n#include "platform/krx/krx.h"\n',
     "source/ai/plan.cpp:2: tier 4b ai includes platform/krx/krx.h (tier 1 platform)" + GUI_RULE),
    ("the AI includes sound", "source/ai/say.cpp",
     '#include "source/sound/sound.h"\n',
     "source/ai/say.cpp:1: tier 4b ai includes source/sound/sound.h (tier 5 presentation)"),
    ("lib/gui includes the preferences", "lib/gui/display.cpp",
     '#include "source/system/memory.h"\n#include "source/system/pref.h"\n',
     "lib/gui/display.cpp:2: tier 3 engine includes source/system/pref.h (tier 2 foundation)" + LIB_RULE),
    ("a foundation lib includes source/util", "lib/archive/arc.cpp",
     '#include "lib/archive/arc.h"\n#include "source/util/random.h"\n',
     "lib/archive/arc.cpp:2: tier 2 foundation includes source/util/random.h (tier 2 foundation)" + LIB_RULE),
    ("the combat engine includes the GUI", "lib/tactical/tcinfo.cpp",
     '#include "lib/tactical/tc.h"\n#include "lib/gui/widget.h"\n',
     "lib/tactical/tcinfo.cpp:2: tier 4a combat engine includes lib/gui/widget.h (tier 3 engine)" + GUI_RULE),
    ("the combat engine includes the model", "lib/tactical/tcabs.cpp",
     '#include "lib/tactical/tc.h"\n#include "source/game/empire.h"\n',
     "lib/tactical/tcabs.cpp:2: tier 4a combat engine includes source/game/empire.h (tier 4a model)"),
    ("the combat engine includes the galaxy", "lib/tactical/tcradius.cpp",
     '#include "source/universe/galaxy.h"\n',
     "lib/tactical/tcradius.cpp:1: tier 4a combat engine includes source/universe/galaxy.h (tier 4a model)"),
    ("a record includes the model", "source/game/starbase.h",
     '#include "source/game/empireids.h"\n#include "source/universe/galaxy.h"\n',
     "source/game/starbase.h:2: tier 4a records includes source/universe/galaxy.h (tier 4a model)"),
    ("a record includes the combat engine", "source/game/military/oob.h",
     '#include "lib/tactical/tc.h"\n',
     "source/game/military/oob.h:1: tier 4a records includes lib/tactical/tc.h (tier 4a combat engine)"),
    ("a record includes the GUI", "source/game/dbfile.cpp",
     '#include "lib/gui/widget.h"\n',
     "source/game/dbfile.cpp:1: tier 4a records includes lib/gui/widget.h (tier 3 engine)" + GUI_RULE),
    ("the combat engine includes the AI", "lib/tactical/ai/aitarget.cpp",
     '#include "source/ai/ai.h"\n',
     "lib/tactical/ai/aitarget.cpp:1: tier 4a combat engine includes source/ai/ai.h (tier 4b ai)"),
    ("the combat engine includes a screen", "lib/tactical/tcfile.cpp",
     '#include "source/ui/screens.h"\n',
     "lib/tactical/tcfile.cpp:1: tier 4a combat engine includes source/ui/screens.h (tier 5 presentation)"),
    ("an engine lib includes the combat engine", "lib/render/draw.cpp",
     '#include "lib/tactical/tc.h"\n',
     "lib/render/draw.cpp:1: tier 3 engine includes lib/tactical/tc.h (tier 4a combat engine)"),
    ("the foundation includes the engine", "source/lexicon/textdb.cpp",
     '#include "source/lexicon/lexicon.h"\n#include "lib/gui/font.h"\n',
     "source/lexicon/textdb.cpp:2: tier 2 foundation includes lib/gui/font.h (tier 3 engine)"),
    ("the platform includes lib", "platform/os/os.cpp",
     '#include "platform/os/os.h"\n#include "lib/containers/gdllist.h"\n',
     "platform/os/os.cpp:2: tier 1 platform includes lib/containers/gdllist.h (tier 2 foundation)"),
    ("a screen includes the shell", "source/ui/dialog.cpp",
     '#include "source/ui/screens.h"\n#include "source/main/main.h"\n',
     "source/ui/dialog.cpp:2: tier 5 presentation includes source/main/main.h (tier 6 shell)"),
    ("an include spaced out", "source/game/orders.cpp",
     '  #  include   "source/ui/screens.h"\n',
     "source/game/orders.cpp:1: tier 4a model includes source/ui/screens.h (tier 5 presentation)"),
    ("a relative include", "source/game/map/map.cpp",
     '#include "../../ui/maingal/maingal.h"\n',
     "source/game/map/map.cpp:1: tier 4a model includes source/ui/maingal/maingal.h (tier 5 presentation)"),
    ("a test fixture in the tiers", "source/util/random.cpp",
     '#include "tests/support/guifixture.h"\n',
     "source/util/random.cpp:1: tier 2 foundation includes tests/support/guifixture.h (outside the tiers)"
     ": the tiers include nothing of tools/, tests/ or bench/"),
    ("a folder with no tier", "source/newthing/newthing.cpp",
     '#include "source/game/game.h"\n',
     "source/newthing/newthing.cpp:1: source/newthing has no tier in checklayers.py"),
    ("an include of a folder with no tier", "source/game/tech/tech.cpp",
     '#include "lib/newlib/newlib.h"\n',
     "source/game/tech/tech.cpp:1: tier 4a model includes lib/newlib/newlib.h (no tier)"
     ": the folder has no tier in checklayers.py"),
]


def WriteTree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="latin-1") as stream:
            stream.write(text)


def RunScript(root):
    """The exit status and output lines of the script run on root."""
    done = subprocess.run([sys.executable, "-B", SCRIPT, root], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


def RunMain(root, exceptions):
    out = io.StringIO()
    status = checklayers.main([root], exceptions=exceptions, out=out)
    return status, out.getvalue().splitlines()


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        WriteTree(self.root, CLEAN)

    def tearDown(self):
        self.scratch.cleanup()

    def test_clean_tree_passes(self):
        self.assertEqual(RunScript(self.root), (0, []))

    def test_each_planted_include_fails_with_its_line(self):
        for what, path, text, line in PLANTED:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as root:
                    WriteTree(root, CLEAN)
                    WriteTree(root, {path: text})
                    self.assertEqual(RunScript(root), (1, [line]))

    def test_every_violation_is_reported_in_file_order(self):
        WriteTree(self.root, {path: text for _what, path, text, _line in PLANTED})
        status, lines = RunScript(self.root)
        self.assertEqual(status, 1)
        self.assertEqual(lines, sorted(line for _what, _path, _text, line in PLANTED))

    def test_an_exception_lets_its_include_through(self):
        WriteTree(self.root, {"source/game/turn/turn.cpp": '#include "source/ui/screens.h"\n'})
        exceptions = [("source/game/turn/turn.cpp", "source/ui/screens.h", "a reason")]
        self.assertEqual(RunMain(self.root, exceptions), (0, []))

    def test_an_exception_lets_through_its_own_include_only(self):
        WriteTree(self.root, {
            "source/game/turn/turn.cpp": '#include "source/ui/screens.h"\n#include "source/ui/maingal/maingal.h"\n',
            "source/game/game2.cpp": '#include "source/ui/screens.h"\n',
        })
        exceptions = [("source/game/turn/turn.cpp", "source/ui/screens.h", "a reason")]
        self.assertEqual(RunMain(self.root, exceptions), (1, [
            "source/game/game2.cpp:1: tier 4a model includes source/ui/screens.h (tier 5 presentation)",
            "source/game/turn/turn.cpp:2: tier 4a model includes source/ui/maingal/maingal.h (tier 5 presentation)",
        ]))

    def test_an_exception_that_matches_nothing_fails(self):
        exceptions = [("source/game/turn/turn.cpp", "source/ui/screens.h", "a reason")]
        self.assertEqual(RunMain(self.root, exceptions), (1, [
            "source/game/turn/turn.cpp: exception for source/ui/screens.h matches no include;"
            " remove it from checklayers.py",
        ]))

    def test_the_exceptions_list_gives_a_file_an_include_and_a_reason(self):
        for entry in checklayers.EXCEPTIONS:
            with self.subTest(entry):
                self.assertEqual(len(entry), 3)
                self.assertTrue(checklayers.LayerTierOf(entry[0]) is not None or entry[0].startswith("tools/autoplay/"))
                self.assertTrue(entry[1])
                self.assertTrue(entry[2].strip())

    def test_a_missing_root_is_an_error(self):
        status, lines = RunScript(os.path.join(self.root, "absent"))
        self.assertEqual((status, lines), (2, []))


if __name__ == "__main__":
    unittest.main()
