#pragma once

#include <QString>
#include <QVariant>

// One entry of the file list: an input file the probe accepted, the pieces of its path,
// its duration, the suffix it will be converted to and its status word.
class MediumFile
{
public:
    // Where an entry stands; statusWord() holds the word the user sees for each. None is the
    // empty status of a record not yet probed. Paused is a converting entry whose transcoder
    // is frozen: a word the list shows for a while, never an outcome and never kept.
    enum class State { None, Ready, Converting, Finished, Unsupported, Stopped, Paused, Count };
    static const QString &statusWord(State state);
    // The state a status word names; None for any other text.
    static State stateOf(const QString &word);
    State state() const { return m_state; }
    void setState(State state) { m_state = state; }

    // The status words by name, for the callers that compare and show words.
    static inline const QString Ready = statusWord(State::Ready);
    static inline const QString Converting = statusWord(State::Converting);
    static inline const QString Finished = statusWord(State::Finished);
    static inline const QString Unsupported = statusWord(State::Unsupported);
    static inline const QString Stopped = statusWord(State::Stopped);
    static inline const QString Paused = statusWord(State::Paused);

    // The fields by which the file list looks a record up; fieldName() holds their names.
    enum Field {
        FullPath,
        PurePath,
        FileNameWithSuffix,
        FileNameWithoutSuffix,
        TargetFormat,
        Duration,
        Status,
        TimeValue,
        FieldCount
    };

    const QString &fullPath() const { return m_fullPath; }
    const QString &purePath() const { return m_purePath; }
    const QString &fileNameWithSuffix() const { return m_fileNameWithSuffix; }
    const QString &fileNameWithoutSuffix() const { return m_fileNameWithoutSuffix; }
    const QString &targetFormat() const { return m_targetFormat; }
    const QString &duration() const { return m_duration; }
    // The state's word; the list and the callers that show and compare words read this.
    const QString &status() const { return statusWord(m_state); }
    int timeValue() const { return m_timeValue; }
    // How the last conversion went, beyond the status word (not list columns): why it
    // failed in plain words, what the transcoder said, and a warning for a finished one.
    const QString &reason() const { return m_reason; }
    const QString &details() const { return m_details; }
    const QString &warning() const { return m_warning; }
    // The folder the user dropped or gave that this file was found under (not a list
    // column); empty for a file added by itself. Outputs may keep the shape below it.
    const QString &root() const { return m_root; }

    void setFullPath(const QString &value) { m_fullPath = value; }
    void setPurePath(const QString &value) { m_purePath = value; }
    void setFileNameWithSuffix(const QString &value) { m_fileNameWithSuffix = value; }
    void setFileNameWithoutSuffix(const QString &value) { m_fileNameWithoutSuffix = value; }
    void setTargetFormat(const QString &value) { m_targetFormat = value; }
    void setDuration(const QString &value) { m_duration = value; }
    // A word outside the status words leaves no state (an empty status).
    void setStatus(const QString &value) { m_state = stateOf(value); }
    void setTimeValue(int value) { m_timeValue = value; }
    void setReason(const QString &value) { m_reason = value; }
    void setDetails(const QString &value) { m_details = value; }
    void setWarning(const QString &value) { m_warning = value; }
    void setRoot(const QString &value) { m_root = value; }

    // A field by its name (the file list's column identifiers); invalid for any other key.
    QVariant value(const QString &key) const;
    QVariant value(Field field) const;
    static const QString &fieldName(Field field);
    // The field of a name; FieldCount for any other string.
    static Field fieldOf(const QString &name);
    // The names in Field order.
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
    State m_state = State::None;
    int m_timeValue = 0;
    QString m_reason;
    QString m_details;
    QString m_warning;
    QString m_root;
};
