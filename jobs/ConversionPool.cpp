#include "ConversionPool.h"

#include <QThread>

ConversionPool::ConversionPool(QObject *parent)
    : QObject(parent)
{}

ConversionPool::~ConversionPool()
{
    // Conversions still running end with the pool (each ends its process and removes its
    // temporary file); none reports back into a pool that is going away.
    const auto running = m_running;
    for (const QPointer<EntryConversion> &conversion : running) {
        if (conversion) {
            conversion->disconnect(this);
            delete conversion.data();
        }
    }
}

void ConversionPool::setConcurrency(int count)
{
    m_concurrency = count > 0 ? count : qMax(1, QThread::idealThreadCount());
    fill();
}

int ConversionPool::add(const MediumFile &entry)
{
    const int ticket = m_nextTicket++;
    m_queue.append({ticket, entry});
    // Started from the event loop, so the caller has its ticket before any signal carries it.
    QMetaObject::invokeMethod(this, &ConversionPool::fill, Qt::QueuedConnection);
    return ticket;
}

void ConversionPool::stop()
{
    const QList<Queued> dropped = std::exchange(m_queue, {});
    for (const Queued &queued : dropped) {
        EntryConversion::Result result;
        result.status = MediumFile::State::Stopped;
        emit entryEnded(queued.ticket, result);
    }
    const auto running = m_running;
    for (const QPointer<EntryConversion> &conversion : running) {
        if (conversion)
            conversion->stop();
    }
    if (isIdle() && !dropped.isEmpty())
        emit idle();
}

void ConversionPool::fill()
{
    // startEntry() emits; a receiver that adds more must not start a second loop here.
    if (m_filling)
        return;
    m_filling = true;
    while (!m_queue.isEmpty() && m_running.size() < m_concurrency)
        startEntry(m_queue.takeFirst());
    m_filling = false;
}

void ConversionPool::startEntry(const Queued &queued)
{
    // The settings and the free names of this moment, as the conversion pass does per entry.
    const ConversionJob job
            = m_provider ? m_provider(queued.entry, m_claims.predicate()) : ConversionJob();
    auto *conversion = new EntryConversion(m_program, job, queued.entry, m_claims, this);
    const int ticket = queued.ticket;
    connect(conversion, &EntryConversion::progressChanged, this, [this, ticket](double percent) {
        emit progressChanged(ticket, percent);
    });
    connect(conversion, &EntryConversion::durationLearned, this, [this, ticket](double seconds) {
        emit durationLearned(ticket, seconds);
    });
    connect(conversion,
            &EntryConversion::ended,
            this,
            [this, ticket, conversion](const EntryConversion::Result &result) {
                conversion->deleteLater();
                m_running.remove(ticket);
                conversionEnded(ticket, result);
            });
    m_running.insert(ticket, conversion);
    emit entryStarted(ticket, queued.entry);
    conversion->start();
}

void ConversionPool::conversionEnded(int ticket, const EntryConversion::Result &result)
{
    emit entryEnded(ticket, result);
    fill();
    if (isIdle())
        emit idle();
}
