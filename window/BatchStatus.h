#pragma once

#include "BatchProgress.h"
#include "MediumFile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class ConversionQueue;
class FileListModel;
class QLabel;
class QMainWindow;

// The line in the window's status bar that shows a conversion pass as a whole: "File 2 of 7
// · 00:41 elapsed · about 02:10 left" while it runs, "7 files: 6 finished, 1 unsupported in
// 03:12" once it has ended. Fed by the conversion pass's signals, in media seconds; the text
// is refreshed twice a second and when a file starts or ends, never per progress line.
class BatchStatus : public QObject
{
    Q_OBJECT

public:
    static constexpr int RefreshMs = 500;

    // Lives as long as window (its child); model and queue must outlive it or say so by going.
    BatchStatus(QMainWindow *window, FileListModel *model, ConversionQueue *queue);

    const BatchProgress &progress() const { return m_progress; }
    QString text() const;
    QLabel *label() const { return m_label; }
    // Milliseconds from any fixed point; a monotonic clock unless a test sets its own.
    void setClock(std::function<qint64()> clock);

signals:
    // The pass has ended; summary is the status bar's end line.
    void passSummarized(const QString &summary);

private:
    void entryStarted(int row);
    void progressChanged(int row, double seconds);
    void entryEnded(int row, MediumFile::State status);
    void passEnded();
    void refresh();
    qint64 now() const;

    QPointer<FileListModel> m_model;
    QLabel *m_label;
    QTimer m_refresh;
    QElapsedTimer m_monotonic;
    std::function<qint64()> m_clock;
    BatchProgress m_progress;
};
