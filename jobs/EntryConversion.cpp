#include "EntryConversion.h"

#include "StartFailure.h"
#include "Transcoder.h"
#include "TranscoderOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

bool OutputClaims::isTaken(const QString &path) const
{
    return m_claimed.contains(path) || QFileInfo::exists(path)
           || QFileInfo::exists(path + QStringLiteral(".part"));
}

PathRules::PathTaken OutputClaims::predicate() const
{
    return [this](const QString &path) {
        return isTaken(path);
    };
}

void OutputClaims::claim(const QString &path)
{
    m_claimed.insert(path);
}

EntryConversion::EntryConversion(const QString &program,
                                 const QStringList &storedArguments,
                                 const MediumFile &entry,
                                 OutputClaims &claims,
                                 QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_arguments(storedArguments)
    , m_entry(entry)
    , m_claims(claims)
{}

EntryConversion::~EntryConversion()
{
    if (TranscoderRun *run = m_run.data()) {
        run->disconnect(this);
        delete run;
        if (!m_partialPath.isEmpty())
            QFile::remove(m_partialPath);
    }
}

void EntryConversion::start()
{
    QStringList arguments = Transcoder::translateForLaunch(m_arguments);
    const QStringList &stored = m_arguments;
    if (stored.size() >= 2 && stored.at(stored.size() - 2) == QLatin1String("-y")
        && arguments.last() == stored.last()) {
        m_outputPath = stored.last();
        m_claims.claim(m_outputPath);
        m_partialPath = PathRules::uniquePath(
                m_outputPath + QStringLiteral(".part"),
                [](const QString &path) { return QFileInfo::exists(path); });
        arguments.last() = m_partialPath;
    }
    auto *run = new TranscoderRun(this);
    connect(run, &TranscoderRun::chunk, this, [this](const QByteArray &bytes) {
        const auto progress = TranscoderOutput::getTimeOrder(TranscoderOutput::decodeChunk(bytes));
        if (!progress)
            return;
        m_hadProgress = true;
        emit progressChanged(TranscoderOutput::progressPercent(
                *progress, m_entry.timeValue(), m_entry.duration()));
    });
    connect(run, &TranscoderRun::finished, this, &EntryConversion::runEnded);
    m_run = run;
    run->start(m_program, arguments);
}

void EntryConversion::stop()
{
    if (m_run && m_run->isRunning()) {
        m_stopRequested = true;
        m_run->stop();
    }
}

bool EntryConversion::isRunning() const
{
    return m_run && !m_run->hasEnded();
}

void EntryConversion::runEnded(const TranscoderRun::Outcome &outcome)
{
    if (TranscoderRun *run = m_run.data())
        run->deleteLater();
    m_run = nullptr;
    Result result;
    result.started = outcome.started;
    result.hadProgress = m_hadProgress;
    result.errorString = outcome.errorString;
    const bool stopped = m_stopRequested || outcome.stopRequested;
    const QFileInfo partial(m_partialPath);
    const bool wrote = !m_partialPath.isEmpty() && partial.isFile() && partial.size() > 0;
    if (!outcome.started) {
        result.status = MediumFile::Unsupported;
        result.reason = StartFailure::describe(m_program, outcome.errorString);
    } else if (!stopped && !outcome.crashed && outcome.exitCode == 0 && wrote) {
        QString target = m_outputPath;
        if (!QFile::rename(m_partialPath, target)) {
            target = PathRules::uniquePath(m_outputPath, m_claims.predicate());
            if (!QFile::rename(m_partialPath, target))
                target.clear();
            else
                m_claims.claim(target);
        }
        if (!target.isEmpty()) {
            result.status = MediumFile::Finished;
            result.outputPath = target;
        }
    }
    if (result.status.isEmpty()) {
        result.status = stopped ? MediumFile::Stopped : MediumFile::Unsupported;
        if (!m_partialPath.isEmpty())
            QFile::remove(m_partialPath);
    }
    m_partialPath.clear();
    QTimer::singleShot(0, this, [this, result] { emit ended(result); });
}
