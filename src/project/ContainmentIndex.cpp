/*
 * Builds an inverted index from each run of four code units to the ascending ids of the entries
 * holding it, and answers substring questions by intersecting those lists and checking the
 * survivors with QString::contains. Ids are positions in entries_, and the posting lists rely on
 * them growing, so entries arrive only through add().
 */
#include "project/ContainmentIndex.h"

#include <algorithm>
#include <iterator>

namespace tf::project {

ContainmentIndex::ContainmentIndex(const QStringList& entries)
{
    qsizetype grams = 0;
    for (const QString& e : entries)
        grams += std::max<qsizetype>(0, e.size() - kGram + 1);
    // The reservation guesses one posting key per four runs, plus 16. For example, entries of 10
    // and 6 code units give 7 + 3 runs, so 10 / 4 + 16 = 18.
    postings_.reserve(static_cast<size_t>(grams / 4 + 16));
    entries_.reserve(entries.size());
    for (const QString& e : entries)
        add(e);
}

ContainmentIndex::Key ContainmentIndex::keyAt(const QChar* p)
{
    // Packs the four 16-bit code units into one 64-bit key, first unit highest, so distinct runs
    // never share a key; p must have four units readable.
    return (Key(p[0].unicode()) << 48) | (Key(p[1].unicode()) << 32) | (Key(p[2].unicode()) << 16) |
           Key(p[3].unicode());
}

void ContainmentIndex::add(const QString& entry)
{
    const int id = static_cast<int>(entries_.size());
    entries_.append(entry);
    const QChar* p = entry.constData();
    for (qsizetype i = 0; i + kGram <= entry.size(); ++i) {
        std::vector<int>& list = postings_[keyAt(p + i)];
        // Ids arrive in ascending order, so a repeat within this entry is always the last one.
        if (list.empty() || list.back() != id)
            list.push_back(id);
    }
}

bool ContainmentIndex::anyContains(const QString& needle) const
{
    if (needle.size() < kGram) {
        return std::any_of(entries_.cbegin(), entries_.cend(),
                           [&](const QString& e) { return e.contains(needle); });
    }
    std::vector<const std::vector<int>*> lists;
    const QChar* p = needle.constData();
    for (qsizetype i = 0; i + kGram <= needle.size(); ++i) {
        const auto it = postings_.find(keyAt(p + i));
        if (it == postings_.end())
            return false; // some run of the needle stands in no entry
        lists.push_back(&it->second);
    }
    std::sort(lists.begin(), lists.end(), [](auto a, auto b) { return a->size() < b->size(); });

    // Starts from the shortest list, since every answer must appear in it.
    std::vector<int> candidates = *lists.front();
    std::vector<int> narrowed;
    // Intersect while that is cheaper than verifying the candidates left.
    for (size_t k = 1; k < lists.size() && candidates.size() > 4; ++k) {
        // Stops once a list is over sixteen times the candidates: at 10 candidates a list of 200
        // is skipped, and contains() decides instead. Four candidates or fewer are checked
        // directly.
        if (lists[k]->size() > 16 * candidates.size())
            break;
        narrowed.clear();
        std::set_intersection(candidates.begin(), candidates.end(), lists[k]->begin(), lists[k]->end(),
                              std::back_inserter(narrowed));
        candidates.swap(narrowed);
        if (candidates.empty())
            return false;
    }
    // This check keeps the answer exact: an entry can hold every run of the needle in separate
    // places, such as ABCD and BCDE apart from each other, and pass the lists but not contains.
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](int id) { return entries_.at(id).contains(needle); });
}

} // namespace tf::project
