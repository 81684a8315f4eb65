#pragma once

#include "PathRules.h"
#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class FileListModel;
class MediumFile;

// The conversion pass: converts every entry of the file list, first to last, one transcoder
// process at a time. For each entry it asks for the argument list at the moment the entry's
// turn begins (the settings of that moment), writes to a temporary name beside the output
// and gives the output its name only when the run succeeded. It opens no dialog: alerts,
// progress and the pass's end reach the window through signals.
class ConversionQueue : public QObject
{
    Q_OBJECT

public:
    // Builds the argument list of an entry in the stored form ("-i", path, ..., "-y", output).
    using ArgumentProvider = std::function<QStringList(const MediumFile &entry)>;

    explicit ConversionQueue(FileListModel *model, QObject *parent = nullptr);
    ~ConversionQueue() override;

    void setTranscoder(const QString &program);
    QString transcoder() const { return m_program; }
    void setArgumentProvider(ArgumentProvider provider);

    // Starts the pass at the first entry; does nothing on an empty list or during a pass.
    void run();
    // Asks the running process to end; its end then ends the pass. Never blocks.
    void stop();

    bool isRunning() const { return m_beRunning; } // a pass is under way
    int taskOrder() const { return m_taskOrder; }  // the entry being converted
    int taskNumber() const { return m_taskNumber; }

    // True when an output path may not be used: a file (or this program's temporary file for
    // it) is there, or a run of this queue already claimed it. For PathRules::uniquePath.
    bool isOutputTaken(const QString &path) const;
    PathRules::PathTaken outputTakenPredicate() const;
    // The temporary name a run writes to before its output is complete.
    static QString partialPathFor(const QString &outputPath);

signals:
    void entryStarted(int row);
    void progressChanged(double percent); // 0 to 100; back to 0 after every entry
    // Comes before the entry's status is set; a receiver that shows a modal alert holds the
    // pass, since the next entry starts after the signal returns.
    void alert(const QString &title, const QString &message);
    void entryEnded(int row, const QString &status);
    void passEnded();

private:
    // What the end of one run means for its entry.
    struct Verdict
    {
        QString status;
        QString alertMessage; // empty: no alert
    };

    void startTask2(int row);
    void readChunk(TranscoderRun *run, const QByteArray &bytes);
    void endAndNext(TranscoderRun *run, const TranscoderRun::Outcome &outcome);
    Verdict judge(const TranscoderRun::Outcome &outcome);
    bool placeOutput();
    void removePartial();
    void endPass();

    QPointer<FileListModel> m_model;
    QString m_program;
    ArgumentProvider m_provider;
    QPointer<TranscoderRun> m_task;
    QString m_outputPath;
    QString m_partialPath;
    QSet<QString> m_claimed;
    int m_taskOrder = 0;
    int m_taskNumber = 0;
    bool m_hasATimeOrder = false;
    bool m_beRunning = false;
    bool m_forceStop = false;
    // Bumped by every run() and pass end: a handler that let a receiver run (a modal alert)
    // checks it to learn whether its pass is still the one under way.
    quint64 m_generation = 0;
};
