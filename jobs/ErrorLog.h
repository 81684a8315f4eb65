#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The last lines of a run's standard error that can say why it failed: everything but the
// progress lines, the banner and the stream dump, bounded to the last MaxLines lines and
// MaxBytes bytes. Fed chunk by chunk exactly as the pipe delivers them (a chunk may end in
// the middle of a line, even in the middle of a character); lines end at "\n" or "\r".
class ErrorLog
{
public:
    static constexpr qsizetype MaxLines = 20;
    static constexpr qsizetype MaxBytes = 8 * 1024;

    void feed(const QByteArray &chunk);
    // The stream has ended: a last line without its end counts too.
    void finish();
    void clear();

    // The kept lines, oldest first, decoded as UTF-8.
    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    // The paths of the run, so that "PATH: No such file or directory" can say whether the
    // input is gone or the output folder is missing. Either may be empty.
    void setPaths(const QString &input, const QString &output);
    // The most telling kept line in plain words; empty when no line says anything.
    QString reason() const;
    // The input's streams as the run described them: "0:1" -> "audio", "video", "subtitle",
    // "data", "attachment" or "attached picture" (a cover is no video to convert).
    const QMap<QString, QString> &inputStreams() const { return m_inputStreams; }

    // Whether a complete line is one to keep.
    static bool isErrorLine(const QString &line);

private:
    static constexpr qsizetype PartialHead = 256;
    static constexpr qsizetype MaxStreams = 64;
    void appendPartial(const QByteArray &bytes);
    void addLine();
    void noteInputStream(const QString &line);

    QByteArray m_partial;
    bool m_partialCut = false;
    QStringList m_lines;
    qsizetype m_bytes = 0;
    QString m_input;
    QString m_output;
    bool m_inInputSection = false;
    QMap<QString, QString> m_inputStreams;
};

// What ffmpeg's lines mean, in words a user understands.
namespace FailureReasons {

struct Reason
{
    // How telling the line is: a named cause outranks an encoder's generic complaint, which
    // outranks "Conversion failed!". 0 for a line that says nothing.
    int weight = 0;
    QString words;
};

// What is known of the run beside its lines: its files, when known, and its input's streams
// (as ErrorLog::inputStreams() gives them).
struct Context
{
    QString input;
    QString output;
    QMap<QString, QString> inputStreams;
};

// A run that ended well and wrote no audio or video: the same words whether ffmpeg said so
// ("Output file is empty") or only its statistics show it.
QString nothingConverted();

// The reason one line gives.
Reason forLine(const QString &line, const Context &context = {});
// The most telling of several lines (the first of equal weight: the cause comes before its
// consequences); empty when none says anything.
QString mostTelling(const QStringList &lines, const Context &context = {});

} // namespace FailureReasons
