// zul_winctrl: adding files (the probe pass), converting the list (the conversion pass) and
// the argument list each conversion is started with.

#include "zul_winctrl.h"

#include "ArgumentList.h"
#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "OutputFolder.h"
#include "Preferences.h"
#include "ProbeQueue.h"
#include "Settings.h"
#include "ui_MyDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>

void zul_winctrl::connectPasses()
{
    // A pass waits for the user without waiting inside its own signal: its alert is shown
    // from the event loop, and the pass goes on once the alert is dismissed.
    const auto answerLater = [this](auto *pass) {
        return [this, pass = QPointer(pass)](const QString &title, const QString &message) {
            QMetaObject::invokeMethod(
                    this,
                    [this, pass, title, message] {
                        alert(title, message);
                        if (pass)
                            pass->acknowledge();
                    },
                    Qt::QueuedConnection);
        };
    };
    connect(m_probe.get(), &ProbeQueue::durationFound, this, &zul_winctrl::addDatasourceItem);
    connect(m_probe.get(), &ProbeQueue::alertRequested, this, answerLater(m_probe.get()));
    connect(m_conversion.get(),
            &ConversionQueue::alertRequested,
            this,
            answerLater(m_conversion.get()));
    connect(m_conversion.get(), &ConversionQueue::progressChanged, this, [this](double percent) {
        m_ui->indicator->setValue(qRound(qBound(0.0, percent, 100.0)));
    });
    connect(m_conversion.get(), &ConversionQueue::passEnded, this, &zul_winctrl::passEnded);
    connect(m_conversion.get(),
            &ConversionQueue::pausedChanged,
            this,
            &zul_winctrl::updateCommands);
    // The pass has paused itself; the user frees space and resumes, or stops.
    connect(m_conversion.get(),
            &ConversionQueue::lowSpace,
            this,
            [this](const QString &folder, qint64 needed, qint64 available) {
                const QLocale locale;
                const QString message
                        = tr("The folder %1 has %2 free; the next file needs about %3. "
                             "The conversion is paused: free some space, then press Resume.")
                                  .arg(QDir::toNativeSeparators(folder),
                                       locale.formattedDataSize(available),
                                       locale.formattedDataSize(needed));
                QMetaObject::invokeMethod(
                        this,
                        [this, message] { alert(tr("Not Enough Space"), message); },
                        Qt::QueuedConnection);
            });
}

void zul_winctrl::setExecPath(const QString &path)
{
    m_execPath = path;
    m_probe->setTranscoder(path);
    m_conversion->setTranscoder(path);
}

void zul_winctrl::add()
{
    // The list stays fixed while it is being converted (Add is off then).
    if (m_conversion->isRunning())
        return;
    Preferences &store = m_database->store();
    const QStringList paths
            = dialogs().chooseFiles(m_window.get(), store.value(Settings::AddFolder));
    if (!paths.isEmpty())
        store.setValue(Settings::AddFolder, QFileInfo(paths.first()).absolutePath());
    sayIfPreferencesUnsaved();
    addFiles(paths);
}

void zul_winctrl::addFiles(const QStringList &paths, const QHash<QString, QString> &roots)
{
    if (m_conversion->isRunning() || paths.isEmpty())
        return;
    m_roots.insert(roots);
    // Files added while a probe pass runs join it, after the ones still waiting.
    m_probe->add(paths);
}

void zul_winctrl::addDatasourceItem(const QString &path, const QString &duration)
{
    MediumFile entry;
    entry.fillTime(duration);
    entry.fillName(path);
    entry.setRoot(m_roots.take(path));
    entry.setStatus(MediumFile::Ready);
    entry.setTargetFormat(ArgumentList::suffixOf(m_ui->ppbtn_setting->currentText()));
    // The list's new row brings Clear and Run on.
    m_datasource->append(entry);
}

void zul_winctrl::run()
{
    if (m_conversion->isRunning() || m_datasource->isEmpty())
        return;
    // A folder that cannot take the outputs would fail every entry as if its file were at
    // fault: say what is wrong with the folder once, and start nothing.
    const QString folderProblem = OutputFolder::prepare(m_ui->txt_save->text());
    if (!folderProblem.isEmpty()) {
        alert(QStringLiteral("Note!"), folderProblem);
        return;
    }
    if (!confirmRefusedSettings())
        return;
    // The conversion takes over from a probe pass still under way; the files it has not
    // probed yet wait, and are probed once the conversion pass has ended.
    m_probe->suspend();
    m_conversion->setFilesAtOnce(m_database->store().value(Settings::FilesAtOnce));
    m_stoppedByUser = false;
    m_conversion->run();
    updateCommands();
}

void zul_winctrl::stop()
{
    if (!m_conversion->isRunning())
        return;
    // Returns at once; the end of the process ends the pass.
    m_stoppedByUser = true;
    m_conversion->stop();
    // Pause goes once a stop is asked for.
    updateCommands();
}

void zul_winctrl::pause()
{
    if (!m_conversion->isRunning())
        return;
    if (m_conversion->isPaused())
        m_conversion->resume();
    else
        m_conversion->pause();
}

int zul_winctrl::beRunning() const
{
    return m_conversion->isRunning() ? 1 : 0;
}

int zul_winctrl::forceStop() const
{
    return m_conversion->stopRequested() ? 1 : 0;
}

void zul_winctrl::passEnded()
{
    m_ui->indicator->setValue(0);
    updateCommands();
    // Files chosen before Run and not probed yet come in now.
    m_probe->resume();
    // A batch the user stopped is not done; the countdown is a dialog, so it waits for the
    // event loop.
    if (!m_stoppedByUser)
        QMetaObject::invokeMethod(this, &zul_winctrl::actWhenDone, Qt::QueuedConnection);
}

ControlValues zul_winctrl::controlValues() const
{
    ControlValues values;
    values.formatTitle = m_ui->ppbtn_setting->currentText();
    values.outputFolder = m_ui->txt_save->text();
    values.audioBitRate = m_ui->txt_abr->text();
    values.sampleRate = m_ui->txt_asr->text();
    values.videoBitRate = m_ui->txt_vbr->text();
    values.channelTitle = m_ui->ppbtn_channel->currentText();
    values.frameRate = m_ui->ppbtn_fps->currentText();
    values.frameSize = m_ui->ppbtn_size->currentText();
    const Preferences &store = m_database->store();
    values.namePattern = store.value(Settings::NamePattern);
    values.keepFolders = store.value(Settings::KeepFolders);
    values.besideSource = store.value(Settings::OutputBesideSource);
    values.skipConverted = store.value(Settings::SkipConverted)
                           && !ArgumentList::skipProblem(values.namePattern);
    values.trashSources = store.value(Settings::TrashSources);
    return values;
}

ConversionJob zul_winctrl::organizeJob(const MediumFile &entry)
{
    const ConversionJob job = ArgumentList::organizeJob(entry,
                                                        controlValues(),
                                                        *m_database,
                                                        QDateTime::currentDateTime(),
                                                        m_conversion->outputTakenPredicate());
    sayIfPreferencesUnsaved();
    return job;
}

QStringList zul_winctrl::organizeArguments(const MediumFile &entry)
{
    return ArgumentList::specifiedArguments(organizeJob(entry));
}

QString zul_winctrl::getSuffix(const QString &title)
{
    return ArgumentList::getSuffix(title);
}

QString zul_winctrl::getTrueChannelInfo(const QString &channelTitle)
{
    return ArgumentList::getTrueChannelInfo(channelTitle);
}

QString zul_winctrl::FormatDateTime()
{
    return ArgumentList::FormatDateTime();
}
