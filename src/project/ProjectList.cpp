/*
 * Keeps the project entries in a QStringList behind a Qt list model, with a QItemSelectionModel
 * member that holds the selection and the current row. Each change to entries_ is wrapped in the
 * model's begin/end insert, remove or reset calls, so the view and the selection model shift their
 * rows along. Current and selected rows are read back from the selection model as plain row
 * numbers. data() gives the shown form of an entry for display, tooltip and accessibility.
 */
#include "project/ProjectList.h"

#include "core/FileNameBytes.h"

#include <algorithm>

namespace tf::project {

ProjectList::ProjectList(QObject* parent) : QAbstractListModel(parent), selection_(this) {}

int ProjectList::currentIndex() const
{
    const QModelIndex c = selection_.currentIndex();
    return c.isValid() ? c.row() : -1;
}

QString ProjectList::currentText() const
{
    const int c = currentIndex();
    return c < 0 ? QString() : entries_.at(c);
}

void ProjectList::setCurrentIndex(int i)
{
    // An index out of range clears the current entry; NoUpdate leaves the selection untouched.
    selection_.setCurrentIndex(i >= 0 && i < count() ? index(i) : QModelIndex(),
                               QItemSelectionModel::NoUpdate);
}

bool ProjectList::isSelected(int i) const
{
    return selection_.isRowSelected(i, QModelIndex());
}

void ProjectList::setSelected(int i, bool selected)
{
    if (i < 0 || i >= count())
        return;
    selection_.select(index(i), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QList<int> ProjectList::selectedIndexes() const
{
    QList<int> rows;
    // Ranges may overlap and come in any order, so the rows are sorted and duplicates removed:
    // ranges 3–4 and 1 give [1, 3, 4].
    for (const QItemSelectionRange& r : selection_.selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ProjectList::append(const QString& text)
{
    beginInsertRows(QModelIndex(), count(), count());
    entries_.append(text);
    endInsertRows();
}

void ProjectList::appendMany(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    // The inserted rows run from the old count to count + n - 1: with 5 entries and 3 texts, rows
    // 5 to 7.
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(texts.size()) - 1);
    entries_.append(texts);
    endInsertRows();
}

void ProjectList::removeAt(int i)
{
    if (i < 0 || i >= count())
        return;
    beginRemoveRows(QModelIndex(), i, i);
    entries_.removeAt(i);
    endRemoveRows();
}

// Walking back over [1, 2, 5] first removes the run 5..5, then joins 2 with 1 and removes 1..2 in
// a single notification. A run outside the current rows is skipped.
void ProjectList::removeRows(const QList<int>& ascendingIndexes)
{
    // Remove contiguous runs from the end, so the earlier indexes stay valid.
    int k = static_cast<int>(ascendingIndexes.size()) - 1;
    while (k >= 0) {
        const int last = ascendingIndexes[k];
        int first = last;
        while (k > 0 && ascendingIndexes[k - 1] == first - 1) {
            --k;
            first = ascendingIndexes[k];
        }
        --k;
        if (first < 0 || last >= count())
            continue;
        beginRemoveRows(QModelIndex(), first, last);
        entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
        endRemoveRows();
    }
}

void ProjectList::replaceAll(const QStringList& texts)
{
    beginResetModel();
    entries_ = texts;
    endResetModel();
    // The selection is cleared after the reset, so no selection or current row points into the new
    // entries.
    selection_.clear();
}

void ProjectList::clear()
{
    replaceAll({});
}

int ProjectList::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so any valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

QVariant ProjectList::data(const QModelIndex& index, int role) const
{
    // A stale index past the end of the list gives an empty value.
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return core::fileNames::shown(entries_.at(index.row()));
    return {};
}

} // namespace tf::project
