#!/usr/bin/env python3
"""checkmathcalls: fails on any call of a C-library transcendental function
in game logic, which must go through lib/detmath so that every machine
computes the same bits.

Usage: checkmathcalls.py [ROOT]

ROOT is the top of the tree (by default the one this script sits in). Every
.h/.cpp file under source/game, source/universe, source/ai and lib/tactical
(except the battle camera, which is presentation) is read with its comments
and literals blanked, and any call of sin, cos, tan, atan, atan2, asin, acos,
exp, log or pow, their f and l forms, plain, :: or std:: qualified, or as a
__builtin_, is reported as "file:line: calls <name>". Member calls (a.log(),
p->exp()) and other namespaces (Foo::sin) are not the C library's and are
left alone. Exits 1 when there is any call, 0 otherwise.
"""

import os
import re
import sys

FOLDERS = ["source/game", "source/universe", "source/ai", "lib/tactical"]
# Presentation inside a logic folder: may keep the C library.
EXEMPT = re.compile(r"^lib/tactical/.*camera[^/]*$")

NAMES = ["sin", "cos", "tan", "atan", "atan2", "asin", "acos", "exp", "log", "pow"]
CALL = re.compile(r"(?<![\w.>:])(?P<q>std\s*::\s*|::\s*|__builtin_)?(?P<name>(?:%s)[fl]?)\s*\("
                  % "|".join(NAMES))
# Comments, string and character literals, blanked to spaces (lines kept).
TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def MathBlank(text):
    return TOKENS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def MathCheckText(text):
    """(line, name) of every forbidden call in one file's text."""
    found = []
    blank = MathBlank(text)
    for m in CALL.finditer(blank):
        # "std :: sin" reaches here with its qualifier; a bare "::" only when
        # nothing but space stands before it (not Foo::sin).
        if m.group("q") and m.group("q").startswith("::"):
            before = blank[:m.start()].rstrip()
            if before and (before[-1].isalnum() or before[-1] in "_>"):
                continue
        found.append((blank.count("\n", 0, m.start()) + 1, m.group("name")))
    return found


def MathFiles(root):
    for folder in FOLDERS:
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    rel = os.path.relpath(path, root).replace(os.sep, "/")
                    if not EXEMPT.match(rel):
                        yield path, rel


def main(argv=None, out=None):
    argv = sys.argv[1:] if argv is None else argv
    out = sys.stdout if out is None else out
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        out.write(__doc__)
        return 2
    root = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    bad = 0
    for path, rel in MathFiles(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, name in MathCheckText(text):
            out.write("%s:%d: calls %s\n" % (rel, line, name))
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
