#pragma once

#include "EntryConversion.h"
#include "OutputClaims.h"
#include "PathRules.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class FileListModel;
class MediumFile;

// The conversion pass: converts every entry of the file list, first to last, one transcoder
// process at a time. For each entry it asks for the conversion at the moment the entry's
// turn begins (the settings of that moment); the entry's run itself (temporary name, verdict,
// output placed or removed) is an EntryConversion. It opens no dialog: alerts, progress and
// the pass's end reach the window through signals, never from inside a process's signal, so
// a receiver may show a modal alert; the pass waits for it.
class ConversionQueue : public QObject
{
    Q_OBJECT

public:
    // Builds the conversion of an entry.
    using ArgumentProvider = std::function<ConversionJob(const MediumFile &entry)>;

    explicit ConversionQueue(FileListModel *model, QObject *parent = nullptr);
    ~ConversionQueue() override;

    void setTranscoder(const QString &program);
    QString transcoder() const { return m_program; }
    void setArgumentProvider(ArgumentProvider provider);

    // Starts the pass at the first entry; does nothing on an empty list or during a pass.
    void run();
    // Asks the running process to end; its end then ends the pass. Never blocks.
    void stop();

    // While held, an entry whose turn comes waits before its argument list is built (the
    // window holds the pass while a dialog that changes the settings is open).
    void hold();
    void release();
    bool isHeld() const { return m_held; }

    // Off: every failure is an alert that holds the pass until dismissed (the default). On:
    // a failed entry gets its status and reason quietly, the pass goes on, and the failures
    // are listed in one alert when the pass ends.
    void setKeepGoing(bool keepGoing) { m_keepGoing = keepGoing; }
    bool keepsGoing() const { return m_keepGoing; }

    bool isRunning() const { return m_running; } // a pass is under way
    bool stopRequested() const { return m_stopRequested; }
    int currentRow() const { return m_currentRow; } // the entry being converted
    int entryCount() const { return m_entryCount; } // the entries of this pass

    // True when an output path may not be used: a file (or this program's temporary file for
    // it) is there, or a run of this queue already claimed it. For PathRules::uniquePath.
    bool isOutputTaken(const QString &path) const { return m_claims.isTaken(path); }
    PathRules::PathTaken outputTakenPredicate() const { return m_claims.predicate(); }
    static QString partialPathFor(const QString &outputPath)
    {
        return OutputClaims::partialPathFor(outputPath);
    }

signals:
    void entryStarted(int row);
    void progressChanged(double percent); // 0 to 100; back to 0 after every entry
    // Comes before the entry's status is set; the next entry starts after it returns.
    void alert(const QString &title, const QString &message);
    void entryEnded(int row, const QString &status);
    void passEnded();

private:
    void startEntry(int row);
    void entryDone(const EntryConversion::Result &result);
    QString alertFor(const EntryConversion::Result &result) const;
    QString failureSummary() const;
    void endPass();

    QPointer<FileListModel> m_model;
    QString m_program;
    ArgumentProvider m_provider;
    OutputClaims m_claims;
    QPointer<EntryConversion> m_current;
    int m_currentRow = 0;
    int m_entryCount = 0;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_held = false;
    bool m_entryDue = false; // the next entry's turn came while held
    bool m_keepGoing = false;
    QStringList m_failures; // this pass's, while keeping going
    // Bumped by every run() and pass end: a handler that let a receiver run (a modal alert)
    // checks it to learn whether its pass is still the one under way.
    quint64 m_generation = 0;
};
