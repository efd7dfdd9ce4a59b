/*
 * Turns the text sources of a folder into binary screen layouts (".wdf") and menu descriptions
 * (".mnu") for the resource archive. WdfCompileFolder drives it: it runs WdfParseSource on each
 * source, once per empire letter where the name begins with '@', and each line is split into words
 * that become a fixed-size record. Names of pictures, fonts and menus are only noted during
 * parsing; WdfCheckNames looks them up once every layout of the folder is built. Parser_t carries
 * the state through one source, and its ok flag, once cleared, stays cleared, so any error
 * discards that source's layout. The archive's member list is touched only when the whole folder
 * has passed.
 */
#include "tools/resbuild/wdfcompile.h"

#include <cstring>
#include <map>

#include "lib/gui/wdf.h"

namespace {

// The words of one line, without its comment; the quoted text of an item
// line is taken out first.
struct WdfLine_t {
    // Words in source order, words[0] being the line's keyword; nothing from the opening quote
    // onwards gets in here.
    std::vector<std::string> words;
    int hasText = 0;
    size_t textBegin = 0;  // the quoted text's bytes in the line
    size_t textEnd = 0;
};

// The text runs from the first quote to the last, so quotes inside it need no escaping. For item 3
// enabled none "Go" the words are item, 3, enabled and none, and textBegin and textEnd enclose Go.
// A single quote mark makes no text: open and close coincide, hasText stays 0 and the mark remains
// part of a word.
WdfLine_t SplitLine(const std::string &line)
{
    WdfLine_t out;
    // The words end at limit, which moves back to the opening quote when there is text, so blanks
    // or a '#' inside the text neither split it nor start a comment.
    size_t limit = line.size();
    size_t open = line.find('"');
    if (open != std::string::npos) {
        size_t close = line.rfind('"');
        if (close > open) {
            out.hasText = 1;
            out.textBegin = open + 1;
            out.textEnd = close;
            limit = open;
        }
    }
    size_t i = 0;
    while (i < limit) {
        while (i < limit && SrcIsBlank(line[i]))
            i++;
        if (i >= limit)
            break;
        // A '#' starts a comment only at the beginning of a word and only before a blank or the
        // end. That keeps a word such as #ff8000 intact, since the '#' is also the mark of a
        // colour.
        if (line[i] == '#' && (i + 1 >= limit || SrcIsBlank(line[i + 1])))
            break;
        size_t start = i;
        while (i < limit && !SrcIsBlank(line[i]))
            i++;
        out.words.push_back(line.substr(start, i - start));
    }
    return out;
}

// A whole number of at most 11 characters, an optional '-' and digits,
// within 32 bits.
bool ParseInt(const std::string &text, int32_t *value)
{
    // Eleven characters are the length of -2147483648, the longest 32-bit number. The rule's
    // bounds then make the cast below lossless, and *value is written only on success, which
    // callers rely on to keep their fallback.
    if (text.size() > 11)
        return false;
    const SrcIntRule_t rule = {.low = INT32_MIN, .high = INT32_MAX, .sign = SRC_SIGN_MINUS};
    int64_t v = 0;
    if (SrcParseInt(text, rule, &v) != SRC_INT_OK)
        return false;
    *value = (int32_t)v;
    return true;
}

// Comma-separated numbers: "40,60" gives 40 from position 0 and 60 from position 3, and ends there
// as no comma is left. On failure *values may hold the numbers before the bad one, so callers must
// look at the result before the size.
bool ParseInts(const std::string &text, std::vector<int32_t> *values)
{
    values->clear();
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        int32_t v;
        if (!ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &v))
            return false;
        values->push_back(v);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// "#RRGGBB" as 0xRRGGBB.
bool ParseColour(const std::string &text, uint32_t *rgb)
{
    // The '#' is checked here and cut off, so SrcParseRgb gets the six remaining characters.
    return text.size() == 7 && text[0] == '#' && SrcParseRgb(text.substr(1), rgb);
}

// Folds only A to Z and leaves other bytes as they are, so comparing names does not depend on the
// locale.
std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

// The state of one source being parsed.
struct Parser_t {
    // The source being read; the parser only points to it, to the error list and to the layout, so
    // all three must outlive it.
    const SrcFile_t *file;
    // The empire letter that replaces '@' in names, or 0 for a source shared by all empires, where
    // '@' is an error.
    char letter;
    std::vector<std::string> *errors;
    WdfLayoutImage_t *layout;
    // Number of the line in work, counted from 1. It must be set before a line is parsed, because
    // messages, name uses and the duplicate-id maps all take it from here.
    int line = 0;
    int ok = 1;

    void Error(const std::string &message)
    {
        errors->push_back(SrcFormatError(file->name, line, message));
        ok = 0;
    }

    // A name of the source: the placeholder replaced, at most 12 characters.
    bool Name(const std::string &text, std::string *out)
    {
        // Works on a copy so that messages quote the name as the source spells it. Every '@' is
        // replaced, wherever it stands: with the letter x, "@back.tga" becomes "xback.tga". *out
        // is set only when the name passes.
        std::string name = text;
        for (char &c : name) {
            if (c == WDF_EMPIRE_PLACEHOLDER) {
                if (letter == 0) {
                    Error("'" + text + "': the empire letter placeholder '@' belongs in per-empire sources "
                                       "(a name beginning with '@')");
                    return false;
                }
                c = letter;
            }
        }
        // One byte of the field is kept back, so a name copied into a zeroed field of
        // WDF_NAME_SIZE bytes is always zero-terminated.
        if (name.empty() || name.size() > WDF_NAME_SIZE - 1) {
            Error("'" + text + "': a name is 1 to " + std::to_string(WDF_NAME_SIZE - 1) + " characters");
            return false;
        }
        // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative
        // and the upper bound would miss them.
        for (char c : name)
            if ((unsigned char)c <= ' ' || (unsigned char)c >= 0x7F || c == '"') {
                Error("'" + text + "': a name is plain ASCII without blanks");
                return false;
            }
        *out = name;
        return true;
    }

    // A picture name written into a field ("none" or a member).
    void Picture(const std::string &text, char field[WDF_NAME_SIZE])
    {
        // The field is cleared first, which supplies the terminator and leaves no stray bytes
        // behind a short name. If the name is refused the field stays empty, and the error keeps
        // the layout from being written.
        std::memset(field, 0, WDF_NAME_SIZE);
        std::string name;
        if (!Name(text, &name))
            return;
        // Anything that begins with "none" counts as no picture: it is stored but not noted for
        // the archive check. Other names are noted with their line, so that WdfCheckNames can
        // report them later.
        std::memcpy(field, name.data(), name.size());
        if (name.compare(0, 4, "none") != 0)
            layout->uses.push_back(WdfNameUse_t{name, WDF_USE_PICTURE, line});
    }

    // Works as Picture does, except that only the exact word "none" means no font; "none.fnt"
    // would be looked up like any other font.
    void Font(const std::string &text, char field[WDF_NAME_SIZE])
    {
        std::memset(field, 0, WDF_NAME_SIZE);
        std::string name;
        if (!Name(text, &name))
            return;
        std::memcpy(field, name.data(), name.size());
        if (name != "none")
            layout->uses.push_back(WdfNameUse_t{name, WDF_USE_FONT, line});
    }

    // "FONT" or "FONT,#rrggbb".
    void Style(const std::string &text, WdfTextStyle_t *style)
    {
        // Without a comma, substr takes the whole text as the font and the colour stays zero with
        // colourGiven 0. "small.fnt,#ff8000" gives red 255, green 128, blue 0 and colourGiven 1;
        // the flag is what tells a chosen black from no colour at all.
        std::memset(style, 0, sizeof(*style));
        size_t comma = text.find(',');
        Font(text.substr(0, comma), style->fontName);
        if (comma != std::string::npos) {
            uint32_t rgb;
            if (!ParseColour(text.substr(comma + 1), &rgb)) {
                Error("'" + text + "': a text style is FONT or FONT,#rrggbb");
                return;
            }
            style->red = (uint8_t)(rgb >> 16);
            style->green = (uint8_t)(rgb >> 8);
            style->blue = (uint8_t)rgb;
            style->colourGiven = 1;
        }
    }
};

// A control line's options: key=value pairs and bare flags, each once.
struct Options_t {
    // A bare flag is stored with an empty value, so its presence in the map is what counts.
    std::map<std::string, std::string> values;
    std::map<std::string, int> used;
};

}  // namespace

// The control types of the sources, in type-id order.
struct WdfSourceType_t {
    const char *word;
    int32_t typeId;
    const char *keys;  // the keys and flags it accepts, blank-separated and blank-ended
};

// WdfParseSource finds a control's row by its word. The type id then selects both the record list
// (id - 1) and the case that fills the record, so a new type needs a row here, a size in
// _wdfRecordSize and a case in _wdfParseControl.
static const WdfSourceType_t _wdfSourceTypes[] = {
    {"button", WDF_TYPE_PUSH_BUTTON, "image out in style repeat "},
    {"menu", WDF_TYPE_MENU, "image items pointer anchor at text hilite frame highlight "},
    {"slider", WDF_TYPE_SLIDER, "kind marker max cells cellwidth value off on markeroff markeron "},
    {"scrollbar", WDF_TYPE_SCROLL_BAR, "image horizontal thumbon thumboff min max "},
    {"listbox", WDF_TYPE_LIST_BOX, "header item columns "},
    {"picture", WDF_TYPE_PICTURE_BOX, "image "},
    {"textbox", WDF_TYPE_TEXT_BOX, "image rect font colour right centred editable scrolling single flag10 box "},
};

// The record size of a type id (the builder links none of the reader).
static int32_t _wdfRecordSize(int32_t typeId)
{
    // WdfParseSource divides the bytes gathered for a type by this size to get its count, so it
    // must name the same struct that _wdfParseControl appends for that type.
    switch (typeId) {
    case WDF_TYPE_PUSH_BUTTON: return (int32_t)sizeof(WdfPushButton_t);
    case WDF_TYPE_MENU: return (int32_t)sizeof(WdfMenu_t);
    case WDF_TYPE_SLIDER: return (int32_t)sizeof(WdfSlider_t);
    case WDF_TYPE_SCROLL_BAR: return (int32_t)sizeof(WdfScrollBar_t);
    case WDF_TYPE_LIST_BOX: return (int32_t)sizeof(WdfListBox_t);
    case WDF_TYPE_PICTURE_BOX: return (int32_t)sizeof(WdfPictureBox_t);
    case WDF_TYPE_TEXT_BOX: return (int32_t)sizeof(WdfTextBox_t);
    default: return 0;
    }
}

static int _wdfParseMenuItem(Parser_t &p, const WdfLine_t &words, std::map<int32_t, int> *ids,
                             std::vector<MnuItem_t> *items)
{
    // Exactly four words plus the quoted text; the text is not among the words, having been taken
    // out by SplitLine.
    if (words.words.size() != 4 || !words.hasText) {
        p.Error("an item is: item <id> <state> <icon> \"text\"");
        return 0;
    }
    MnuItem_t item;
    // The struct goes into the file byte for byte, so it is cleared first: short names and texts
    // end in zeros and no leftover memory is written.
    std::memset(&item, 0, sizeof(item));
    int32_t itemId;
    if (!ParseInt(words.words[1], &itemId)) {
        p.Error("'" + words.words[1] + "': the item id is a number");
        return 0;
    }
    item.itemId = itemId;
    const std::string &state = words.words[2];
    if (state == "hidden")
        item.state = MNU_STATE_HIDDEN;
    else if (state == "enabled")
        item.state = MNU_STATE_ENABLED;
    else if (state == "greyed")
        item.state = 2;
    else {
        p.Error("'" + state + "': an item's state is hidden, enabled or greyed");
        return 0;
    }
    p.Picture(words.words[3], item.iconImage);
    std::string bytes;
    // SrcConvertText gets the error list itself, so only the flag is cleared here. The length
    // check below must come after it, because it is the converted bytes that have to fit.
    if (!SrcConvertText(*p.file, p.line, words.textBegin, words.textEnd, &bytes, p.errors)) {
        p.ok = 0;
        return 0;
    }
    // One byte less than the field, so that the cleared struct leaves a terminating zero behind
    // the longest text.
    if (bytes.size() > sizeof(item.text) - 1) {
        p.Error("the item text is " + std::to_string(bytes.size()) + " bytes; at most " +
                std::to_string(sizeof(item.text) - 1));
        return 0;
    }
    std::memcpy(item.text, bytes.data(), bytes.size());
    // The map holds the line of each id's first use, for the message. An item refused above never
    // registers its id, so a later item with the same id is not called a duplicate.
    auto seen = ids->find(item.itemId);
    if (seen != ids->end()) {
        p.Error("duplicate item id " + std::to_string(item.itemId) + " (first on line " +
                std::to_string(seen->second) + ")");
        return 0;
    }
    (*ids)[item.itemId] = p.line;
    items->push_back(item);
    return 1;
}

// Copies the record as it lies in memory, so the structs' layout and the machine's byte order are
// the file format. Use it only with plain structs that were cleared or fully set beforehand.
template <typename Record_t> static void _wdfAppend(std::vector<uint8_t> *out, const Record_t &record)
{
    const uint8_t *b = (const uint8_t *)&record;
    out->insert(out->end(), b, b + sizeof(record));
}

// One control line into its record, appended to records[typeId - 1].
static void _wdfParseControl(Parser_t &p, const WdfSourceType_t &type, const WdfLine_t &line,
                             std::vector<uint8_t> records[WDF_TYPE_COUNT], std::map<int32_t, int> *ids)
{
    // Checks run from the outside in: the five numbers, the options' names, the id, then the
    // values that belong to the type. Errors in the values do not stop the record from being
    // appended, which does no harm because WdfParseSource drops everything once p.ok is 0.
    const std::vector<std::string> &w = line.words;
    if (w.size() < 6) {
        p.Error(std::string("a control is: ") + type.word + " <id> <x> <y> <width> <height> [options]");
        return;
    }
    WdfObjectProps_t props;
    std::memset(&props, 0, sizeof(props));
    props.typeId = type.typeId;
    int32_t numbers[5];
    for (int i = 0; i < 5; i++)
        if (!ParseInt(w[(size_t)i + 1], &numbers[i])) {
            p.Error("'" + w[(size_t)i + 1] + "': the id, x, y, width and height are numbers");
            return;
        }
    props.instanceId = numbers[0];
    props.x = numbers[1];
    props.y = numbers[2];
    props.width = numbers[3];
    props.height = numbers[4];
    // The struct was cleared, so these four letters are already terminated. "none" stays for types
    // that accept no image option, such as the slider and the list box.
    std::memcpy(props.backgroundImage, "none", 4);
    Options_t options;
    // Words 0 to 5 are the type and its five numbers, so options begin at 6. "cells=5" splits into
    // cells and 5 at the first '='; a word without '=' is a flag with an empty value. Bad options
    // are skipped with a message, so one pass reports all of them.
    for (size_t i = 6; i < w.size(); i++) {
        size_t eq = w[i].find('=');
        std::string key = w[i].substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : w[i].substr(eq + 1);
        if (std::string(type.keys).find(key + " ") == std::string::npos || key.empty()) {
            p.Error("'" + key + "': not an option of " + type.word + " (" + type.keys + ")");
            continue;
        }
        if (options.values.count(key)) {
            p.Error("'" + key + "' given twice");
            continue;
        }
        options.values[key] = value;
    }
    // p.ok covers the whole source, not just this line. After the first error anywhere, later
    // control lines still have their numbers and option names checked, but their values are not
    // looked at and their ids are not recorded.
    if (!p.ok)
        return;
    auto has = [&](const char *key) { return options.values.count(key) != 0; };
    auto get = [&](const char *key, const char *fallback) {
        auto it = options.values.find(key);
        return it == options.values.end() ? std::string(fallback) : it->second;
    };
    // Returns the fallback when the key is absent, and also when its value does not parse, since
    // ParseInt leaves v alone then.
    auto number = [&](const char *key, int32_t fallback) {
        int32_t v = fallback;
        if (has(key) && !ParseInt(get(key, ""), &v))
            p.Error(std::string("'") + key + "=" + get(key, "") + "': a number");
        return v;
    };
    // Only reports the missing key; parsing goes on with the fallback values.
    auto required = [&](const char *key) {
        if (!has(key))
            p.Error(std::string(type.word) + " " + std::to_string(props.instanceId) + " needs " + key + "=");
    };
    if (has("image"))
        p.Picture(get("image", "none"), props.backgroundImage);

    // One map serves all control types, so an instance id must be unique across the whole screen:
    // a button 7 and a slider 7 collide.
    auto seen = ids->find(props.instanceId);
    if (seen != ids->end()) {
        p.Error("duplicate instance id " + std::to_string(props.instanceId) + " (first on line " +
                std::to_string(seen->second) + ")");
        return;
    }
    (*ids)[props.instanceId] = p.line;

    std::vector<uint8_t> *out = &records[type.typeId - 1];
    switch (type.typeId) {
    case WDF_TYPE_PUSH_BUTTON: {
        WdfPushButton_t r;
        std::memset(&r, 0, sizeof(r));
        r.props = props;
        std::string style = get("style", "push");
        if (style == "push")
            r.buttonType = 0;
        else if (style == "rollover")
            r.buttonType = 1;
        else if (style == "toggle")
            r.buttonType = 2;
        else
            p.Error("'" + style + "': a button's style is push, rollover or toggle");
        // The option's presence switches repeating on and its value is the period: repeat=50 sets
        // autoRepeat to 1 and repeatPeriod to 50.
        if (has("repeat")) {
            r.autoRepeat = 1;
            r.repeatPeriod = number("repeat", 0);
        }
        p.Picture(get("out", "none"), r.outImage);
        p.Picture(get("in", "none"), r.inImage);
        _wdfAppend(out, r);
        break;
    }
    case WDF_TYPE_MENU: {
        WdfMenu_t r;
        std::memset(&r, 0, sizeof(r));
        r.props = props;
        required("items");
        r.openAtPointer = has("pointer") ? 1 : 0;
        r.anchor = number("anchor", 0);
        if (r.anchor < 0 || r.anchor > 3)
            p.Error("anchor=" + std::to_string(r.anchor) + ": 0 top-left, 1 right edge, 2 bottom edge, 3 both");
        std::vector<int32_t> at;
        if (has("at") && (!ParseInts(get("at", ""), &at) || at.size() != 2))
            p.Error("'at=" + get("at", "") + "': at=X,Y");
        else if (at.size() == 2) {
            r.fixedX = at[0];
            r.fixedY = at[1];
        }
        // The menu measures every item in both fonts.
        const char *const fonts[2][2] = {{"text", "text font"}, {"hilite", "highlight font"}};
        // The font is tested without its colour, so that "none,#ffffff" is refused too. A missing
        // option falls back to "none" and gets the same message.
        for (const auto &font : fonts) {
            const std::string style = get(font[0], "none");
            if (style.substr(0, style.find(',')) == "none")
                p.Error("menu " + std::to_string(props.instanceId) + " needs a " + font[1] + ": " + font[0] +
                        "=FONT (the menu measures every item in both fonts)");
        }
        p.Style(get("text", "none"), &r.normalStyle);
        p.Style(get("hilite", "none"), &r.highlightStyle);
        // When the option is missing, required() has already reported it; the guard avoids a
        // second message about an empty name.
        if (has("items")) {
            std::string name;
            if (p.Name(get("items", ""), &name)) {
                std::memcpy(r.menuFile, name.data(), name.size());
                p.layout->uses.push_back(WdfNameUse_t{name, WDF_USE_MENU, p.line});
            }
        }
        std::string frame[4] = {"none", "none", "none", "none"};
        if (has("frame")) {
            std::string f = get("frame", "");
            size_t start = 0;
            for (int i = 0; i < 4; i++) {
                size_t comma = f.find(',', start);
                // Only the fourth piece may, and must, lack a comma behind it. "a,b,c" fails at i
                // = 2, where the commas run out too early, and "a,b,c,d,e" fails at i = 3, where
                // one too many is found.
                if ((comma == std::string::npos) != (i == 3)) {
                    p.Error("'frame=" + f + "': frame=LEFT,TOP,RIGHT,BOTTOM (four pictures)");
                    break;
                }
                frame[i] = f.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                // After the fourth piece comma is npos and the sum wraps to 0, but the loop ends
                // before start is used again.
                start = comma + 1;
            }
        }
        p.Picture(frame[0], r.leftFrameImage);
        p.Picture(frame[1], r.topFrameImage);
        p.Picture(frame[2], r.rightFrameImage);
        p.Picture(frame[3], r.bottomFrameImage);
        p.Picture(get("highlight", "none"), r.highlightImage);
        _wdfAppend(out, r);
        break;
    }
    case WDF_TYPE_SLIDER: {
        WdfSlider_t r;
        std::memset(&r, 0, sizeof(r));
        r.props = props;
        std::string kind = get("kind", "single");
        if (kind == "single")
            r.sliderType = DDUI_SLIDER_SINGLE_CELL;
        else if (kind == "percell")
            r.sliderType = 1;
        else
            p.Error("'" + kind + "': a slider's kind is single or percell");
        int32_t marker = number("marker", 0);
        // The range is checked on the 32-bit number because the record holds a single byte, in
        // which 256 would turn into 0.
        if (marker < 0 || marker > 255)
            p.Error("marker=" + std::to_string(marker) + ": 0 to 255");
        r.markerPlacement = (uint8_t)marker;
        r.maxValue = number("max", 0);
        required("cells");
        // The fallback is 1, not 0, so that a missing cells option gives only the "needs" message
        // and not the range error as well.
        r.cellCount = number("cells", 1);
        if (r.cellCount < 1)
            p.Error("cells=" + std::to_string(r.cellCount) + ": a slider has at least 1 cell");
        r.cellWidth = number("cellwidth", 0);
        r.value = number("value", 0);
        p.Picture(get("off", "none"), r.cellOffImage);
        p.Picture(get("on", "none"), r.cellOnImage);
        p.Picture(get("markeroff", "none"), r.markerOffImage);
        p.Picture(get("markeron", "none"), r.markerOnImage);
        _wdfAppend(out, r);
        break;
    }
    case WDF_TYPE_SCROLL_BAR: {
        WdfScrollBar_t r;
        std::memset(&r, 0, sizeof(r));
        r.props = props;
        r.horizontal = has("horizontal") ? 1 : 0;
        required("thumbon");
        required("thumboff");
        // The fallback "x" keeps a missing thumb, already reported above, from being reported here
        // as none. The test looks at the first four letters, the same rule by which Picture
        // recognises "none".
        if (get("thumbon", "x").compare(0, 4, "none") == 0 || get("thumboff", "x").compare(0, 4, "none") == 0)
            p.Error("a scroll bar's thumb pictures must not be none");
        p.Picture(get("thumbon", "none"), r.thumbOnImage);
        p.Picture(get("thumboff", "none"), r.thumbOffImage);
        r.minValue = number("min", 0);
        r.maxValue = number("max", 100);
        // The defaults take part in this check: min=100 on its own fails, because max is then also
        // 100.
        if (r.maxValue <= r.minValue)
            p.Error("max=" + std::to_string(r.maxValue) + " must be greater than min=" + std::to_string(r.minValue));
        _wdfAppend(out, r);
        break;
    }
    case WDF_TYPE_LIST_BOX: {
        WdfListBox_t r;
        std::memset(&r, 0, sizeof(r));
        r.props = props;
        p.Style(get("header", "none"), &r.headerStyle);
        p.Style(get("item", "none"), &r.itemStyle);
        if (has("columns")) {
            std::vector<int32_t> widths;
            if (!ParseInts(get("columns", ""), &widths) || widths.size() > WDF_MAX_COLUMNS)
                p.Error("'columns=" + get("columns", "") + "': 1 to " + std::to_string(WDF_MAX_COLUMNS) +
                        " widths, comma-separated");
            else {
                // The size test above keeps this loop inside columnWidths. Without the option the
                // column count stays 0.
                for (size_t i = 0; i < widths.size(); i++)
                    r.columnWidths[i] = widths[i];
                r.columnCount = (int32_t)widths.size();
            }
        }
        _wdfAppend(out, r);
        break;
    }
    case WDF_TYPE_PICTURE_BOX: {
        WdfPictureBox_t r;
        std::memset(&r, 0, sizeof(r));
        // Nothing beyond the common properties is needed: the picture itself is already in
        // props.backgroundImage.
        r.props = props;
        _wdfAppend(out, r);
        break;
    }
    case WDF_TYPE_TEXT_BOX: {
        WdfTextBox_t r;
        std::memset(&r, 0, sizeof(r));
        r.props = props;
        std::vector<int32_t> rect;
        required("rect");
        // A missing rect leaves the vector empty, so neither branch runs and only required()
        // complains.
        if (has("rect") && (!ParseInts(get("rect", ""), &rect) || rect.size() != 4))
            p.Error("'rect=" + get("rect", "") + "': rect=LEFT,TOP,RIGHT,BOTTOM");
        else if (rect.size() == 4) {
            r.textLeft = rect[0];
            r.textTop = rect[1];
            r.textRight = rect[2];
            r.textBottom = rect[3];
        }
        if (has("colour")) {
            uint32_t rgb;
            if (!ParseColour(get("colour", ""), &rgb))
                p.Error("'colour=" + get("colour", "") + "': colour=#rrggbb");
            r.red = (uint8_t)(rgb >> 16);
            r.green = (uint8_t)(rgb >> 8);
            r.blue = (uint8_t)rgb;
            r.colourGiven = 1;
        }
        // These flags go by presence alone, so "right=0" switches right alignment on just as
        // "right" does.
        r.rightAligned = has("right");
        r.centred = has("centred");
        r.editable = has("editable");
        r.scrolling = has("scrolling");
        r.singleLine = has("single");
        r.flag10 = has("flag10");
        r.backgroundBox = has("box");
        p.Font(get("font", "none"), r.fontName);
        _wdfAppend(out, r);
        break;
    }
    default:
        break;
    }
}

// The first line that is neither blank nor a comment decides the kind: "screen" makes the
// remaining lines controls, "menu" makes them items. Records are gathered apart and joined at the
// end, since the header holds counts known only then. When the result is 0 the layout has no bytes
// but may already hold name uses, so it must not be used.
int WdfParseSource(const SrcFile_t &file, char letter, WdfLayoutImage_t *layout, std::vector<std::string> *errors)
{
    *layout = WdfLayoutImage_t();
    Parser_t p{&file, letter, errors, layout};
    int kind = 0;  // 1 screen, 2 menu
    WdfHeader_t header;
    std::memset(&header, 0, sizeof(header));
    std::vector<uint8_t> records[WDF_TYPE_COUNT];
    std::map<int32_t, int> ids;
    std::vector<MnuItem_t> items;
    for (size_t n = 0; n < file.lines.size(); n++) {
        p.line = (int)n + 1;
        const std::string &text = file.lines[n];
        size_t first = 0;
        while (first < text.size() && SrcIsBlank(text[first]))
            first++;
        // Here a '#' at the start comments out the line whatever follows it, even directly;
        // SplitLine's stricter rule applies only further along a line.
        if (first >= text.size() || text[first] == '#')
            continue;
        WdfLine_t line = SplitLine(text);
        if (line.words.empty())
            continue;
        const std::string &word = line.words[0];
        if (kind == 0) {
            if (word == "screen") {
                // The kind is set before the numbers are checked, so a faulty screen line gives
                // one message and the lines after it are still read as controls.
                kind = 1;
                header.version = WDF_VERSION;
                std::memcpy(header.uiObjectProps.backgroundImage, "none", 4);
                int32_t width = 0, height = 0;
                if (line.words.size() < 3 || line.words.size() > 4 || !ParseInt(line.words[1], &width) ||
                    !ParseInt(line.words[2], &height) || width < 0 || height < 0)
                    p.Error("a screen begins: screen <width> <height> [background picture]");
                else if (line.words.size() == 4)
                    p.Picture(line.words[3], header.uiObjectProps.backgroundImage);
                header.uiObjectProps.width = width;
                header.uiObjectProps.height = height;
            } else if (word == "menu" && line.words.size() == 1) {
                kind = 2;
            } else {
                p.Error("'" + word + "': a layout begins with 'screen <width> <height> [picture]' or 'menu'");
                // Without a kind the remaining lines cannot be judged, so parsing stops here
                // instead of reporting each of them.
                return 0;
            }
            continue;
        }
        if (kind == 2) {
            if (word != "item") {
                p.Error("'" + word + "': a menu description holds 'item' lines only");
                continue;
            }
            _wdfParseMenuItem(p, line, &ids, &items);
            continue;
        }
        const WdfSourceType_t *type = NULL;
        for (const WdfSourceType_t &t : _wdfSourceTypes)
            if (word == t.word)
                type = &t;
        if (type == NULL) {
            p.Error("'" + word + "': not a control type (button, menu, slider, scrollbar, listbox, picture, textbox)");
            continue;
        }
        if (line.hasText) {
            p.Error("a control line holds no quoted text");
            continue;
        }
        _wdfParseControl(p, *type, line, records, &ids);
    }
    if (kind == 0) {
        // The fault belongs to no single line, so the number goes back to 0, which is also passed
        // for other messages about a whole source.
        p.line = 0;
        p.Error("empty: a layout begins with 'screen <width> <height> [picture]' or 'menu'");
    }
    if (!p.ok)
        return 0;
    layout->isMenu = kind == 2;
    if (kind == 2) {
        // A menu file is its header with the item count, followed by the items in source order.
        MnuHeader_t mh{MNU_VERSION, (int32_t)items.size()};
        _wdfAppend(&layout->bytes, mh);
        for (const MnuItem_t &item : items)
            _wdfAppend(&layout->bytes, item);
        return 1;
    }
    // Row r holds type id r + 1. Three buttons leave three record sizes of bytes in row 0 and so a
    // count of 3; a type without a known size counts 0, which also avoids a division by zero.
    for (int row = 0; row < WDF_TYPE_COUNT; row++) {
        int32_t size = _wdfRecordSize(row + 1);
        header.counts[row] = size > 0 ? (int32_t)(records[row].size() / (size_t)size) : 0;
        header.totalCount += header.counts[row];
    }
    _wdfAppend(&layout->bytes, header);
    // The records follow the header grouped by type id, matching the order of the counts; within a
    // type they keep their source order.
    for (int row = 0; row < WDF_TYPE_COUNT; row++)
        layout->bytes.insert(layout->bytes.end(), records[row].begin(), records[row].end());
    return 1;
}

// Reports every failing name instead of stopping at the first. Upper and lower case are treated as
// equal, both for the ending and for the lookup.
int WdfCheckNames(const std::string &sourceName, const WdfLayoutImage_t &layout,
                  const std::vector<ResMember_t> &members, std::vector<std::string> *errors)
{
    int ok = 1;
    for (const WdfNameUse_t &use : layout.uses) {
        std::string name = Lower(use.name);
        bool found = false;
        for (const ResMember_t &m : members)
            if (Lower(m.name) == name)
                found = true;
        const char *what = use.kind == WDF_USE_PICTURE ? "picture" : use.kind == WDF_USE_FONT ? "font"
                                                                                               : "menu description";
        bool rightKind = use.kind == WDF_USE_FONT   ? SrcEndsWith(name, ".fnt")
                         : use.kind == WDF_USE_MENU ? SrcEndsWith(name, ".mnu")
                                                    : (SrcEndsWith(name, ".tga") || SrcEndsWith(name, ".ani"));
        // A wrong ending is reported in preference to a missing member, so each use gives at most
        // one message.
        if (!rightKind) {
            errors->push_back(SrcFormatError(sourceName, use.line,
                                             "'" + use.name + "': not a " + what + " name (" +
                                                 (use.kind == WDF_USE_FONT   ? ".fnt"
                                                  : use.kind == WDF_USE_MENU ? ".mnu"
                                                                             : ".tga or .ani") +
                                                 ")"));
            ok = 0;
        } else if (!found) {
            errors->push_back(SrcFormatError(sourceName, use.line,
                                             std::string("unknown ") + what + " '" + use.name +
                                                 "': the archive has no such member"));
            ok = 0;
        }
    }
    return ok;
}

// Works in stages: parse all sources, refuse member names made twice, check the names the layouts
// use, and only then append. Each stage reports all it finds before a failure ends the run, and
// *members is unchanged whenever 0 is returned.
int WdfCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors)
{
    std::vector<std::string> names;
    int ok = SrcListSources(folder, displayFolder, "layout", &names, errors);

    struct Built_t {
        std::string source;
        WdfLayoutImage_t layout;
        std::string member;
    };
    std::vector<Built_t> built;
    for (const std::string &name : names) {
        const std::string display = displayFolder + "/" + name;
        std::string stem = name.substr(0, name.size() - 4);
        bool perEmpire = !stem.empty() && stem[0] == WDF_EMPIRE_PLACEHOLDER;
        std::string rest = perEmpire ? stem.substr(1) : stem;
        // The length limit counts the '@', because an empire letter takes its place in the member
        // name.
        bool stemOk = !rest.empty() && stem.size() <= WDF_STEM_MAX;
        for (char c : rest)
            stemOk = stemOk && SrcIsNameChar(c);
        if (!stemOk) {
            errors->push_back(SrcFormatError(display, 0,
                                             "the layout name '" + stem + "' must be 1 to " +
                                                 std::to_string(WDF_STEM_MAX) +
                                                 " lower-case letters, digits or underscores, with a leading '@' "
                                                 "for a per-empire layout (counted)"));
            ok = 0;
            continue;
        }
        SrcFile_t file;
        if (!SrcFileRead(folder + "/" + name, display, &file, errors)) {
            ok = 0;
            continue;
        }
        // For a shared source this is a string of length one holding a zero character, not an
        // empty one, so the loop below runs once with letter 0.
        const std::string letters = perEmpire ? std::string(EMPIRE_LETTERS) : std::string(1, '\0');
        for (char letter : letters) {
            Built_t b;
            b.source = display;
            if (!WdfParseSource(file, letter, &b.layout, errors)) {
                ok = 0;
                break;  // the other letters give the same messages
            }
            // With the letter x, the stem "@main" makes "xmain.wdf", or "xmain.mnu" if the source
            // turned out to be a menu.
            b.member = (perEmpire ? std::string(1, letter) + rest : rest) + (b.layout.isMenu ? ".mnu" : ".wdf");
            built.push_back(std::move(b));
        }
    }
    // Going on with some layouts absent would make references to them look like unknown members,
    // so the cross-checks wait until every source parses.
    if (!ok)
        return 0;
    // Names are checked against the archive as it will be: what the earlier
    // steps made and the menu descriptions of this folder.
    std::vector<ResMember_t> known = *members;
    // known grows with each pass, so this catches clashes with members made earlier as well as
    // within the folder, for instance a plain "xmain" beside the "xmain" that "@main" expands to.
    for (const Built_t &b : built) {
        for (const ResMember_t &m : known)
            if (Lower(m.name) == Lower(b.member)) {
                errors->push_back(SrcFormatError(b.source, 0, "makes '" + b.member + "', which another source "
                                                                                      "makes too"));
                ok = 0;
            }
        // Only the name is needed for the checks, so the entry carries no bytes.
        known.push_back(ResMember_t{b.member, {}});
    }
    // A second loop, because a screen may name a menu whose source comes later in the folder;
    // known must be complete first.
    for (const Built_t &b : built) {
        // A per-empire source's five files often fail alike: each message once.
        std::vector<std::string> found;
        // The messages go to a list of their own so that they can be compared with those already
        // reported before being added.
        if (!WdfCheckNames(b.source, b.layout, known, &found))
            ok = 0;
        for (const std::string &message : found) {
            bool repeated = false;
            for (const std::string &e : *errors)
                repeated = repeated || e == message;
            if (!repeated)
                errors->push_back(message);
        }
    }
    if (!ok)
        return 0;
    // Reached only when nothing failed. The bytes are moved, not copied, so the layouts in built
    // are spent after this.
    for (Built_t &b : built)
        members->push_back(ResMember_t{b.member, std::move(b.layout.bytes)});
    return 1;
}
