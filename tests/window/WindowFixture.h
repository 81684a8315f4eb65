#pragma once

#include "ChildProcesses.h"
#include "TestSupport.h"

#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStringList>
#include <QTest>

#include <memory>

// The converter window as a window test opens it: a home folder of its own with an empty
// "in" folder for inputs, the alerts answered by Dialogs (scripted, or real modal boxes), and
// the checks every such test ends with: no window left open, no transcoder left running.
//
// open() belongs in the test's init(), close() in its cleanup().
template<class Dialogs>
class WindowFixture
{
public:
    // transcoder: the program the window runs; empty leaves the window's own lookup.
    void open(const QString &transcoder = QString())
    {
        home = std::make_unique<IsolatedHome>();
        QVERIFY(QDir(home->home()).mkdir(QStringLiteral("in")));
        dialogs = std::make_unique<Dialogs>();
        ctrl = std::make_unique<zul_winctrl>();
        if (!transcoder.isEmpty())
            ctrl->setExecPath(transcoder);
        ctrl->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(ctrl->window()));
    }

    // The window and its alerts go; the home folder stays for the test to look into.
    void closeWindow()
    {
        ctrl.reset();
        dialogs.reset();
    }

    void close()
    {
        closeWindow();
        home.reset();
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
        // A process the window let go may take the reaper's grace period to end.
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
    }

    QString inputPath(const QString &name) const
    {
        return home->home() + QStringLiteral("/in/") + name;
    }

    // An input in the "in" folder with the stand-in's scripts (TestSupport::scriptedInput).
    QString
    scriptedInput(const QString &name, const QStringList &probe, const QStringList &convert) const
    {
        return TestSupport::scriptedInput(inputPath(name), probe, convert);
    }

    // The status word of every entry, in list order.
    QStringList statuses() const
    {
        QStringList words;
        for (const MediumFile &entry : ctrl->datasource()->entries())
            words.append(entry.status());
        return words;
    }

    void waitForPassEnd(int timeoutMs = 30000) const
    {
        QTRY_VERIFY_WITH_TIMEOUT(!ctrl->beRunning(), timeoutMs);
        QVERIFY(!ctrl->conversionQueue()->isRunning());
    }

    std::unique_ptr<IsolatedHome> home;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<zul_winctrl> ctrl;
};
