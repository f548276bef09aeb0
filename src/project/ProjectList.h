#pragma once

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QStringList>

namespace tf::project {

// The project: an ordered list of texts (normally full file paths), each with a selected
// mark, and a current entry (or none, index -1). Entries are appended at the end and never
// sorted; the same text may stand more than once. The main window's list view shows this
// model and uses selectionModel() directly, so selection and current entry are shared. The view
// shows an entry whose name is not valid UTF-8 with each foreign byte as \xHH
// (core::fileNames::shown); text() gives the entry itself.
class ProjectList : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ProjectList(QObject* parent = nullptr);

    int count() const { return static_cast<int>(entries_.size()); }
    QString text(int i) const { return entries_.at(i); }
    const QStringList& entries() const { return entries_; }

    int currentIndex() const;    // -1 when there is no current entry
    QString currentText() const; // "" when there is no current entry
    void setCurrentIndex(int i); // -1 clears it; the selection is not changed
    bool isSelected(int i) const;
    void setSelected(int i, bool selected);
    QList<int> selectedIndexes() const; // ascending

    void append(const QString& text);
    void appendMany(const QStringList& texts); // one model notification for all
    void removeAt(int i);                      // later entries move up by one
    void removeRows(const QList<int>& ascendingIndexes);
    using QAbstractListModel::removeRows;      // the model's own, which removes nothing
    void replaceAll(const QStringList& texts); // clears selection and current entry
    void clear();

    QItemSelectionModel* selectionModel() { return &selection_; }

    // QAbstractListModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList entries_;
    QItemSelectionModel selection_;
};

} // namespace tf::project
