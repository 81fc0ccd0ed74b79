#include "documents/SubstringIndex.h"

#include <algorithm>
#include <numeric>

namespace {

// One stable counting-sort pass of `order` by `key` (keys in 0..maxKey).
void countingSort(const std::vector<int> &order, std::vector<int> &out, const std::vector<int> &key,
                  int maxKey, std::vector<int> &counts)
{
    counts.assign(size_t(maxKey) + 2, 0);
    for (int i : order)
        ++counts[size_t(key[size_t(i)]) + 1];
    for (size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    for (int i : order)
        out[size_t(counts[size_t(key[size_t(i)])]++)] = i;
}

} // namespace

SubstringIndex::SubstringIndex(std::u32string text)
    : m_text(std::move(text))
{
    const int n = int(m_text.size());
    const size_t count = m_text.size();
    m_suffixes.resize(count);
    if (n == 0)
        return;

    // Prefix doubling: after the round for k, rank[i] orders the suffixes by
    // their first 2k characters. Ranks start at 1 so that 0 can stand for
    // "past the end" in the second key.
    std::vector<int> rank(count);
    {
        std::u32string alphabet = m_text;
        std::sort(alphabet.begin(), alphabet.end());
        alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
        for (int i = 0; i < n; ++i)
            rank[size_t(i)] = 1 + int(std::lower_bound(alphabet.begin(), alphabet.end(), m_text[size_t(i)]) - alphabet.begin());
    }
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> second(count);
    std::vector<int> sorted(count);
    std::vector<int> counts;
    std::vector<int> next(count);
    int maxRank = *std::max_element(rank.begin(), rank.end());

    for (int k = 1;; k *= 2) {
        for (int i = 0; i < n; ++i)
            second[size_t(i)] = i + k < n ? rank[size_t(i + k)] : 0;
        countingSort(order, sorted, second, maxRank, counts);
        countingSort(sorted, order, rank, maxRank, counts);
        next[size_t(order[0])] = 1;
        for (int j = 1; j < n; ++j) {
            const int a = order[size_t(j - 1)];
            const int b = order[size_t(j)];
            const bool same = rank[size_t(a)] == rank[size_t(b)] && second[size_t(a)] == second[size_t(b)];
            next[size_t(b)] = next[size_t(a)] + (same ? 0 : 1);
        }
        rank.swap(next);
        maxRank = rank[size_t(order[size_t(n - 1)])];
        if (maxRank == n || k >= n)
            break;
    }
    m_suffixes = std::move(order);
}

bool SubstringIndex::contains(std::u32string_view piece) const
{
    if (piece.empty())
        return true;
    const std::u32string_view text(m_text);
    // First suffix whose beginning is not below the piece; the piece occurs
    // exactly when that suffix starts with it.
    const auto it = std::lower_bound(m_suffixes.begin(), m_suffixes.end(), piece, [&](int start, std::u32string_view p) {
        return text.substr(size_t(start), p.size()) < p;
    });
    return it != m_suffixes.end() && text.substr(size_t(*it), piece.size()) == piece;
}
