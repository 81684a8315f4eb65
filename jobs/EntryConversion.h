#pragma once

// PROVISIONAL: stand-in for the per-entry class being extracted from the conversion queue on
// main; replaced by that one at the merge.

#include "MediumFile.h"
#include "PathRules.h"
#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

// Names claimed by the runs of one window or one batch, so two runs never pick the same name.
class OutputClaims
{
public:
    bool isTaken(const QString &path) const;
    PathRules::PathTaken predicate() const;
    void claim(const QString &path);

private:
    QSet<QString> m_claimed;
};

class EntryConversion : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        QString status;
        bool started = false;
        bool hadProgress = false;
        QString outputPath;
        QString errorString;
        QString reason;
    };

    EntryConversion(const QString &program,
                    const QStringList &storedArguments,
                    const MediumFile &entry,
                    OutputClaims &claims,
                    QObject *parent = nullptr);
    ~EntryConversion() override;

    void start();
    void stop();
    bool isRunning() const;

signals:
    void progressChanged(double percent);
    void ended(const EntryConversion::Result &result);

private:
    void runEnded(const TranscoderRun::Outcome &outcome);

    QString m_program;
    QStringList m_arguments;
    MediumFile m_entry;
    OutputClaims &m_claims;
    QString m_outputPath;
    QString m_partialPath;
    QPointer<TranscoderRun> m_run;
    bool m_hadProgress = false;
    bool m_stopRequested = false;
};
