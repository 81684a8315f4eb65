/*
 * A flat table model over a list of MediumFile records, with one row per record. The column keys
 * are MediumFile field names, so data() fetches each cell with MediumFile::value(key). Structural
 * edits are wrapped in the matching begin/end insert, remove or reset calls. The setters emit
 * dataChanged only for the cells and roles they touch, and do nothing when the value is unchanged.
 * setStatus and setTargetFormat go through setField, while setOutcome keeps the reason, details
 * and warning that feed the tooltip and the custom roles.
 */
#include "FileListModel.h"

#include "SoftAssert.h"

#include <algorithm>

FileListModel::FileListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

const QStringList &FileListModel::columnKeys()
{
    // The column order is fixed here, and headerData's titles must follow the same order.
    static const QStringList keys{QStringLiteral("fileNameWithSuffix"),
                                  QStringLiteral("purePath"),
                                  QStringLiteral("duration"),
                                  QStringLiteral("targetFormat"),
                                  QStringLiteral("status")};
    return keys;
}

int FileListModel::columnOf(const QString &key)
{
    // Returns -1 for a key that is not a column, which setField checks before signalling.
    return static_cast<int>(columnKeys().indexOf(key));
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table, so children of a valid index have no rows.
    return parent.isValid() ? 0 : size();
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnKeys().size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Views ask with invalid indexes as a matter of course; that is no misuse worth a warning.
    if (!index.isValid())
        return {};
    // Rejects indexes from another model or out of range before at() is called with their row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediumFile &entry = m_entries.at(index.row());
    const QString &key = columnKeys().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case RawValueRole:
        // Display and raw value both give the field itself; the status column, for example, gives
        // the status word.
        return entry.value(key);
    case Qt::ToolTipRole:
        // The status cell's tooltip prefers the warning, then the reason. Every other cell, and a
        // status cell with neither, shows the full path.
        if (key == QLatin1String("status")) {
            if (!entry.warning().isEmpty())
                return entry.warning();
            if (!entry.reason().isEmpty())
                return entry.reason();
        }
        return entry.fullPath();
    case WarningRole:
        return entry.warning();
    case DetailsRole:
        return entry.details();
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnKeys().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Lets a view find a column by its field name rather than by its translated title.
    if (role == RawValueRole)
        return columnKeys().at(section);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList titles{
            tr("File"), tr("Folder"), tr("Duration"), tr("Target"), tr("Status")};
    return titles.value(section);
}

void FileListModel::append(const MediumFile &entry)
{
    const int row = size();
    // A new record always goes at the end, so the inserted row equals the current size.
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

void FileListModel::removeEntries(QList<int> rows)
{
    // Sorting highest first and dropping repeats stops a row being removed twice. For example,
    // [2,5,2] becomes [5,2]: row 5 goes first, so row 2 still names the same record.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        // A row out of range is skipped and the rest are still removed.
        ZORVI_ASSERT(row >= 0 && row < size(), continue);
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }
}

void FileListModel::clear()
{
    // An empty model skips the reset, so views see no needless reset.
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void FileListModel::setStatus(int row, const QString &status)
{
    // Starting a conversion clears the previous outcome before the status changes.
    if (status == MediumFile::Converting)
        setOutcome(row, {}, {}, {});
    setField(row, MediumFile::Status, status);
}

void FileListModel::setOutcome(int row,
                               const QString &reason,
                               const QString &details,
                               const QString &warning)
{
    ZORVI_ASSERT(row >= 0 && row < size(), return);
    MediumFile &entry = m_entries[row];
    // An unchanged outcome emits nothing.
    if (entry.reason() == reason && entry.details() == details && entry.warning() == warning)
        return;
    entry.setReason(reason);
    entry.setDetails(details);
    entry.setWarning(warning);
    // The whole row is signalled because WarningRole and DetailsRole are served on every cell.
    emit dataChanged(index(row, 0),
                     index(row, columnCount() - 1),
                     {Qt::ToolTipRole, WarningRole, DetailsRole});
}

void FileListModel::setTargetFormat(int row, const QString &suffix)
{
    setField(row, MediumFile::TargetFormat, suffix);
}

void FileListModel::setField(int row, MediumFile::Field field, const QString &value)
{
    ZORVI_ASSERT(row >= 0 && row < size(), return);
    MediumFile &entry = m_entries[row];
    // Compares against the current value so that an unchanged field emits no dataChanged.
    if (entry.value(field).toString() == value)
        return;
    // Only the status and the target format are written here; any other field stops after the
    // assert.
    ZORVI_ASSERT(field == MediumFile::Status || field == MediumFile::TargetFormat, return);
    if (field == MediumFile::Status)
        entry.setStatus(value);
    else
        entry.setTargetFormat(value);
    const int column = columnOf(MediumFile::fieldName(field));
    // Only the edited cell is signalled, for the two roles that read the field.
    if (column >= 0)
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, RawValueRole});
}
