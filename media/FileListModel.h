#pragma once

#include "MediumFile.h"

#include <QAbstractTableModel>
#include <QList>

// The file list: the records in row order, shown by column identifiers that are the
// records' field names.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The field itself (a number for timeValue), whatever the display shows.
    static constexpr int RawValueRole = Qt::UserRole + 1;
    // On every cell of a row: the warning of a finished conversion, and what the transcoder
    // said during the last one.
    static constexpr int WarningRole = Qt::UserRole + 2;
    static constexpr int DetailsRole = Qt::UserRole + 3;

    explicit FileListModel(QObject *parent = nullptr);

    // The fields shown, in column order.
    static const QStringList &columnKeys();
    static int columnOf(const QString &key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<MediumFile> &entries() const { return m_entries; }
    const MediumFile &at(int row) const { return m_entries.at(row); }
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    void append(const MediumFile &entry);
    // Removes the given rows, highest first so the lower rows keep their numbers.
    void removeEntries(QList<int> rows);
    void clear();
    // A new status; "converting" forgets how the previous conversion went.
    void setStatus(int row, const QString &status);
    // How the conversion of a row went: shown as the status cell's tooltip (the warning or
    // the reason) and kept for a details view.
    void setOutcome(int row, const QString &reason, const QString &details, const QString &warning);
    void setTargetFormat(int row, const QString &suffix);

private:
    void setField(int row, const QString &key, const QString &value);

    QList<MediumFile> m_entries;
};
