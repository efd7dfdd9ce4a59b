// The check that the five empires' diplomatic text databases can voice
// every statement their computer players make.
//
// A statement word is the low 16 bits of a statement key: part | topic |
// reason (source/ai/aiagent.h, "Statement keys"). The computer player picks
// a text among the entries with the word's low bits, preferring the
// recipient's bit and then the attitude class bit; an entry with no such
// bits is the plain text. The check asks, of the database of each empire
// (kdiplomt, vdiplomt, pdiplomt, ddiplomt, sdiplomt: empires 0-4):
//   - for every word that empire forms (the table in dipcheck.cpp), at
//     least one entry with the word in its low 16 bits;
//   - for a word whose statement names a race (a treaty's target, a
//     leader, the victim of an act), that every one of its entries holds a
//     placeholder of the first argument (%1, or %u1, %t1, %s1, %l1, %d1).
// The nine databases of the minor races (minor1 ... minor9) are asked the
// same of the words a minor race's computer player forms (their own table),
// and besides that no text of a word that names no race may hold %1.
// Every message names the file and the key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/tdbcompile.h"

// A statement word the computer empires form.
struct DipStatementWord_t {
    uint32_t word;        // part | topic | reason
    int namesRace;        // 1: the text names a race through %1
    uint32_t empireMask;  // bit e: empire e forms the word (the minor races' words: 1)
    const char *what;     // for messages: when the statement is made
};

// The words, and their count.
const DipStatementWord_t *DipCheckWords(size_t *count);

// The minor races' words, and their count.
const DipStatementWord_t *DipCheckMinorWords(size_t *count);

// The minor races' text databases: "minor1" ... "minor9".
#define DIP_MINOR_DATABASES 9

// The empire (0-4) whose diplomatic texts the database stem holds
// ("kdiplomt" ... "sdiplomt"), or -1 for any other database.
int DipCheckEmpireOfStem(const std::string &stem);

// 1 when the text holds a placeholder of the first argument.
int DipCheckNamesFirstArgument(const std::string &text);

// Checks the parsed entries of empire's diplomatic database (name: the
// source's name in messages). 1, or 0 with every fault in *errors.
int DipCheckDatabase(const std::string &name, int empire, const std::vector<TdbEntryDef_t> &entries,
                     std::vector<std::string> *errors);

// The number 1-9 of the minor races' database the stem holds ("minor1" ...
// "minor9"), or 0 for any other database.
int DipCheckMinorOfStem(const std::string &stem);

// Checks the parsed entries of a minor races' diplomatic database (name:
// the source's name in messages). 1, or 0 with every fault in *errors.
int DipCheckMinorDatabase(const std::string &name, const std::vector<TdbEntryDef_t> &entries,
                          std::vector<std::string> *errors);
