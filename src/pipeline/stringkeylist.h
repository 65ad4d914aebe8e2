/*
 * Keeps key and value pairs in one list and finds a key by walking it from the front, so lookups
 * slow down as keys are added, while keys() and values() come out in matching order.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Text keys with values, kept in the order they were first inserted.
template<typename T>
class StringKeyList
{
public:
    void insert(const QString& key, const T& value)
    {
        for (auto& pair : m_pairs) {
            if (pair.first == key) {
                // A known key gets the new value in its old place, so keys stay unique and the
                // order does not change.
                pair.second = value;
                return;
            }
        }
        m_pairs.append({key, value});
    }

    // Even reading a missing key adds it with a default value, so test with contains() first. A
    // key added later may move the values, so the reference should not be kept.
    T& operator[](const QString& key)
    {
        for (auto& pair : m_pairs) {
            if (pair.first == key)
                return pair.second;
        }
        m_pairs.append({key, T()});
        return m_pairs.last().second;
    }

    bool contains(const QString& key) const
    {
        for (const auto& pair : m_pairs) {
            if (pair.first == key)
                return true;
        }
        return false;
    }

    QList<QString> keys() const
    {
        QList<QString> result;
        result.reserve(m_pairs.size());
        for (const auto& pair : m_pairs)
            result.append(pair.first);
        return result;
    }

    QList<T> values() const
    {
        QList<T> result;
        result.reserve(m_pairs.size());
        for (const auto& pair : m_pairs)
            result.append(pair.second);
        return result;
    }

    int size() const { return int(m_pairs.size()); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    void clear() { m_pairs.clear(); }

private:
    QList<QPair<QString, T>> m_pairs;
};
