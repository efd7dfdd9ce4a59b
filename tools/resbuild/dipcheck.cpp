// The check that the empires' diplomatic text databases hold a text for
// every statement the computer empires make.
#include "tools/resbuild/dipcheck.h"

#include <cstdio>

#include "source/ai/aiagent.h"
#include "source/game/empireids.h"
#include "tools/resbuild/srctext.h"

// A word from its part, topic and reason.
#define DIP_WORD(part, topic, reason) ((uint32_t)(part) | (uint32_t)(topic) | (uint32_t)(reason))
// The empires that form a word.
#define DIP_ALL 0x1Fu
#define DIP_EMPIRE_1 0x02u

// The parts of a statement.
#define DIP_OPENING 0
#define DIP_CLOSING 1
#define DIP_PROPOSAL 2
#define DIP_ACCEPT 3
#define DIP_REFUSE 4
#define DIP_REACTION 5
// The reactions' topics.
#define DIP_COMPLAINT 0x80
#define DIP_APPROVAL 0x88

// Every statement word an empire's computer player forms. "names" marks
// the statements whose text is formatted with a race's name as %1.
static const DipStatementWord_t _dipWords[] = {
    // Openings and closings.
    // Greeting an empire met this turn (first contact); names no race.
    {DIP_WORD(DIP_OPENING, 0x08, 0), 0, DIP_ALL, "the greeting at first contact"},
    // Opening a proposal (friendship, affiliation, non-aggression, alliance).
    {DIP_WORD(DIP_OPENING, 0x18, 0), 0, DIP_ALL, "the opening of a proposal"},
    // Opening a proposal to an empire whose gift came no more than 10 turns ago.
    {DIP_WORD(DIP_OPENING, 0x20, 0x600), 0, DIP_ALL, "the opening of a proposal after a recent gift"},
    // Closing a proposal of friendship, affiliation or non-aggression.
    {DIP_WORD(DIP_CLOSING, 0x38, 0), 0, DIP_ALL, "the closing of a proposal"},
    // Closing an offer of peace to an empire at war (also a truce offered
    // after a gift from an enemy).
    {DIP_WORD(DIP_CLOSING, 0x40, 0), 0, DIP_ALL, "the closing of a peace offer in war"},

    // Cancelling a standing treaty, by the most recent memory of the last 10
    // turns; names no race.
    {DIP_WORD(DIP_PROPOSAL, 0x78, 0x2800), 0, DIP_ALL, "cancelling a treaty"},
    {DIP_WORD(DIP_PROPOSAL, 0x78, 0x2900), 0, DIP_ALL, "cancelling a treaty after espionage or sabotage"},
    {DIP_WORD(DIP_PROPOSAL, 0x78, 0x2A00), 0, DIP_ALL, "cancelling a treaty after raids or lost battles"},

    // Declaring war, by the most recent memory of the last 10 turns, else by
    // the standing between the two empires; names no race.
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x1E00), 0, DIP_ALL, "declaring war after raids"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x1D00), 0, DIP_ALL, "declaring war after lost battles"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2600), 0, DIP_ALL, "declaring war after a broken treaty"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2200), 0, DIP_ALL, "declaring war after trespass"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2500), 0, DIP_ALL, "declaring war after espionage"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2400), 0, DIP_ALL, "declaring war after sabotage"},
    // Only empire 1 reaches for a subject system of the enemy within its reach.
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x6A00), 0, DIP_EMPIRE_1, "declaring war on a subject system within reach"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2700), 0, DIP_ALL, "declaring war over shared claimed sectors"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2100), 0, DIP_ALL, "declaring war on an empire that outscores it"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x2000), 0, DIP_ALL, "declaring war on an empire it far outscores"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x1C00), 0, DIP_ALL, "declaring war"},

    // Proposals.
    // A war pact against a third empire; names the target.
    {DIP_WORD(DIP_PROPOSAL, 0x50, 0xD00), 1, DIP_ALL, "proposing a war pact against a race"},
    // A demand of credits or shared sectors from a human empire; names no race.
    {DIP_WORD(DIP_PROPOSAL, 0x58, 0x6100), 0, DIP_ALL, "making a demand"},
    {DIP_WORD(DIP_PROPOSAL, 0x28, 0x4B00), 0, DIP_ALL, "proposing friendship"},
    // Affiliation while monsters threaten the empire, else plain affiliation.
    {DIP_WORD(DIP_PROPOSAL, 0x50, 0x5C00), 0, DIP_ALL, "proposing affiliation against the monsters"},
    {DIP_WORD(DIP_PROPOSAL, 0x28, 0x5B00), 0, DIP_ALL, "proposing affiliation"},
    // Non-aggression, or peace to an empire at war (also the truce after a
    // gift from an enemy).
    {DIP_WORD(DIP_PROPOSAL, 0x28, 0x6200), 0, DIP_ALL, "proposing non-aggression or peace"},
    {DIP_WORD(DIP_PROPOSAL, 0x50, 0x1300), 0, DIP_ALL, "proposing an alliance"},
    // An alliance against a runaway leader that is neither party; names the
    // leader (and stands in for the opening).
    {DIP_WORD(DIP_PROPOSAL, 0x50, 0x1500), 1, DIP_ALL, "proposing an alliance against the leading race"},

    // Answers to proposals (part 3 accepts, 4 refuses).
    // Non-aggression, peace or friendship.
    {DIP_WORD(DIP_ACCEPT, 0x28, 0), 0, DIP_ALL, "accepting non-aggression, peace or friendship"},
    {DIP_WORD(DIP_REFUSE, 0x28, 0), 0, DIP_ALL, "refusing non-aggression, peace or friendship"},
    // Affiliation while monsters threaten the empire, else plain affiliation.
    {DIP_WORD(DIP_ACCEPT, 0x50, 0x5C00), 0, DIP_ALL, "accepting affiliation against the monsters"},
    {DIP_WORD(DIP_REFUSE, 0x50, 0x5C00), 0, DIP_ALL, "refusing affiliation against the monsters"},
    {DIP_WORD(DIP_ACCEPT, 0x28, 0x5B00), 0, DIP_ALL, "accepting affiliation"},
    {DIP_WORD(DIP_REFUSE, 0x28, 0x5B00), 0, DIP_ALL, "refusing affiliation"},
    {DIP_WORD(DIP_ACCEPT, 0x50, 0x1300), 0, DIP_ALL, "accepting an alliance"},
    {DIP_WORD(DIP_REFUSE, 0x50, 0x1300), 0, DIP_ALL, "refusing an alliance"},
    // A war pact; names the pact's target.
    {DIP_WORD(DIP_ACCEPT, 0x50, 0xD00), 1, DIP_ALL, "accepting a war pact against a race"},
    {DIP_WORD(DIP_REFUSE, 0x50, 0xD00), 1, DIP_ALL, "refusing a war pact against a race"},
    // A demand to cede shared sectors, else one of credits.
    {DIP_WORD(DIP_ACCEPT, 0x58, 0x6000), 0, DIP_ALL, "yielding shared sectors to a demand"},
    {DIP_WORD(DIP_REFUSE, 0x58, 0x6000), 0, DIP_ALL, "refusing to yield shared sectors"},
    {DIP_WORD(DIP_ACCEPT, 0x58, 0x5F00), 0, DIP_ALL, "meeting a demand of credits"},
    {DIP_WORD(DIP_REFUSE, 0x58, 0x5F00), 0, DIP_ALL, "refusing a demand of credits"},
    // Any proposal from an empire the agent is closed to, unweighed.
    {DIP_WORD(DIP_REFUSE, 0, 0x100), 0, DIP_ALL, "the closed refusal"},

    // Complaints (reactions to last turn's events).
    // War declared on the agent (also a gift from an enemy not worth a truce).
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3600), 0, DIP_ALL, "complaining of war made on it"},
    // War declared on an empire it likes; names that empire.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3900), 1, DIP_ALL, "complaining of war on a friend"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x2F00), 0, DIP_ALL, "complaining of an invasion of its system"},
    // An invasion of a race it likes; names the invaded.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3000), 1, DIP_ALL, "complaining of an invasion of a friend"},
    // Only empire 1 mourns a minor race conquered; names the victim.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3C00), 1, DIP_EMPIRE_1, "complaining of a minor race conquered"},
    // A conquest of a liked race, or a battle won over a liked empire; names
    // the victim.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3B00), 1, DIP_ALL, "complaining of a friend struck down"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3300), 0, DIP_ALL, "complaining of espionage on it"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3100), 0, DIP_ALL, "complaining of sabotage on it"},
    // Intelligence operations against a race it likes; names the target.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3200), 1, DIP_ALL, "complaining of spying on a friend"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3500), 0, DIP_ALL, "complaining of its ships destroyed"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3E00), 0, DIP_ALL, "complaining of trespass"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x6B00), 0, DIP_ALL, "complaining of encroachment on its sphere"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x2B00), 0, DIP_ALL, "complaining of a raid on it"},
    // A raid on a race it likes; names the raided.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x2C00), 1, DIP_ALL, "complaining of a raid on a friend"},
    // A treaty an empire made with the agent's enemy, or its enemy made with
    // a friend; names the other party.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3800), 1, DIP_ALL, "complaining of an alliance with a race"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x5D00), 1, DIP_ALL, "complaining of an affiliation with a race"},
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x5E00), 1, DIP_ALL, "complaining of a friendship with a race"},
    // A treaty broken with another race; names the victim.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x3700), 1, DIP_ALL, "complaining of a treaty broken with a race"},

    // Approval (reactions to last turn's events).
    // War declared on its enemy; names the enemy.
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x4800), 1, DIP_ALL, "approving of war on an enemy"},
    // An invasion of a race it is hostile to; names the invaded.
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x4100), 1, DIP_ALL, "approving of an invasion of an enemy"},
    // A conquest of an enemy, or a battle won over a disliked empire; names
    // the loser.
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x4900), 1, DIP_ALL, "approving of an enemy struck down"},
    // One of its systems liberated by the recipient; names no race.
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x4500), 0, DIP_ALL, "thanking for a system liberated"},
    // Intelligence operations against its enemy; names the target.
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x4200), 1, DIP_ALL, "approving of spying on an enemy"},
    // A raid on a race it is hostile to; names the raided.
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x3F00), 1, DIP_ALL, "approving of a raid on an enemy"},
};

// Every statement word a minor race's computer player forms (all of them
// with the mask DIP_MINOR). "names" marks the statements whose text is
// formatted with a race's name as %1; no other may hold %1.
#define DIP_MINOR 0x01u
// The topics of the minor races' proposals and answers.
#define DIP_MINOR_TREATY 0x90
#define DIP_MINOR_BRIBE 0x98
#define DIP_MINOR_CANCEL 0x78
#define DIP_MINOR_RAID 0x28
static const DipStatementWord_t _dipMinorWords[] = {
    // The race's own proposals: an opening, the body, the closing.
    {DIP_WORD(DIP_OPENING, 0x18, 0), 0, DIP_MINOR, "the opening of a proposal"},
    // The opening to an empire whose substantial gift came no more than 10
    // turns ago.
    {DIP_WORD(DIP_OPENING, 0x20, 0x600), 0, DIP_MINOR, "the opening of a proposal after a recent gift"},
    {DIP_WORD(DIP_CLOSING, 0, 0), 0, DIP_MINOR, "the closing of a proposal"},
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x4B00), 0, DIP_MINOR, "proposing friendship"},
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x5B00), 0, DIP_MINOR, "proposing affiliation"},
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x4D00), 0, DIP_MINOR, "proposing membership"},
    // Membership sought for protection: from the threatening empire itself,
    // else from another, naming the threatening race.
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x6600), 0, DIP_MINOR,
     "seeking membership from the empire that threatens it"},
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x4E00), 1, DIP_MINOR, "seeking membership against a threatening race"},
    {DIP_WORD(DIP_PROPOSAL, 0x70, 0x1C00), 0, DIP_MINOR, "declaring war"},

    // Answers to the empires' proposals (part 3 accepts, 4 refuses).
    {DIP_WORD(DIP_ACCEPT, DIP_MINOR_TREATY, 0x4B00), 0, DIP_MINOR, "accepting friendship"},
    {DIP_WORD(DIP_REFUSE, DIP_MINOR_TREATY, 0x4B00), 0, DIP_MINOR, "refusing friendship"},
    {DIP_WORD(DIP_ACCEPT, DIP_MINOR_TREATY, 0x5B00), 0, DIP_MINOR, "accepting affiliation"},
    {DIP_WORD(DIP_REFUSE, DIP_MINOR_TREATY, 0x5B00), 0, DIP_MINOR, "refusing affiliation"},
    {DIP_WORD(DIP_ACCEPT, DIP_MINOR_TREATY, 0x4D00), 0, DIP_MINOR, "accepting membership"},
    {DIP_WORD(DIP_REFUSE, DIP_MINOR_TREATY, 0x4D00), 0, DIP_MINOR, "refusing membership"},
    // A bribe; names the empire the race is paid to turn from.
    {DIP_WORD(DIP_ACCEPT, DIP_MINOR_BRIBE, 0x5100), 1, DIP_MINOR, "accepting a bribe against a race"},
    {DIP_WORD(DIP_REFUSE, DIP_MINOR_BRIBE, 0x5100), 1, DIP_MINOR, "refusing a bribe against a race"},
    // Any proposal while the race is closed to the proposer.
    {DIP_WORD(DIP_REFUSE, 0, 0x100), 0, DIP_MINOR, "the closed refusal"},

    // Statements of its own.
    // To the empire an accepted bribe was aimed at.
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_CANCEL, 0x5000), 0, DIP_MINOR, "ending a treaty for a bribe"},
    // The appeal for help after war is declared on it; names the aggressor.
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x5300), 1, DIP_MINOR, "appealing for help against an aggressor"},
    // To an aggressor, invader or conqueror, by a race of personality 2 or 3.
    {DIP_WORD(DIP_PROPOSAL, DIP_MINOR_TREATY, 0x5200), 0, DIP_MINOR, "yielding to an aggressor"},
    // To an invader or conqueror, by the other personalities.
    {DIP_WORD(DIP_REACTION, DIP_COMPLAINT, 0x5400), 0, DIP_MINOR, "condemning an invader or conqueror"},
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0), 0, DIP_MINOR, "thanking a liberator"},
    // To an empire at war with the race's enemy, by the enemy's id 0-4 (the
    // text says which empire; names no race through %1).
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x5800), 0, DIP_MINOR, "approving of war on empire 0"},
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x5600), 0, DIP_MINOR, "approving of war on empire 1"},
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x5900), 0, DIP_MINOR, "approving of war on empire 2"},
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x5700), 0, DIP_MINOR, "approving of war on empire 3"},
    {DIP_WORD(DIP_REACTION, DIP_APPROVAL, 0x5A00), 0, DIP_MINOR, "approving of war on empire 4"},
    // To the target of a raid it ends.
    {DIP_WORD(DIP_REACTION, DIP_MINOR_RAID, 0x6900), 0, DIP_MINOR, "calling off a raid"},
};

// The empires' database stems, by empire id.
static const char *const _dipStems[MAX_EMPIRES] = {"kdiplomt", "vdiplomt", "pdiplomt", "ddiplomt", "sdiplomt"};

const DipStatementWord_t *DipCheckWords(size_t *count)
{
    *count = sizeof(_dipWords) / sizeof(_dipWords[0]);
    return _dipWords;
}

int DipCheckEmpireOfStem(const std::string &stem)
{
    for (int e = 0; e < MAX_EMPIRES; e++)
        if (stem == _dipStems[e])
            return e;
    return -1;
}

int DipCheckNamesFirstArgument(const std::string &text)
{
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (text[i] != '%')
            continue;
        size_t at = i + 1;
        if (text[at] == '%') {  // "%%" is a percent sign
            i = at;
            continue;
        }
        const char m = text[at];
        if (m == 'u' || m == 'U' || m == 't' || m == 'T' || m == 's' || m == 'S' || m == 'l' || m == 'L' ||
            m == 'd' || m == 'D')
            at++;
        if (at < text.size() && text[at] == '1')
            return 1;
    }
    return 0;
}

static std::string _DipKeyName(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", (unsigned)key);
    return text;
}

// Every word of the table that the filter asks for: a text for it, %1 in
// each of its texts when it names a race and, with strayName, in none when
// it names none. who says who makes the statements, for messages.
static int _DipCheckWords(const std::string &name, const DipStatementWord_t *words, size_t count,
                          uint32_t maskBit, int strayName, const std::string &who,
                          const std::vector<TdbEntryDef_t> &entries, std::vector<std::string> *errors)
{
    const size_t before = errors->size();
    for (size_t n = 0; n < count; n++) {
        const DipStatementWord_t &w = words[n];
        if ((w.empireMask & maskBit) == 0)
            continue;
        const std::string key = _DipKeyName(AI_STATEMENT_BIT_BASE | w.word);
        bool found = false;
        for (const TdbEntryDef_t &e : entries) {
            if ((e.key & AI_STATEMENT_KEY_LOW) != w.word)
                continue;
            found = true;
            const int names = DipCheckNamesFirstArgument(e.text);
            if (w.namesRace && !names)
                errors->push_back(SrcFormatError(e.file, e.line,
                                                 "key " + _DipKeyName(e.key) + " (" + w.what +
                                                     ") names a race: its text needs %1 for the race's name"));
            else if (!w.namesRace && names && strayName)
                errors->push_back(SrcFormatError(e.file, e.line,
                                                 "key " + _DipKeyName(e.key) + " (" + w.what +
                                                     ") names no race: its text may not hold %1"));
        }
        if (!found)
            errors->push_back(SrcFormatError(name, 0,
                                             "no text for key " + key + " (" + w.what + "): " + who +
                                                 " makes this statement; give it an entry with that key"));
    }
    return errors->size() == before;
}

int DipCheckDatabase(const std::string &name, int empire, const std::vector<TdbEntryDef_t> &entries,
                     std::vector<std::string> *errors)
{
    if (empire < 0 || empire >= MAX_EMPIRES)
        return 1;
    return _DipCheckWords(name, _dipWords, sizeof(_dipWords) / sizeof(_dipWords[0]), 1u << empire, 0,
                          "empire " + std::to_string(empire) + "'s computer player", entries, errors);
}

const DipStatementWord_t *DipCheckMinorWords(size_t *count)
{
    *count = sizeof(_dipMinorWords) / sizeof(_dipMinorWords[0]);
    return _dipMinorWords;
}

int DipCheckMinorOfStem(const std::string &stem)
{
    for (int n = 1; n <= DIP_MINOR_DATABASES; n++)
        if (stem == "minor" + std::to_string(n))
            return n;
    return 0;
}

int DipCheckMinorDatabase(const std::string &name, const std::vector<TdbEntryDef_t> &entries,
                          std::vector<std::string> *errors)
{
    return _DipCheckWords(name, _dipMinorWords, sizeof(_dipMinorWords) / sizeof(_dipMinorWords[0]), DIP_MINOR, 1,
                          "a minor race's computer player", entries, errors);
}
