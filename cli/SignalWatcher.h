#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM (and the shell's SIGTSTP and SIGCONT) turned into a Qt signal on the
// event loop. The handler only writes the
// signal's number into a pipe (the one thing a handler may safely do); a socket notifier reads
// it back on the main thread, where ending the batch is safe.
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    bool isValid() const { return m_notifier != nullptr; }

signals:
    void signalled(int number);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
