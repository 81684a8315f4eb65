/*
 * Tests FileListModel, the table model that presents MediumFile records, with a column per record
 * field. Each change is run under QAbstractItemModelTester, which checks every signal the model
 * emits. The tests check that removals drop rows highest first, one row per rowsRemoved signal.
 * They check that changing one field emits dataChanged for exactly that cell, and only when the
 * value differs. They also check how the columns, headers and roles map to the record's field
 * names. init() fails a test on any warning, so each out-of-range row must be announced beforehand
 * through expectBadRows.
 */
#include "FileListModel.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every record built here has the same duration, target format and Ready status, so rows differ
// only by file name.
MediumFile entry(const QString &name)
{
    MediumFile file;
    file.fillName(QStringLiteral("/in/") + name);
    file.fillTime(QStringLiteral("00:01:05.20"));
    file.setTargetFormat(QStringLiteral("mp4"));
    file.setStatus(MediumFile::Ready);
    return file;
}

// Lists the model's records in row order by file name with suffix, for comparison against the
// names expected to remain.
QStringList names(const FileListModel &model)
{
    QStringList list;
    for (const MediumFile &file : model.entries())
        list.append(file.fileNameWithSuffix());
    return list;
}

// A row that names no entry is the caller's bug: the model says where, once per such row, and
// changes nothing.
void expectBadRows(const QList<int> &rows, int size)
{
    // Duplicates are collected once, since the model warns once for each distinct bad row. A
    // repeated 7 must not add a second expected message.
    QList<int> bad;
    for (const int row : rows) {
        if ((row < 0 || row >= size) && !bad.contains(row))
            bad.append(row);
    }
    // One expected warning is declared for each bad row. QTest fails if a declared message never
    // arrives, so the count must match the model exactly.
    for (qsizetype i = 0; i < bad.size(); ++i)
        QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral(
                        R"re(^ZORVI_ASSERT: "row >= 0 && row < size\(\)" in .*FileListModel\.cpp:\d+$)re")));
}

} // namespace

class FileListModelTest : public QObject
{
    Q_OBJECT

private slots:
    // A view asks with invalid indexes all the time; the model must take that quietly.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void modelTesterOverEveryChange();
    void removeEntries_data();
    void removeEntries();
    void dataChangedForOneCell_data();
    void dataChangedForOneCell();
    void rolesAndColumns();
};

// Runs a whole sequence under one tester, including the edge cases of removing nothing, clearing
// an already empty model and removing the only row.
void FileListModelTest::modelTesterOverEveryChange()
{
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (const char *name : {"a.avi", "b.mov", "c.mp4", "d.wav", "e.mp3"})
        model.append(entry(QString::fromLatin1(name)));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), FileListModel::columnKeys().size());

    model.setStatus(2, MediumFile::Converting);
    model.setTargetFormat(4, QStringLiteral("aac"));
    // Removes b.mov and d.wav. The empty removal on the next line must emit nothing that the
    // tester would reject.
    model.removeEntries({1, 3});
    model.removeEntries({});
    model.setStatus(0, MediumFile::Finished);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Clearing a model that is already empty must not produce inconsistent signals.
    model.clear();
    model.append(entry(QStringLiteral("f.avi")));
    model.removeEntries({0});
    QVERIFY(model.isEmpty());
}

// The columns are the rows passed in, the names that remain and the row reported by each
// rowsRemoved signal, in the order the signals came.
void FileListModelTest::removeEntries_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QList<int>>("removedInOrder");

    // Rows are removed highest first (3 then 1), so each index still names the same record when
    // its turn comes.
    QTest::newRow("rows 1 and 3") << QList<int>{1, 3}
                                  << QStringList{QStringLiteral("a.avi"),
                                                 QStringLiteral("c.mp4"),
                                                 QStringLiteral("e.mp3")}
                                  << QList<int>{3, 1};
    // The repeated 3 is removed only once. 7 and -1 fall outside five rows, so each gives one
    // warning and is otherwise ignored.
    QTest::newRow("given high first, with repeats and strays")
            << QList<int>{3, 1, 3, 7, -1}
            << QStringList{QStringLiteral("a.avi"),
                           QStringLiteral("c.mp4"),
                           QStringLiteral("e.mp3")}
            << QList<int>{3, 1};
    QTest::newRow("first and last") << QList<int>{0, 4}
                                    << QStringList{QStringLiteral("b.mov"),
                                                   QStringLiteral("c.mp4"),
                                                   QStringLiteral("d.wav")}
                                    << QList<int>{4, 0};
    // Removing every row still goes one row at a time, from 4 down to 0.
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << QStringList{} << QList<int>{4, 3, 2, 1, 0};
    QTest::newRow("none") << QList<int>{}
                          << QStringList{QStringLiteral("a.avi"),
                                         QStringLiteral("b.mov"),
                                         QStringLiteral("c.mp4"),
                                         QStringLiteral("d.wav"),
                                         QStringLiteral("e.mp3")}
                          << QList<int>{};
}

void FileListModelTest::removeEntries()
{
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, kept);
    QFETCH(QList<int>, removedInOrder);

    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *name : {"a.avi", "b.mov", "c.mp4", "d.wav", "e.mp3"})
        model.append(entry(QString::fromLatin1(name)));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The expected warnings must be declared before the call that emits them.
    expectBadRows(rows, 5);
    model.removeEntries(rows);
    QCOMPARE(names(model), kept);
    QCOMPARE(model.rowCount(), kept.size());

    QList<int> order;
    // Each rowsRemoved signal carries parent, first and last. Comparing first with last proves
    // that every signal covers exactly one row.
    for (const QList<QVariant> &arguments : std::as_const(removed)) {
        QCOMPARE(arguments.at(1).toInt(), arguments.at(2).toInt());
        order.append(arguments.at(1).toInt());
    }
    QCOMPARE(order, removedInOrder);
    // The data the view reads in the name column must match the records themselves row for row.
    for (int row = 0; row < kept.size(); ++row)
        QCOMPARE(model.data(model.index(
                                    row,
                                    FileListModel::columnOf(QStringLiteral("fileNameWithSuffix"))))
                         .toString(),
                 kept.at(row));
}

void FileListModelTest::dataChangedForOneCell_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("changes");

    // Each row sets one field on one row of a three-row model. changes says whether exactly one
    // dataChanged signal is expected.
    QTest::newRow("status") << QStringLiteral("status") << 2 << MediumFile::Converting << true;
    QTest::newRow("target") << QStringLiteral("targetFormat") << 0 << QStringLiteral("avi") << true;
    // Row 1 already holds Ready and mp4, so setting the same value must emit nothing.
    QTest::newRow("same status") << QStringLiteral("status") << 1 << MediumFile::Ready << false;
    QTest::newRow("same target") << QStringLiteral("targetFormat") << 1 << QStringLiteral("mp4")
                                 << false;
    // Row 3 in a three-row model is out of range. It gives one warning, no signal and no change.
    QTest::newRow("row past the end")
            << QStringLiteral("status") << 3 << MediumFile::Finished << false;
    QTest::newRow("negative row") << QStringLiteral("targetFormat") << -1 << QStringLiteral("aac")
                                  << false;
}

void FileListModelTest::dataChangedForOneCell()
{
    QFETCH(QString, key);
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(bool, changes);

    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *name : {"a.avi", "b.mov", "c.mp4"})
        model.append(entry(QString::fromLatin1(name)));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // An edit must never be reported as a model reset.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    expectBadRows({row}, 3);
    if (key == QLatin1String("status"))
        model.setStatus(row, value);
    else
        model.setTargetFormat(row, value);

    QCOMPARE(reset.count(), 0);
    if (!changes) {
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    // The signal must cover just the edited cell: its top-left and bottom-right are both that
    // index.
    const QModelIndex cell = model.index(row, FileListModel::columnOf(key));
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), cell);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), cell);
    const QList<int> roles = changed.at(0).at(2).value<QList<int>>();
    // An empty role list means all roles changed. Otherwise the display role has to be among them.
    QVERIFY(roles.isEmpty() || roles.contains(Qt::DisplayRole));
    QCOMPARE(model.data(cell).toString(), value);
    // The value must land both in what the view reads and in the record returned by at().
    QCOMPARE(model.at(row).value(key).toString(), value);
}

void FileListModelTest::rolesAndColumns()
{
    FileListModel model;
    MediumFile file = entry(QStringLiteral("clip.avi"));
    model.append(file);

    // An unknown key has no column and gives -1.
    QCOMPARE(FileListModel::columnOf(QStringLiteral("nothing")), -1);
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString key = FileListModel::columnKeys().at(column);
        // Columns are identified by the record's field names.
        QVERIFY2(MediumFile::fieldNames().contains(key), qPrintable(key));
        QCOMPARE(FileListModel::columnOf(key), column);
        // The raw-value header role gives the field name, while the display header must give some
        // non-empty title.
        QCOMPARE(model.headerData(column, Qt::Horizontal, FileListModel::RawValueRole).toString(),
                 key);
        QVERIFY(!model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());

        const QModelIndex cell = model.index(0, column);
        // Both the raw and display roles return the record's field value unchanged, with no extra
        // formatting.
        QCOMPARE(model.data(cell, FileListModel::RawValueRole), file.value(key));
        QCOMPARE(model.data(cell, Qt::DisplayRole), file.value(key));
        // The tooltip is the full path whatever the column.
        QCOMPARE(model.data(cell, Qt::ToolTipRole).toString(), QStringLiteral("/in/clip.avi"));
        QVERIFY(!model.data(cell, Qt::DecorationRole).isValid());
    }
    // Reads outside the table give an invalid QVariant: the column past the end and an invalid
    // index.
    QVERIFY(!model.data(model.index(0, model.columnCount())).isValid());
    QVERIFY(!model.data(QModelIndex(), FileListModel::RawValueRole).isValid());
    // The model is flat, so a cell has no child rows or columns.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
}

QTEST_GUILESS_MAIN(FileListModelTest)
#include "tst_filelistmodel.moc"
