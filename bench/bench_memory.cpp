// Memory: resident memory added by many entries in the real window's file list, and its
// growth across many conversions with the stand-in transcoder.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "BenchWindow.h"
#include "MyDocument.h"
#include "TestSupport.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void runWindowPass(zul_winctrl *controller)
{
    controller->run();
    while (controller->conversionQueue()->isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int entries = Bench::option(app.arguments(), QStringLiteral("--entries"), 10000);
    const int conversions = Bench::option(app.arguments(), QStringLiteral("--conversions"), 1000);
    QTemporaryDir home;
    isolateHome(home);
    QDir(home.path()).mkpath(QStringLiteral("in"));

    ScriptedDialogs dialogs;

    // 1. The file list: one window before and after adding the entries.
    long listKb = 0;
    {
        MyDocument document;
        document.makeWindowControllers();
        zul_winctrl *controller = document.mainwinctrl();
        controller->setDialogs(&dialogs);
        controller->window()->show();
        settle();
        const long before = Bench::residentKb();
        for (int i = 0; i < entries; ++i) {
            controller->addDatasourceItem(
                    QStringLiteral("/media/library/season %1/episode with a longer name %2.avi")
                            .arg(i / 100)
                            .arg(i),
                    QStringLiteral("00:42:%1.00").arg(i % 60, 2, 10, QLatin1Char('0')));
        }
        settle();
        listKb = Bench::residentKb() - before;
    }

    // 2. Conversions: one window converting a short list again and again.
    MyDocument document;
    document.makeWindowControllers();
    zul_winctrl *controller = document.mainwinctrl();
    controller->setDialogs(&dialogs);
    controller->setExecPath(TestSupport::fakeTranscoder());
    controller->window()->show();
    const int perPass = 50;
    for (int i = 0; i < perPass; ++i) {
        const QString input = home.path() + QStringLiteral("/in/entry%1.wav").arg(i);
        QFile(input).open(QIODevice::WriteOnly);
        QFile script(input + QStringLiteral(".convert"));
        script.open(QIODevice::WriteOnly);
        script.write("write size=   1kB time=00:00:01.00 bitrate= 1.0kbits/s speed=1x    "
                     "\\n\noutput 16\nexit 0\n");
        controller->addDatasourceItem(input, QStringLiteral("00:00:01.00"));
    }
    const int passes = qMax(2, conversions / perPass);
    // The first passes warm up caches and allocator pools; growth is measured after them.
    runWindowPass(controller);
    runWindowPass(controller);
    settle();
    const long warm = Bench::residentKb();
    for (int i = 2; i < passes; ++i) {
        runWindowPass(controller);
        // The outputs pile up otherwise; the bench is about the program, not the folder.
        QDir out(home.path() + QStringLiteral("/MyVideo"));
        for (const QString &name : out.entryList(QDir::Files))
            out.remove(name);
    }
    settle();
    const long after = Bench::residentKb();

    std::printf("memory\n");
    std::printf("  %d entries in the file list  %8.1f MB (goal: under 50 MB)\n",
                entries,
                listKb / 1024.0);
    std::printf("  growth over %d conversions    %8.1f MB (%ld kB; goal: no growth)\n",
                (passes - 2) * perPass,
                (after - warm) / 1024.0,
                after - warm);
    return 0;
}
