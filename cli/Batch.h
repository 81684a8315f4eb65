#pragma once

#include "BatchProgress.h"
#include "CommandLine.h"
#include "ConversionPass.h"
#include "Reporter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class ConverterDatabase;

// One zorvi-convert run over its files, converted by a pass, never more transcoder processes
// at once than the request's jobs. Each file is one process: its duration comes from the
// conversion's own report of the input. The first signal ends every process (their temporary
// files are removed) and the batch ends with 130.
class Batch : public QObject
{
    Q_OBJECT

public:
    static constexpr int Interrupted = 130;

    Batch(const ConvertRequest &request,
          const ConverterDatabase &database,
          Reporter &reporter,
          QObject *parent = nullptr);
    ~Batch() override;

    void start();
    // A signal came: end everything started, start nothing more.
    void interrupt();
    // Freezes the running transcoders and lets them go on; the pause counts for no time.
    void pause();
    void resume();

signals:
    void done(int exitCode);

private:
    // Gives every file the pass has not begun its line, all with one verdict.
    void endUnstarted(MediumFile::State status, bool skipped, const QString &reason);
    void entryEnded(int index,
                    const EntryVerdict &verdict,
                    const QString &output,
                    const QString &warning);
    void showProgress();
    void finish(int exitCode);
    qint64 now() const { return m_clock.elapsed(); }

    const ConvertRequest m_request;
    const ConverterDatabase &m_database;
    Reporter &m_reporter;
    ConversionPass m_pass;
    BatchProgress m_progress;
    int m_unstartedFrom = -1; // the files from here on have had their line already
    bool m_interrupted = false;
    bool m_done = false;
    QElapsedTimer m_clock;
    QTimer m_grace;
};
