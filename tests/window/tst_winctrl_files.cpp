// The converter window's layout, its file list table and the command buttons' rules.

#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "zul_winctrl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <memory>

// Tests the converter window controller through its widgets, with a fresh controller, dialog
// script and isolated home built before each test and torn down after it. Tests drive the window
// by clicks, key presses, row selections and direct controller calls. They then read back the file
// list model, the table view and the enabled state of the command buttons. Button states are
// compared as a five-letter word of 1s and 0s, so one comparison covers Add, Remove, Clear, Run
// and Stop at once. cleanup destroys the controller first and then requires that no top-level
// widget of any kind is left open.
class tst_winctrl_files : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutContract();
    void menusHoldTheTables();
    void firstButtonStates();
    void probedEntryEnablesClearAndRun();
    void removeRowsOneAndThreeOfFive();
    void removeEverySelectedRowDisablesClearAndRun();
    void removeWithoutSelectionOnEmptyList();
    void clearEmptiesTheList();
    void selectionRule_data();
    void selectionRule();
    void tableShowsFieldsByIdentifier();
    void destroyingTheControllerClosesItsWindow();
    void layoutAtDefaultSize();

private:
    // Looks a control up by object name in the main window first and then in the size dialog, so
    // controls of either can be reached by one call; returns null when neither holds it, which is
    // why the layout test checks each lookup before using it.
    template<class T>
    T *child(const char *name) const
    {
        T *widget = m_ctrl->window()->findChild<T *>(QLatin1String(name));
        if (!widget)
            widget = m_ctrl->sizeWin()->findChild<T *>(QLatin1String(name));
        return widget;
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QString enabledButtons() const;
    void appendEntries(int count);
    void selectRows(const QList<int> &rows);

    // Members are reset explicitly in cleanup, controller first and home last, rather than left to
    // declaration order.
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<zul_winctrl> m_ctrl;
};

void tst_winctrl_files::init()
{
    // Home and dialog script exist before the controller is built, so the controller is created
    // with both already in place.
    m_home = std::make_unique<IsolatedHome>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_ctrl = std::make_unique<zul_winctrl>();
    m_ctrl->showWindow();
    // Geometry and mouse tests need a mapped window, so the test waits here until the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_ctrl->window()));
}

void tst_winctrl_files::cleanup()
{
    m_ctrl.reset();
    m_dialogs.reset();
    m_home.reset();
    // Fails the test if destroying the controller left any window behind, the size dialog
    // included.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

// The five command buttons as a word of on/off letters: add, rem, clr, run, stop.
QString tst_winctrl_files::enabledButtons() const
{
    QString word;
    // The letters follow this order, so "10110" means Add, Clear and Run are on while Remove and
    // Stop are off.
    for (const char *name : {"btn_add", "btn_rem", "btn_clr", "btn_run", "btn_stop"})
        word += button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return word;
}

// Appends entries straight to the model without probing. Tests that need Clear and Run on after it
// set them by hand.
void tst_winctrl_files::appendEntries(int count)
{
    for (int i = 0; i < count; ++i) {
        MediumFile entry;
        // Entry i is named clip<i>.avi, e.g. clip3.avi with the time 00:00:13.00.
        entry.fillName(QStringLiteral("/media/in/clip%1.avi").arg(i));
        entry.fillTime(QStringLiteral("00:00:1%1.00").arg(i));
        entry.setStatus(MediumFile::Ready);
        entry.setTargetFormat(QStringLiteral("mp4"));
        m_ctrl->datasource()->append(entry);
    }
}

void tst_winctrl_files::selectRows(const QList<int> &rows)
{
    QTableView *table = child<QTableView>("tableView");
    // Clearing first makes the given rows the whole selection; an empty list leaves nothing
    // selected.
    table->clearSelection();
    for (const int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Checks that every named control exists with the expected kind, range and read-only state, and
// that the table is bound to the controller's file list.
void tst_winctrl_files::layoutContract()
{
    QMainWindow *window = m_ctrl->window();
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("Zorvi Video Converter"));
    // The title helper returns the bare window title whatever document name it is given.
    QCOMPARE(zul_winctrl::windowTitleForDocumentDisplayName(QStringLiteral("Untitled 2")),
             QStringLiteral("Zorvi Video Converter"));

    // Every outlet by name, of its kind.
    for (const char *name : {"btn_add",
                             "btn_rem",
                             "btn_clr",
                             "btn_run",
                             "btn_stop",
                             "btn_pause",
                             "btn_browse",
                             "btn_open",
                             "btn_acceptSize",
                             "btn_declineSize"})
        QVERIFY2(button(name), name);
    for (const char *name : {"ppbtn_setting", "ppbtn_channel", "ppbtn_fps", "ppbtn_size"})
        QVERIFY2(child<QComboBox>(name), name);
    // These fields only display values, while the custom size field below takes typing.
    for (const char *name : {"txt_save", "txt_abr", "txt_asr", "txt_vbr"}) {
        QVERIFY2(child<QLineEdit>(name), name);
        QVERIFY2(child<QLineEdit>(name)->isReadOnly(), name);
    }
    QVERIFY(child<QLineEdit>("txt_customeSize"));
    QVERIFY(!child<QLineEdit>("txt_customeSize")->isReadOnly());
    QVERIFY(child<QTableView>("tableView"));
    QCOMPARE(m_ctrl->sizeWin()->objectName(), QStringLiteral("sizeWin"));
    // The size dialog stays hidden until a custom size is asked for.
    QVERIFY(!m_ctrl->sizeWin()->isVisible());

    QProgressBar *indicator = child<QProgressBar>("indicator");
    QVERIFY(indicator);
    QCOMPARE(indicator->minimum(), 0);
    QCOMPARE(indicator->maximum(), 100);
    QCOMPARE(indicator->value(), 0);

    // Each slider position names one entry of its table, and only whole positions exist.
    const struct
    {
        const char *name;
        int maximum;
    } sliders[] = {{"sld_abr", 5}, {"sld_asr", 3}, {"sld_vbr", 4}};
    for (const auto &slider : sliders) {
        QSlider *widget = child<QSlider>(slider.name);
        QVERIFY2(widget, slider.name);
        QCOMPARE(widget->minimum(), 0);
        QCOMPARE(widget->maximum(), slider.maximum);
    }

    // The table shows the file list by field names.
    QTableView *table = child<QTableView>("tableView");
    QCOMPARE(table->model(), m_ctrl->datasource());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // Each column's RawValueRole header carries a field identifier, and every one must be a
    // MediumFile field name.
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QString key
                = table->model()
                          ->headerData(column, Qt::Horizontal, FileListModel::RawValueRole)
                          .toString();
        QVERIFY2(MediumFile::fieldNames().contains(key), qPrintable(key));
    }
}

// Each menu lists its database table in the same order, and each slider's range covers exactly the
// indices of its table.
void tst_winctrl_files::menusHoldTheTables()
{
    const ConverterDatabase &db = m_ctrl->database();
    auto items = [this](const char *name) {
        QStringList titles;
        QComboBox *box = child<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            titles.append(box->itemText(i));
        return titles;
    };
    QCOMPARE(items("ppbtn_setting"), db.settingArray());
    QCOMPARE(items("ppbtn_channel"), db.channels());
    QCOMPARE(items("ppbtn_fps"), db.fps());
    QCOMPARE(items("ppbtn_size"), db.size());
    // A slider maximum of n-1 gives positions 0 to n-1, one per entry; sld_abr's maximum of 5
    // therefore means six abr entries.
    QCOMPARE(child<QSlider>("sld_abr")->maximum(), db.abr().size() - 1);
    QCOMPARE(child<QSlider>("sld_asr")->maximum(), db.asr().size() - 1);
    QCOMPARE(child<QSlider>("sld_vbr")->maximum(), db.vbr().size() - 1);
}

void tst_winctrl_files::firstButtonStates()
{
    // With an empty list and no pass running, only Add is on.
    QCOMPARE(enabledButtons(), QStringLiteral("10000"));
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 0);
    QCOMPARE(m_ctrl->beRunning(), 0);
    QVERIFY(button("btn_browse")->isEnabled());
    QVERIFY(button("btn_open")->isEnabled());
}

// An entry added through the controller takes the format chosen beforehand and switches Clear and
// Run on.
void tst_winctrl_files::probedEntryEnablesClearAndRun()
{
    child<QComboBox>("ppbtn_setting")->setCurrentIndex(8); // MP3, chosen before the probe ends
    m_ctrl->addDatasourceItem(QStringLiteral("/media/in/talk.wav"), QStringLiteral("00:03:25.40"));
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 1);
    const MediumFile &entry = m_ctrl->datasource()->at(0);
    QCOMPARE(entry.fullPath(), QStringLiteral("/media/in/talk.wav"));
    QCOMPARE(entry.fileNameWithSuffix(), QStringLiteral("talk.wav"));
    QCOMPARE(entry.status(), QStringLiteral("ready"));
    QCOMPARE(entry.targetFormat(), QStringLiteral("mp3"));
    // "00:03:25.40" becomes 205 whole seconds: 3×60+25, with the fraction dropped.
    QCOMPARE(entry.timeValue(), 205);
}

void tst_winctrl_files::removeRowsOneAndThreeOfFive()
{
    appendEntries(5);
    // appendEntries bypasses the controller, so the states a real add would give are set here.
    button("btn_clr")->setEnabled(true);
    button("btn_run")->setEnabled(true);
    selectRows({1, 3});
    // Selecting any row switches Remove on.
    QVERIFY(button("btn_rem")->isEnabled());

    QTest::mouseClick(button("btn_rem"), Qt::LeftButton);

    QStringList left;
    for (const MediumFile &entry : m_ctrl->datasource()->entries())
        left.append(entry.fileNameWithSuffix());
    // Removing rows 1 and 3 of five keeps clip0, clip2 and clip4 in their order.
    QCOMPARE(left,
             QStringList({QStringLiteral("clip0.avi"),
                          QStringLiteral("clip2.avi"),
                          QStringLiteral("clip4.avi")}));
    QCOMPARE(child<QTableView>("tableView")->model()->rowCount(), 3);
    // Clear and Run keep their state; Remove follows the selection, now gone.
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
}

void tst_winctrl_files::removeEverySelectedRowDisablesClearAndRun()
{
    appendEntries(2);
    button("btn_clr")->setEnabled(true);
    button("btn_run")->setEnabled(true);
    selectRows({0, 1});
    // The Delete key in the list does what Remove does.
    QTest::keyClick(child<QTableView>("tableView"), Qt::Key_Delete);
    // Removing the last entries empties the list, which switches Clear and Run off again.
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 0);
    QCOMPARE(enabledButtons(), QStringLiteral("10000"));
}

void tst_winctrl_files::removeWithoutSelectionOnEmptyList()
{
    // The buttons show the window's actions: set them on there.
    m_ctrl->action(Command::Clear)->setEnabled(true);
    m_ctrl->action(Command::Run)->setEnabled(true);
    // On an empty list remove() switches Clear and Run off even with nothing selected.
    m_ctrl->remove();
    QCOMPARE(enabledButtons(), QStringLiteral("10000"));

    // With entries but no selection nothing goes and nothing changes.
    appendEntries(2);
    m_ctrl->action(Command::Clear)->setEnabled(true);
    m_ctrl->action(Command::Run)->setEnabled(true);
    // With entries present, remove() without a selection removes nothing and leaves every button
    // as it was.
    m_ctrl->remove();
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 2);
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
}

void tst_winctrl_files::clearEmptiesTheList()
{
    appendEntries(3);
    button("btn_clr")->setEnabled(true);
    button("btn_run")->setEnabled(true);
    button("btn_stop")->setEnabled(true); // Clear leaves Add and Stop alone
    // A selected row does not limit Clear: every entry goes.
    selectRows({2});
    QTest::mouseClick(button("btn_clr"), Qt::LeftButton);
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 0);
    QCOMPARE(child<QTableView>("tableView")->model()->rowCount(), 0);
    // Clear and Run go off, while Stop keeps the state given to it.
    QCOMPARE(enabledButtons(), QStringLiteral("10001"));
}

// Remove is expected on only when no pass runs and at least one row is selected.
void tst_winctrl_files::selectionRule_data()
{
    QTest::addColumn<int>("beRunning");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("removeEnabled");
    QTest::newRow("idle, one row") << 0 << QList<int>{2} << true;
    QTest::newRow("idle, two rows") << 0 << QList<int>{0, 3} << true;
    QTest::newRow("idle, none") << 0 << QList<int>{} << false;
    QTest::newRow("converting, one row") << 1 << QList<int>{2} << false;
    QTest::newRow("converting, two rows") << 1 << QList<int>{0, 3} << false;
}

void tst_winctrl_files::selectionRule()
{
    QFETCH(int, beRunning);
    QFETCH(QList<int>, rows);
    QFETCH(bool, removeEnabled);

    appendEntries(4);
    // Baseline: idle with a selected row, Remove is on.
    selectRows({1});
    QVERIFY(button("btn_rem")->isEnabled());
    // A pass switches Remove off; while it runs, selecting leaves it off.
    if (beRunning) {
        // The hanging transcoder keeps the pass running, so beRunning stays 1 for the rest of the
        // test.
        m_ctrl->setExecPath(TestSupport::hangingTranscoder());
        m_ctrl->run();
        QCOMPARE(m_ctrl->beRunning(), 1);
    }
    selectRows(rows);
    QCOMPARE(button("btn_rem")->isEnabled(), removeEnabled);
    // Delete removes only what Remove may.
    QTest::keyClick(child<QTableView>("tableView"), Qt::Key_Delete);
    // Idle with rows {0, 3} selected leaves 4-2=2 entries; during a pass Delete removes nothing
    // and 4 stay.
    QCOMPARE(m_ctrl->numberOfRowsInTableView(),
             removeEnabled ? 4 - static_cast<int>(rows.size()) : 4);
    // Refills the list to four entries before the mouse check.
    appendEntries(4 - m_ctrl->numberOfRowsInTableView());

    // Clicking a row with the mouse goes the same way.
    QTableView *table = child<QTableView>("tableView");
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    // A real click on row 0's cell goes through the view's own mouse handling, not the selection
    // model.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(button("btn_rem")->isEnabled(), beRunning == 0);
}

// Reads fields by identifier and row through the controller and through the view, and checks both
// follow a status change.
void tst_winctrl_files::tableShowsFieldsByIdentifier()
{
    m_ctrl->addDatasourceItem(QStringLiteral("/media/in/my.clip.avi"),
                              QStringLiteral("00:03:25.40"));
    QCOMPARE(m_ctrl->objectValueForTableColumn(QStringLiteral("status"), 0).toString(),
             QStringLiteral("ready"));
    QCOMPARE(m_ctrl->objectValueForTableColumn(QStringLiteral("timeValue"), 0).toInt(), 205);
    // purePath is the folder with its trailing slash; the extra dot in "my.clip" does not change
    // it.
    QCOMPARE(m_ctrl->objectValueForTableColumn(QStringLiteral("purePath"), 0).toString(),
             QStringLiteral("/media/in/"));
    // A row past the last entry gives an invalid value rather than a default.
    QVERIFY(!m_ctrl->objectValueForTableColumn(QStringLiteral("status"), 1).isValid());

    // What the view shows comes from the same fields.
    const QAbstractItemModel *model = child<QTableView>("tableView")->model();
    // columnOf maps a field identifier to the column the view shows it in.
    const int statusColumn = FileListModel::columnOf(QStringLiteral("status"));
    QCOMPARE(model->index(0, statusColumn).data().toString(), QStringLiteral("ready"));
    m_ctrl->datasource()->setStatus(0, MediumFile::Stopped);
    // Setting Stopped on the model changes the view's text at once, to the text compared here.
    QCOMPARE(model->index(0, statusColumn).data().toString(), QStringLiteral("stoped"));
}

void tst_winctrl_files::destroyingTheControllerClosesItsWindow()
{
    // QPointer turns null once its object is deleted, so both checks prove the controller
    // destroyed window and dialog.
    QPointer<QMainWindow> window = m_ctrl->window();
    QPointer<QDialog> sizeWin = m_ctrl->sizeWin();
    m_ctrl.reset();
    QVERIFY(window.isNull());
    QVERIFY(sizeWin.isNull());
}

// Lays the window out at its default size; with ZORVI_SCREENSHOT set, saves a picture of it.
void tst_winctrl_files::layoutAtDefaultSize()
{
    appendEntries(3);
    m_ctrl->datasource()->setStatus(1, MediumFile::Unsupported);
    QMainWindow *window = m_ctrl->window();
    // Let the view fit its columns to what they now hold.
    QCoreApplication::processEvents();
    const QSize size = window->size();
    // The default size is at least the minimum the layout asks for in both directions.
    QVERIFY(size.width() >= window->minimumSizeHint().width());
    QVERIFY(size.height() >= window->minimumSizeHint().height());

    // Every control is on screen, inside the window, and none covers another.
    QList<QWidget *> controls;
    // Each control is checked against every one checked before it, so each pair is compared once.
    for (const char *name :
         {"tableView",     "btn_add",   "btn_rem",       "btn_clr",  "btn_run",    "btn_stop",
          "btn_pause",     "indicator", "ppbtn_setting", "txt_save", "btn_browse", "btn_open",
          "ppbtn_channel", "sld_abr",   "txt_abr",       "sld_asr",  "txt_asr",    "sld_vbr",
          "txt_vbr",       "ppbtn_fps", "ppbtn_size"}) {
        QWidget *widget = child<QWidget>(name);
        QVERIFY2(widget && widget->isVisible(), name);
        // Mapping each top-left corner into the window puts controls from different layouts into
        // the same coordinates.
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        QVERIFY2(window->rect().contains(inWindow), name);
        for (QWidget *other : std::as_const(controls)) {
            const QRect otherRect(other->mapTo(window, QPoint(0, 0)), other->size());
            QVERIFY2(!inWindow.intersects(otherRect),
                     qPrintable(QString::fromLatin1(name) + QStringLiteral(" covers ")
                                + other->objectName()));
        }
        controls.append(widget);
    }
    // The list gets the room the settings leave.
    QVERIFY(child<QTableView>("tableView")->height() > window->height() / 3);
    // The format titles are not cut off.
    QComboBox *formats = child<QComboBox>("ppbtn_setting");
    // Integer arithmetic: a size hint of 200 pixels needs at least 180.
    QVERIFY(formats->width() >= formats->sizeHint().width() * 9 / 10);

    const QString shot = qEnvironmentVariable("ZORVI_SCREENSHOT");
    if (!shot.isEmpty()) {
        QVERIFY(window->grab().save(shot));
        // adjustSize gives the hidden dialog its preferred size before it is grabbed into the
        // second picture.
        m_ctrl->sizeWin()->adjustSize();
        QVERIFY(m_ctrl->sizeWin()->grab().save(shot + QStringLiteral(".size.png")));
    }
}

QTEST_MAIN(tst_winctrl_files)
#include "tst_winctrl_files.moc"
