#include "ConversionQueue.h"

#include "FileListModel.h"

#include <QFileInfo>

// Placeholder until the conversion pass lands; keeps the library linking.
ConversionQueue::ConversionQueue(FileListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}
ConversionQueue::~ConversionQueue() = default;
void ConversionQueue::setTranscoder(const QString &program) { m_program = program; }
void ConversionQueue::setArgumentProvider(ArgumentProvider provider) { m_provider = std::move(provider); }
void ConversionQueue::run() {}
void ConversionQueue::stop() {}
bool ConversionQueue::isOutputTaken(const QString &path) const
{
    return m_claimed.contains(path) || QFileInfo::exists(path) || QFileInfo::exists(partialPathFor(path));
}
ArgumentList::PathTaken ConversionQueue::outputTakenPredicate() const
{
    return [this](const QString &path) { return isOutputTaken(path); };
}
QString ConversionQueue::partialPathFor(const QString &outputPath) { return outputPath + QStringLiteral(".part"); }
void ConversionQueue::startTask2(int) {}
void ConversionQueue::readChunk(TranscoderRun *, const QByteArray &) {}
void ConversionQueue::endAndNext(TranscoderRun *, const TranscoderRun::Outcome &) {}
