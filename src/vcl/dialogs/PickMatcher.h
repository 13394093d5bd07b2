#pragma once

#include "vcl/vcl_export.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

// What a filter looks for: its words, each of which a row must hold somewhere in its shown
// columns, ignoring case and the accents of Portuguese ("sao" finds "São").
class VCL_EXPORT PickMatcher
{
public:
    PickMatcher() = default;
    explicit PickMatcher(const QString &text);

    bool isEmpty() const { return m_words.empty(); }
    // `utf8` is a row's shown cells, separated by NUL bytes so that no word spans two cells.
    bool matches(const char *utf8, size_t size) const;
    bool matches(const QString &text) const;

    // Lower case and without accents, byte for byte where nothing changes.
    static void fold(const char *utf8, size_t size, std::string &out);

    // What a search on another thread reuses from one part to the next.
    struct Scratch
    {
        std::string text;
        std::vector<uint32_t> start;
        std::vector<uint32_t> cells;
    };
    // Rows laid out one after the other, row r from text + start[r] to text + start[r + 1], its
    // cells NUL-separated, the first cell (the key) not searched: appends `base + r` for every
    // row that matches. Safe on any thread: it changes nothing but `scratch` and `found`.
    void matchRows(
        const char *text, const uint32_t *start, int rows, int base, std::vector<int> &found, Scratch &scratch) const;

private:
    std::vector<std::string> m_words;
    // The longest word: the one a search looks for first.
    size_t m_pivot = 0;
    mutable std::string m_buffer;
};

} // namespace vcl
