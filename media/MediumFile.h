#pragma once

#include <QString>
#include <QVariant>

// One entry of the file list: an input file the probe accepted, the pieces of its path,
// its duration, the suffix it will be converted to and its status word.
class MediumFile
{
public:
    // The status words, spelled as the user sees them.
    static inline const QString Ready = QStringLiteral("ready");
    static inline const QString Converting = QStringLiteral("converting");
    static inline const QString Finished = QStringLiteral("finished");
    static inline const QString Unsupported = QStringLiteral("unsupported");
    static inline const QString Stopped = QStringLiteral("stoped");

    const QString &fullPath() const { return m_fullPath; }
    const QString &purePath() const { return m_purePath; }
    const QString &fileNameWithSuffix() const { return m_fileNameWithSuffix; }
    const QString &fileNameWithoutSuffix() const { return m_fileNameWithoutSuffix; }
    const QString &targetFormat() const { return m_targetFormat; }
    const QString &duration() const { return m_duration; }
    const QString &status() const { return m_status; }
    int timeValue() const { return m_timeValue; }
    // How the last conversion went, beyond the status word (not list columns): why it
    // failed in plain words, what the transcoder said, and a warning for a finished one.
    const QString &reason() const { return m_reason; }
    const QString &details() const { return m_details; }
    const QString &warning() const { return m_warning; }

    void setFullPath(const QString &value) { m_fullPath = value; }
    void setPurePath(const QString &value) { m_purePath = value; }
    void setFileNameWithSuffix(const QString &value) { m_fileNameWithSuffix = value; }
    void setFileNameWithoutSuffix(const QString &value) { m_fileNameWithoutSuffix = value; }
    void setTargetFormat(const QString &value) { m_targetFormat = value; }
    void setDuration(const QString &value) { m_duration = value; }
    void setStatus(const QString &value) { m_status = value; }
    void setTimeValue(int value) { m_timeValue = value; }
    void setReason(const QString &value) { m_reason = value; }
    void setDetails(const QString &value) { m_details = value; }
    void setWarning(const QString &value) { m_warning = value; }

    // A field by its name (the file list's column identifiers); invalid for any other key.
    QVariant value(const QString &key) const;
    static const QStringList &fieldNames();

    // Splits a full path into the path fields.
    void fillName(const QString &path);
    // Stores a duration text and its whole seconds.
    void fillTime(const QString &duration);
    // HH:MM:SS.cc to whole seconds, reading the two digits at positions 0, 3 and 6.
    static int timeToIntValue(const QString &duration);

private:
    QString m_fullPath;
    QString m_purePath;
    QString m_fileNameWithSuffix;
    QString m_fileNameWithoutSuffix;
    QString m_targetFormat;
    QString m_duration;
    QString m_status;
    int m_timeValue = 0;
    QString m_reason;
    QString m_details;
    QString m_warning;
};
