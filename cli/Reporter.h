#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

// What zorvi-convert tells its user: for people one line per file as it ends on standard
// output and, on a terminal, a live line for the batch on standard error; for scripts one
// JSON object per line per event on standard output.
class BatchProgress;

class Reporter
{
public:
    Reporter(bool json, bool liveLine);
    ~Reporter();

    void started(const QString &file);
    void fileProgress(const QString &file, double percent);
    // The batch as a whole: files ended, of how many, percent by duration, seconds left (< 0:
    // not known yet).
    void batchProgress(int ended, int files, double percent, double secondsLeft);
    // warning: a finished output that may not be what the user expects (shorter than its input).
    void finished(const QString &file, const QString &output, const QString &warning = {});
    // status: "unsupported", "skipped" or "stopped".
    void failed(const QString &file, const QString &status, const QString &reason);
    // The batch's end: its counts and the time it took, from the batch's progress.
    void summary(const BatchProgress &progress, int exitCode);
    // A remark for the user beside the results (standard error, or a JSON "note").
    void note(const QString &text);

private:
    void emitJson(const QJsonObject &object);
    void printLine(const QString &line);
    void clearLiveLine();

    bool m_json;
    bool m_liveLine;
    bool m_lineShown = false;
    QElapsedTimer m_sinceDrawn;
    QString m_lastProgressFile;
    int m_lastPercent = -1;
};
