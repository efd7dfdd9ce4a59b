// The credits text "credits.txt" (a member of the resource archive): what
// the resource builder writes and the credits screen reads.
//
// Plain 8-bit text in the game's code page: a sequence of pages, each
// introduced by a page marker "{NEW PAGE <seconds>}" and running from the
// character after the marker's "}" up to the next "{NEW PAGE". The seconds
// are the page's display time, read as a floating-point number after the
// marker's first two words. The text ends with a closing marker whose number
// is not used and behind which nothing is shown. Line breaks are line feeds;
// a page may hold the styled runs of the text layout ("{flags colour font $
// text}").
#pragma once

#define CREDITS_TEXT_MEMBER "credits.txt"
#define CREDITS_PAGE_MARKER "{NEW PAGE"
#define CREDITS_CLOSING_MARKER "{NEW PAGE 0}"
// Each of the marker's two words is read within this many characters.
#define CREDITS_MARKER_WORD_MAX 11
// A page's text stays below the text box's limit (TEXTBOX_MAX_STR_SIZE).
#define CREDITS_PAGE_MAX_BYTES 81920
