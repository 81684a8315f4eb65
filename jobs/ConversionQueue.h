#pragma once

#include "ConversionPass.h"
#include "OutputClaims.h"
#include "PathRules.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class FileListModel;
class MediumFile;

// The window's conversion pass: a ConversionPass over the rows of the file list, first to last,
// one transcoder process at a time unless set to convert several at once. It asks for each entry's
// conversion at the moment the entry's turn begins (the settings of that moment) and keeps the
// list's rows up to date (converting, then the entry's status and outcome), and the bar's
// percentage. It opens no dialog: an alert is a request the window answers with acknowledge() once
// it is dismissed; until then the pass waits.
class ConversionQueue : public QObject
{
    Q_OBJECT

public:
    // Builds the conversion of an entry.
    using ArgumentProvider = std::function<ConversionJob(const MediumFile &entry)>;

    explicit ConversionQueue(FileListModel *model, QObject *parent = nullptr);
    ~ConversionQueue() override;

    void setTranscoder(const QString &program) { m_pass.setTranscoder(program); }
    QString transcoder() const { return m_pass.transcoder(); }
    void setArgumentProvider(ArgumentProvider provider);

    // How many entries convert at once from the next pass on: 1 (the default) one after
    // another, 0 one per core.
    void setFilesAtOnce(int count) { m_pass.setConcurrency(count); }
    int filesAtOnce() const { return m_pass.concurrency(); }

    // Starts the pass at the first entry; does nothing on an empty list or during a pass.
    void run();
    // Asks the running process to end; its end then ends the pass. Never blocks.
    void stop() { m_pass.stop(); }
    // Freezes the running transcoder (its row reads "paused") and lets it go on.
    void pause() { m_pass.pause(); }
    void resume() { m_pass.resume(); }
    bool isPaused() const { return m_pass.isPaused(); }
    // Where the free space of an output folder is read (a test gives its own).
    void setFreeSpace(ConversionPass::FreeSpace freeSpace)
    {
        m_pass.setFreeSpace(std::move(freeSpace));
    }

    // While held, an entry whose turn comes waits before its argument list is built (the
    // window holds the pass while a dialog that changes the settings is open).
    void hold() { m_pass.hold(); }
    void release() { m_pass.release(); }
    bool isHeld() const { return m_pass.isHeld(); }

    // The alert last requested was dismissed: the pass goes on.
    void acknowledge() { m_pass.acknowledge(); }

    // Off: every failure is an alert that holds the pass until dismissed (the default). On:
    // a failed entry gets its status and reason quietly, the pass goes on, and the failures
    // are listed in one alert when the pass ends.
    void setKeepGoing(bool keepGoing);
    bool keepsGoing() const { return m_pass.alerts() == ConversionPass::Alerts::OneSummary; }

    bool isRunning() const { return m_pass.isRunning(); } // a pass is under way
    bool stopRequested() const { return m_pass.stopRequested(); }
    int currentRow() const { return m_currentRow; } // the entry started last
    // How far the entry at row has got, 0 to 100, while it converts; nothing otherwise.
    std::optional<double> rowProgress(int row) const;
    int entryCount() const { return m_pass.count(); } // the entries of this pass
    // The pass itself, for whoever follows it in seconds (the batch line).
    const ConversionPass &pass() const { return m_pass; }

    // True when an output path may not be used: a file (or this program's temporary file for
    // it) is there, or a run of this queue already claimed it. For PathRules::uniquePath.
    bool isOutputTaken(const QString &path) const { return m_pass.claims().isTaken(path); }
    PathRules::PathTaken outputTakenPredicate() const { return m_pass.claims().predicate(); }
    static QString partialPathFor(const QString &outputPath)
    {
        return OutputClaims::partialPathFor(outputPath);
    }

signals:
    void entryStarted(int row);
    // The bar: 0 to 100. One at a time, the entry's own, back to 0 after every entry;
    // several at once, the whole pass by duration.
    void progressChanged(double percent);
    // The entry at row has a new rowProgress().
    void rowProgressChanged(int row);
    // Comes before the entry's status is set; the next entry starts after acknowledge().
    void alertRequested(const QString &title, const QString &message);
    void entryEnded(int row, MediumFile::State status);
    void passEnded();
    void pausedChanged(bool paused);
    // The pass paused before an entry whose output folder is short of space.
    void lowSpace(const QString &folder, qint64 needed, qint64 available);

private:
    void entryDone(int row, const EntryConversion::Result &result);
    double passPercent() const;

    QPointer<FileListModel> m_model;
    ConversionPass m_pass;
    int m_currentRow = 0;
    QMap<int, double> m_rowPercent; // the entries converting now
    QMap<int, double> m_rowSeconds; // media seconds converted, every entry of the pass
    QList<double> m_durations;      // of the pass's entries, taken when it starts
};
