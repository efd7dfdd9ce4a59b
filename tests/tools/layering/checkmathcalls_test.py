#!/usr/bin/env python3
"""Tests of tools/layering/checkmathcalls.py: a clean tree of game logic
passes, and every planted C-library transcendental call fails with its file
and line."""

import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "..", "..", "..", "tools", "layering", "checkmathcalls.py"))
sys.path.insert(0, os.path.dirname(SCRIPT))
import checkmathcalls  # noqa: E402

# Allowed: detmath's own calls, member calls, another namespace's function,
# names that only start like a forbidden one, the words in comments and
# literals, and the C library in presentation (the battle camera, the screens).
CLEAN = {
    "source/game/combat.cpp": ("double a = DetSin(x) + DetAtan2(y, x);\n"
                               "double b = stats.log(3) + p->exp(2) + Curve::pow(2, 3);\n"
                               "double c = cosine(x) + logf_count + expected(1) + sinh_table[2];\n"
                               "// std::sin(x) would differ between machines\n"
                               "/* pow(2, 3) */ const char *s = \"log(\";\n"),
    "source/universe/galaxy.h": "int32_t UniverseLog(int32_t what);\n",
    "source/ai/aiplan.cpp": "int32_t n = AiPowerOf(e) + AiExpandCount(e);\n",
    "lib/tactical/camera.cpp": "float a = std::sin(t) * cosf(t);\n",
    "source/ui/starmap.cpp": "float a = std::sin(t);\n",
}

# (file, text, name reported); each planted in a copy of the clean tree.
PLANTED = [
    ("source/game/combat.cpp", "double a = sin(x);\n", "sin"),
    ("source/game/combat.cpp", "double a = std::cos(x);\n", "cos"),
    ("source/game/combat.cpp", "double a = std :: atan2 (y, x);\n", "atan2"),
    ("source/game/combat.cpp", "double a = ::acos(x);\n", "acos"),
    ("source/game/combat.cpp", "float a = powf(x, y);\n", "powf"),
    ("source/game/combat.cpp", "long double a = expl(x);\n", "expl"),
    ("source/game/combat.cpp", "double a = __builtin_log(x);\n", "log"),
    ("source/game/economy/growth.cpp", "double r = 1.0 + log(pop);\n", "log"),
    ("source/universe/galaxy.cpp", "double t = tan(a);\n", "tan"),
    ("source/ai/aiplan.cpp", "double t = asinf(a) + 1.0;\n", "asinf"),
    ("lib/tactical/shot.cpp", "double t = atanf(a);\n", "atanf"),
]


def Write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def Run(files):
    with tempfile.TemporaryDirectory() as root:
        Write(root, files)
        out = io.StringIO()
        rc = checkmathcalls.main([root], out=out)
        return rc, out.getvalue()


class CheckMathCalls(unittest.TestCase):
    def test_clean_tree_passes(self):
        rc, out = Run(CLEAN)
        self.assertEqual(out, "")
        self.assertEqual(rc, 0)

    def test_each_planted_call_fails_with_its_file_and_line(self):
        for rel, text, name in PLANTED:
            with self.subTest(file=rel, text=text):
                files = dict(CLEAN)
                files[rel] = files.get(rel, "") + "\n" + text
                line = files[rel].count("\n")
                rc, out = Run(files)
                self.assertEqual(rc, 1)
                self.assertEqual(out, "%s:%d: calls %s\n" % (rel, line, name))

    def test_this_tree_passes(self):
        root = os.path.join(os.path.dirname(SCRIPT), "..", "..")
        out = io.StringIO()
        self.assertEqual(checkmathcalls.main([root], out=out), 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
