// The traditional form of every text of ours. The texts are written in
// simplified characters in the sources; tools/make_text_table.py adds the
// traditional form of each new one to text_table.cpp, where it is read over
// and committed, so the program carries both and needs no converter.
#pragma once

#include <span>

struct TextPair {
    const char* simplified;
    const char* traditional;
};

// Every Chinese text of the sources with its traditional form.
std::span<const TextPair> TraditionalTextTable();

// Chinese literals that are names or data, not texts (face names the player
// types, alias tables): shown as they are in every language.
std::span<const char* const> KeptAsIsLiterals();
