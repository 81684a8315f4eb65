#pragma once

#include "ConversionJob.h"
#include "EntryConversion.h"
#include "EntryVerdict.h"
#include "MediumFile.h"
#include "OutputClaims.h"
#include "PathRules.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// A pass over a list of entries: each is converted by one EntryConversion, at most N at once,
// started in the list's order; one set of claimed output names across the runs, so two never
// pick the same name. The window runs it one entry at a time over its file list (through
// ConversionQueue), zorvi-convert several at once over its files.
//
// Entries end in the order their runs end, one after another: an entry whose verdict needs
// the user (an alert) holds everything behind it, and starts nothing more, until the alert
// is acknowledged. Nothing here waits: the alert is a request, and the pass goes on from
// acknowledge().
class ConversionPass : public QObject
{
    Q_OBJECT

public:
    // The entry at index, asked for when its turn comes (a long list costs only its paths).
    using EntrySource = std::function<MediumFile(int index)>;
    // Builds an entry's conversion at the moment its turn begins, choosing the output name
    // with `taken`.
    using ArgumentProvider = std::function<ConversionJob(const MediumFile &entry,
                                                         const PathRules::PathTaken &taken)>;

    // Bytes free in a folder; QStorageInfo's answer unless a test gives its own.
    using FreeSpace = std::function<qint64(const QString &folder)>;

    enum class Alerts {
        None,        // nobody to tell: every verdict goes out as it is
        EachFailure, // each failure is an alert that holds the pass until acknowledged
        OneSummary,  // failures are listed in one alert when the pass ends
    };

    explicit ConversionPass(QObject *parent = nullptr);
    // Runs still going are let go without waiting (the reaper ends them and removes what they
    // wrote); nothing is reported into an owner that is going away.
    ~ConversionPass() override;

    void setTranscoder(const QString &program) { m_program = program; }
    QString transcoder() const { return m_program; }
    void setArgumentProvider(ArgumentProvider provider) { m_provider = std::move(provider); }
    // How many entries convert at once; 0 or less means one per core.
    void setConcurrency(int count);
    int concurrency() const { return m_concurrency; }
    void setAlerts(Alerts alerts) { m_alerts = alerts; }
    // On: before an entry starts, an output folder with less free space than the entry is
    // expected to need pauses the pass (lowSpace), and resume() goes on with that entry.
    void setSpaceCheck(bool on) { m_spaceCheck = on; }
    void setFreeSpace(FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }
    // What an entry of this many seconds is expected to need: its bit rates over its
    // duration, plus a tenth, at least 100 MB.
    static qint64 expectedSize(const ConversionJob &job, double seconds);
    Alerts alerts() const { return m_alerts; }

    // Starts a pass over count entries; does nothing during a pass or for none.
    void start(int count, EntrySource source);
    // Asks every running conversion to end and starts nothing more; each still ends with its
    // verdict, and then the pass ends. Between two entries (an alert open) nothing runs, and
    // there is nothing to stop. Never blocks.
    void stop();
    // Freezes every running conversion and starts nothing more until resume(); a stop while
    // paused continues the runs first, then stops them.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // While held, an entry whose turn comes waits before its argument list is built.
    void hold();
    void release();
    bool isHeld() const { return m_held; }
    // The user has dismissed the alert last requested: the pass goes on.
    void acknowledge();

    bool isRunning() const { return m_active; }
    bool stopRequested() const { return m_stopRequested; }
    bool awaitsUser() const { return m_awaiting != Awaiting::Nothing; }
    int count() const { return m_count; }
    int runningCount() const { return static_cast<int>(m_runs.size()); }
    // The first entry not started yet; entries from here on were never begun.
    int nextIndex() const { return m_next; }
    OutputClaims &claims() { return m_claims; }
    const OutputClaims &claims() const { return m_claims; }

signals:
    // The entry's run is made and about to start.
    void entryStarted(int index);
    // Media seconds converted into the entry so far.
    void progressChanged(int index, double seconds);
    // An entry that came without a duration learned it from its run.
    void durationLearned(int index, double seconds);
    // The user must be told; the pass goes on at acknowledge().
    void alertRequested(const QString &title, const QString &message);
    void entryEnded(int index, const EntryConversion::Result &result, const EntryVerdict &verdict);
    void passEnded();
    void pausedChanged(bool paused);
    // The pass paused itself before an entry: its output folder has available bytes, and the
    // entry is expected to need needed.
    void lowSpace(const QString &folder, qint64 needed, qint64 available);

private:
    struct Run
    {
        QPointer<EntryConversion> conversion;
        QString path;
        bool trashSource = false;
    };
    struct Ended
    {
        int index = 0;
        QString path;
        EntryConversion::Result result;
        EntryVerdict verdict;
    };
    enum class Awaiting { Nothing, Entry, Summary };

    void fill();
    void startEntry(int index);
    bool lacksSpace(int index, const MediumFile &entry, const ConversionJob &job);
    void runEnded(int index, const EntryConversion::Result &result);
    // An entry its job decided before any run: ends at the next turn of the event loop.
    void endWithoutRun(int index, const QString &path, const ConversionJob &job);
    void deliver();
    void finishEntry(const Ended &ended);
    void endPassIfDone();
    void finishPass();
    QString failureSummary() const;

    QString m_program;
    ArgumentProvider m_provider;
    EntrySource m_source;
    int m_concurrency = 1;
    Alerts m_alerts = Alerts::None;
    OutputClaims m_claims;
    QMap<int, Run> m_runs;
    QList<Ended> m_ended;           // ended and not yet handed on, in the order they ended
    std::optional<Ended> m_alerted; // the entry whose alert is open
    Awaiting m_awaiting = Awaiting::Nothing;
    QStringList m_failures; // this pass's, for the summary alert
    int m_count = 0;
    int m_next = 0;
    bool m_active = false;
    bool m_stopRequested = false;
    bool m_noMoreStarts = false; // the transcoder cannot run
    bool m_held = false;
    bool m_paused = false;
    bool m_spaceCheck = false;
    int m_spaceChecked = -1; // the entry the user chose to go on with despite the space
    FreeSpace m_freeSpace;
    bool m_filling = false;
};
