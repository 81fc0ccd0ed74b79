#pragma once

#include <string>
#include <string_view>
#include <vector>

// Answers "does this piece occur anywhere in the text?" for many pieces against
// one long text: a suffix array built once (O(n log n) time, a few int arrays of
// the text's length), then O(|piece| log n) per query. Immutable after
// construction, so one index may be queried from several threads.
class SubstringIndex
{
public:
    explicit SubstringIndex(std::u32string text);

    bool contains(std::u32string_view piece) const;
    const std::u32string &text() const { return m_text; }

private:
    std::u32string m_text;
    std::vector<int> m_suffixes; // start positions of the suffixes, in ascending order
};
