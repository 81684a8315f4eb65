#include "ProbeQueue.h"

#include "TranscoderRun.h"

// Placeholder until the probe pass lands; keeps the library linking.
ProbeQueue::ProbeQueue(QObject *parent)
    : QObject(parent)
{}
ProbeQueue::~ProbeQueue() = default;
void ProbeQueue::setTranscoder(const QString &program) { m_program = program; }
void ProbeQueue::start(const QStringList &paths) { m_filesOpened = paths; }
void ProbeQueue::abandon() { m_active = false; }
bool ProbeQueue::isActive() const { return m_active; }
void ProbeQueue::startTask(const QString &) {}
void ProbeQueue::readChunk(TranscoderRun *, const QByteArray &) {}
void ProbeQueue::runEnded(TranscoderRun *) {}
void ProbeQueue::finishCurrent() {}
void ProbeQueue::next() {}
