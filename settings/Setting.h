#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

// One preferences key, declared once: the key, the type of its value, the value it has when
// the store holds nothing usable, and what a stored value must be to be used. Readers get a
// T and never look at what the store held.
template<typename T>
class Setting
{
public:
    using Fallback = std::function<T()>;
    // The stored value as a T when the program may use it; nothing for another type or a
    // damaged value.
    using Reader = std::function<std::optional<T>(const QVariant &stored)>;

    Setting(QString key, Fallback fallback, Reader reader)
        : m_key(std::move(key))
        , m_fallback(std::move(fallback))
        , m_reader(std::move(reader))
    {}

    const QString &key() const { return m_key; }
    T fallback() const { return m_fallback(); }
    // What a stored value (invalid when the key is missing) gives the program.
    T read(const QVariant &stored) const
    {
        if (stored.isValid()) {
            if (std::optional<T> value = m_reader(stored))
                return *std::move(value);
        }
        return fallback();
    }
    // The form the store keeps.
    static QVariant toStored(const T &value) { return QVariant::fromValue(value); }

private:
    QString m_key;
    Fallback m_fallback;
    Reader m_reader;
};
