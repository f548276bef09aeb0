#pragma once

#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

namespace tf::project {

// Answers "does any entry contain this text?" (exact, case-sensitive substring test) for many
// questions against a list that only grows meanwhile. Each entry is indexed by its runs of four
// UTF-16 code units; a question looks up the runs of the needle, intersects the shortest posting
// lists and verifies each remaining candidate with QString::contains, so the answer is exactly
// that of a scan over all entries. Needles shorter than four code units are answered by a scan.
class ContainmentIndex
{
public:
    explicit ContainmentIndex(const QStringList& entries = {});

    void add(const QString& entry);
    bool anyContains(const QString& needle) const;
    qsizetype size() const { return entries_.size(); }

private:
    static constexpr int kGram = 4;
    using Key = quint64;
    static Key keyAt(const QChar* p);

    QStringList entries_;
    std::unordered_map<Key, std::vector<int>> postings_;
};

} // namespace tf::project
