/*
 * Keeps one mark per arrived row and a running count of them. Rows still to come follow a default
 * mark, reversed for the wanted keys, so a change to the whole list covers them before they
 * arrive. Tail rows are marked by key until dropTail moves those marks to list rows.
 */
#include "vcl/dialogs/PickMarks.h"

namespace vcl {

PickMarks::PickMarks(const QStringList &keys)
    : m_wantedKeys(keys.begin(), keys.end())
    , m_pinnedKeys(m_wantedKeys)
{
}

void PickMarks::setMark(int row, bool marked)
{
    // Leaving early on an unchanged mark keeps m_marked exact; a row not yet arrived is ignored.
    if (row < 0 || size_t(row) >= m_marks.size() || m_marks[size_t(row)] == marked)
        return;
    m_marks[size_t(row)] = marked;
    m_marked += marked ? 1 : -1;
}

std::vector<int> PickMarks::arrived(int first, int last, const std::function<QString(int)> &key)
{
    if (size_t(last) >= m_marks.size()) {
        const size_t from = m_marks.size();
        m_marks.resize(size_t(last) + 1, m_defaultMark);
        if (m_defaultMark)
            m_marked += int(m_marks.size() - from);
    }
    std::vector<int> pinned;
    if (m_wantedKeys.isEmpty())
        return pinned;
    for (int row = first; row <= last; ++row) {
        const QString rowKey = key(row);
        if (!m_wantedKeys.contains(rowKey))
            continue;
        setMark(row, !m_defaultMark);
        // A key is pinned once: a later row with the same key is marked but not returned.
        if (m_pinnedKeys.remove(rowKey))
            pinned.push_back(row);
    }
    return pinned;
}

void PickMarks::clear()
{
    m_marks.clear();
    m_marked = 0;
    m_tailMarks.clear();
}

void PickMarks::changeAll(Change how, const std::vector<QString> &tailKeys)
{
    // The last rows read apart, as the rows they stand for will be.
    QHash<QString, bool> tail;
    // Must run before m_defaultMark and m_wantedKeys change, since tailMarked falls back on them.
    for (const QString &key : tailKeys)
        tail.insert(key, changed(how, tailMarked(key)));
    m_tailMarks = std::move(tail);
    for (size_t row = 0; row < m_marks.size(); ++row)
        m_marks[row] = changed(how, m_marks[row]);
    // Inverting 10 rows with 3 marked leaves 7.
    m_marked = how == Change::Invert ? int(m_marks.size()) - m_marked : (how == Change::All ? int(m_marks.size()) : 0);
    // Inverting keeps the exceptions: a selected row still to come arrives unmarked.
    m_defaultMark = changed(how, m_defaultMark);
    if (how != Change::Invert)
        m_wantedKeys.clear();
}

bool PickMarks::tailMarked(const QString &key) const
{
    return m_tailMarks.value(key, m_defaultMark != m_wantedKeys.contains(key));
}

int PickMarks::tailCount(const std::vector<QString> &tailKeys) const
{
    int count = 0;
    for (const QString &key : tailKeys)
        count += tailMarked(key) ? 1 : 0;
    return count;
}

void PickMarks::dropTail(const std::vector<QString> &tailKeys, const std::function<int(size_t)> &row)
{
    for (size_t i = 0; i < tailKeys.size(); ++i) {
        // Keys without a mark of their own need no transfer: their rows took the default or its
        // exception on arrival.
        const auto mark = m_tailMarks.constFind(tailKeys[i]);
        if (mark != m_tailMarks.cend())
            setMark(row(i), *mark);
    }
    m_tailMarks.clear();
}

} // namespace vcl
