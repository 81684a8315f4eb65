// How each conversion went, beyond its status word: a run that keeps going past failures,
// the mark on a finished file that came out short, and the transcoder's words for a row.

#include "ChildProcesses.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QStringList convertsFine{QStringLiteral("write size= 1kB time=00:00:05.00 bitrate=1k \\r"),
                               QStringLiteral("output 2000"),
                               QStringLiteral("exit 0")};
const QStringList refuses{
        QStringLiteral("write in.avi: Invalid data found when processing input\\n"),
        QStringLiteral("exit 1")};

} // namespace

class tst_winctrl_outcome : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepGoing_data();
    void keepGoing();
    void keepGoingIsRemembered();
    void realShortOutputIsMarked();
    void realFailureShowsTheTranscodersWords();

private:
    QString input(const QString &name, const QStringList &convert) const;
    QStringList statuses() const;
    QCheckBox *keepGoingBox() const
    {
        return m_ctrl->window()->findChild<QCheckBox *>(QStringLiteral("chk_keepGoing"));
    }

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<zul_winctrl> m_ctrl;
};

void tst_winctrl_outcome::init()
{
    m_home = std::make_unique<IsolatedHome>();
    QVERIFY(QDir(m_home->home()).mkdir(QStringLiteral("in")));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_ctrl = std::make_unique<zul_winctrl>();
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    m_ctrl->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_ctrl->window()));
}

void tst_winctrl_outcome::cleanup()
{
    m_ctrl.reset();
    m_dialogs.reset();
    m_home.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
}

QString tst_winctrl_outcome::input(const QString &name, const QStringList &convert) const
{
    const QString path = m_home->home() + QStringLiteral("/in/") + name;
    QFile(path).open(QIODevice::WriteOnly);
    TestSupport::writeScript(path, QStringLiteral("convert"), convert);
    return path;
}

QStringList tst_winctrl_outcome::statuses() const
{
    QStringList words;
    for (const MediumFile &entry : m_ctrl->datasource()->entries())
        words.append(entry.status());
    return words;
}

void tst_winctrl_outcome::keepGoing_data()
{
    QTest::addColumn<bool>("keepGoing");
    QTest::newRow("off: an alert for each failure, as it happens") << false;
    QTest::newRow("on: one summary at the end") << true;
}

void tst_winctrl_outcome::keepGoing()
{
    QFETCH(bool, keepGoing);
    const QString a = input(QStringLiteral("a.avi"), convertsFine);
    const QString b = input(QStringLiteral("b.avi"), refuses);
    const QString c = input(QStringLiteral("c.avi"), convertsFine);
    const QString d = input(QStringLiteral("d.avi"), refuses);
    for (const QString &path : {a, b, c, d})
        m_ctrl->addDatasourceItem(path, QStringLiteral("00:00:10.00"));
    keepGoingBox()->setChecked(keepGoing);

    QStringList statusesAtAlerts;
    m_dialogs->onAlert = [&](const QString &, const QString &) {
        statusesAtAlerts << statuses().join(u',');
    };
    m_ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 15000);
    QCOMPARE(statuses(),
             QStringList({MediumFile::Finished,
                          MediumFile::Unsupported,
                          MediumFile::Finished,
                          MediumFile::Unsupported}));
    if (!keepGoing) {
        QCOMPARE(m_dialogs->alerts.size(), 2);
        QCOMPARE(m_dialogs->alerts.at(0).second,
                 QStringLiteral("The file ") + b + QStringLiteral(" can not be converted."));
        QCOMPARE(statusesAtAlerts.first(), QStringLiteral("finished,converting,ready,ready"));
        return;
    }
    // Nothing held the pass: one alert, once every entry had its word.
    QCOMPARE(m_dialogs->alerts.size(), 1);
    QCOMPARE(statusesAtAlerts,
             QStringList{QStringLiteral("finished,unsupported,finished,unsupported")});
    const QString summary = m_dialogs->alerts.first().second;
    QVERIFY2(summary.startsWith(QStringLiteral("2 of 4 files could not be converted:\n")),
             qPrintable(summary));
    QVERIFY(summary.contains(b) && summary.contains(d) && !summary.contains(a));
}

void tst_winctrl_outcome::keepGoingIsRemembered()
{
    QVERIFY(!keepGoingBox()->isChecked());
    keepGoingBox()->setChecked(true);
    m_ctrl.reset();
    Preferences::standard().sync();
    QCOMPARE(QSettings(m_home->preferencesFile(), QSettings::IniFormat)
                     .value(Preferences::KeepGoingKey)
                     .toBool(),
             true);
    m_ctrl = std::make_unique<zul_winctrl>();
    QVERIFY(keepGoingBox()->isChecked());
    QVERIFY(m_ctrl->conversionQueue()->keepsGoing());
}

// The first 600 KB of a 10-s MKV: ffmpeg converts what is there and exits 0. The entry is
// finished, but marked; a whole file is not.
void tst_winctrl_outcome::realShortOutputIsMarked()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString whole = m_home->home() + QStringLiteral("/in/whole.mkv");
    QVERIFY(TestSupport::runFfmpeg({QStringLiteral("-y"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=320x240:rate=25:duration=10"),
                                    // Noise keeps the encoder from squeezing it small.
                                    QStringLiteral("-vf"),
                                    QStringLiteral("noise=alls=40:allf=t"),
                                    QStringLiteral("-c:v"),
                                    QStringLiteral("mpeg4"),
                                    QStringLiteral("-b:v"),
                                    QStringLiteral("1000k"),
                                    whole}));
    const QString cut = m_home->home() + QStringLiteral("/in/cut.mkv");
    QFile source(whole);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile target(cut);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write(source.read(600 * 1024));
    target.close();

    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    m_ctrl->addDatasourceItem(cut, QStringLiteral("00:00:10.00"));
    m_ctrl->addDatasourceItem(whole, QStringLiteral("00:00:10.00"));
    m_ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 60000);
    QCOMPARE(statuses(), QStringList({MediumFile::Finished, MediumFile::Finished}));
    QVERIFY(m_dialogs->alerts.isEmpty());

    const FileListModel *model = m_ctrl->datasource();
    const int status = FileListModel::columnOf(QStringLiteral("status"));
    const QString warning = model->index(0, status).data(FileListModel::WarningRole).toString();
    QVERIFY2(warning.startsWith(QStringLiteral("output is "))
                     && warning.endsWith(QStringLiteral(" s of 10.0 s; the input may be damaged")),
             qPrintable(warning));
    QCOMPARE(model->index(0, status).data(Qt::ToolTipRole).toString(), warning);
    QCOMPARE(model->index(1, status).data(FileListModel::WarningRole).toString(), QString());
    QCOMPARE(model->index(1, status).data(Qt::ToolTipRole).toString(), whole);
}

// A text file posing as a video: the row keeps what ffmpeg said, and a double-click shows it
// in a read-only view.
void tst_winctrl_outcome::realFailureShowsTheTranscodersWords()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString text = m_home->home() + QStringLiteral("/in/notes.avi");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a video\n");
    file.close();
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    m_ctrl->addDatasourceItem(text, QStringLiteral("00:00:10.00"));
    m_ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 30000);
    QCOMPARE(statuses(), QStringList{MediumFile::Unsupported});
    QCOMPARE(m_dialogs->alerts.size(), 1);

    const QModelIndex row = m_ctrl->datasource()->index(0, 0);
    QVERIFY(row.data(FileListModel::DetailsRole)
                    .toString()
                    .contains(QStringLiteral("Invalid data found when processing input")));
    auto *table = m_ctrl->window()->findChild<QTableView *>(QStringLiteral("tableView"));
    const QModelIndex cell = table->model()->index(0, 0);
    // A double-click as a mouse makes it: a press first, then the double-click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QDialog *view = nullptr;
    QTRY_VERIFY(
            (view = m_ctrl->window()->findChild<QDialog *>(QStringLiteral("conversionOutput"))));
    auto *output = view->findChild<QPlainTextEdit *>(QStringLiteral("txt_ffmpegOutput"));
    QVERIFY(output->isReadOnly());
    QVERIFY2(output->toPlainText().contains(
                     QStringLiteral("Invalid data found when processing input")),
             qPrintable(output->toPlainText()));
    view->close();
}

QTEST_MAIN(tst_winctrl_outcome)
#include "tst_winctrl_outcome.moc"
