// Tags: 2048 game flags, and the rules by which records test and change them.
#pragma once

#include <array>
#include <string>

#include "words.h"

namespace qx {

struct Game;

struct Tags {
    std::array<Word, 128> words{};  // tag n is bit n mod 16 of word n div 16; words 0..126 are saved
};

bool tagCondition(const Game& g, int t, bool defaultValue);
void applyTagChange(Game& g, int t);
void setTag(Game& g, int n, bool on);
bool readTag(const Game& g, int n);
void evaluateHeroTags(Game& g);
void evaluateItemTags(Game& g);

// The designer's name of tag t from the ".tmn" lump (record t: a length word, used up to 20, then
// one character a word); "" when the lump or the record is missing.
std::string tagName(Game& g, int t);

}  // namespace qx
