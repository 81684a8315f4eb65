#pragma once

#include "EntryConversion.h"
#include "MediumFile.h"
#include "OutputClaims.h"
#include "PathRules.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// Converts entries N at a time. Each entry is one EntryConversion, so every rule of a single
// conversion (temporary name, verdict, rename, cleanup) is the one the conversion pass uses;
// what the pool adds is the order (first queued, first started), the limit, and one set of
// claimed output names across its runs, so two runs never pick the same name.
class ConversionPool : public QObject
{
    Q_OBJECT

public:
    // Builds an entry's conversion at the moment its turn begins, choosing the output name
    // with `taken`.
    using ArgumentProvider = std::function<ConversionJob(const MediumFile &entry,
                                                         const PathRules::PathTaken &taken)>;

    explicit ConversionPool(QObject *parent = nullptr);
    ~ConversionPool() override;

    void setTranscoder(const QString &program) { m_program = program; }
    void setArgumentProvider(ArgumentProvider provider) { m_provider = std::move(provider); }
    // How many entries convert at once; 0 or less means one per core.
    void setConcurrency(int count);
    int concurrency() const { return m_concurrency; }

    // Queues an entry and starts it when a place is free. Returns the entry's ticket, which
    // the signals below carry.
    int add(const MediumFile &entry);
    // Asks every running conversion to end and drops the queued ones (each still gets its
    // entryEnded, as stopped and not started). Never blocks.
    void stop();

    int runningCount() const { return static_cast<int>(m_running.size()); }
    int queuedCount() const { return static_cast<int>(m_queue.size()); }
    bool isIdle() const { return m_running.isEmpty() && m_queue.isEmpty(); }
    OutputClaims &claims() { return m_claims; }

signals:
    void entryStarted(int ticket, const MediumFile &entry);
    void progressChanged(int ticket, double percent);
    // An entry queued without a duration learned it from its run.
    void durationLearned(int ticket, double seconds);
    void entryEnded(int ticket, const EntryConversion::Result &result);
    // Nothing is queued or running any more.
    void idle();

private:
    struct Queued
    {
        int ticket = 0;
        MediumFile entry;
    };

    void fill();
    void startEntry(const Queued &queued);
    void conversionEnded(int ticket, const EntryConversion::Result &result);

    QString m_program;
    ArgumentProvider m_provider;
    int m_concurrency = 1;
    int m_nextTicket = 0;
    bool m_filling = false;
    QList<Queued> m_queue;
    QHash<int, QPointer<EntryConversion>> m_running;
    OutputClaims m_claims;
};
