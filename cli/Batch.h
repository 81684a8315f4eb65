#pragma once

#include "CommandLine.h"
#include "ConversionPool.h"
#include "Reporter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVector>

class ConverterDatabase;

// One zorvi-convert run over its files, converted by the pool, never more transcoder processes
// at once than the request's jobs. Each file is one process: its duration comes from the
// conversion's own report of the input. The first signal ends every
// process (their temporary files are removed) and the batch ends with 130.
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

signals:
    void done(int exitCode);

private:
    struct Item
    {
        QString given;        // the path as the user wrote it
        double seconds = -1;  // the duration, once the conversion has read it
        double converted = 0; // seconds of it converted so far
        bool ended = false;
    };

    void fill();
    void addToPool(int index);
    // Gives every file not yet handed to the pool its line, all with one status and reason.
    void endUnstarted(const QString &status, const QString &reason, int &count);
    void entryStarted(int ticket, const MediumFile &entry);
    void entryEnded(int ticket, const EntryConversion::Result &result);
    void itemEnded(int index);
    void showProgress();
    void finishIfDone();

    const ConvertRequest m_request;
    const ConverterDatabase &m_database;
    Reporter &m_reporter;
    ConversionPool m_pool;
    QVector<Item> m_items;
    QHash<int, int> m_itemOfTicket;
    int m_nextItem = 0;
    int m_ended = 0;
    bool m_interrupted = false;
    bool m_noTranscoder = false;
    bool m_done = false;
    Reporter::Tally m_tally;
    QElapsedTimer m_clock;
    QTimer m_grace;
};
