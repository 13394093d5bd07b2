#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vcl {

// The marks of a list's rows where several rows are picked: of the rows here, of the rows still
// to arrive (one mark for all of them, which the keys of the selection on opening reverse), and
// of the last rows read apart, by key, until the list's own rows stand for them.
class PickMarks
{
public:
    enum class Change { All, None, Invert };

    // `keys`: the selection on opening, marked and listed first as their rows arrive.
    explicit PickMarks(const QStringList &keys);

    bool isMarked(int row) const { return row >= 0 && size_t(row) < m_marks.size() && m_marks[size_t(row)]; }
    void setMark(int row, bool marked);
    void change(int row, Change how) { setMark(row, changed(how, isMarked(row))); }
    // The marked rows of the list, the last rows read apart not counted.
    int count() const { return m_marked; }
    // The rows the marks know of: those that have arrived.
    int rows() const { return int(m_marks.size()); }

    // Rows [first, last] arrived, their keys from `key`: they take the mark of the rows to come,
    // the selection on opening its own. Returns those of the selection to list first.
    std::vector<int> arrived(int first, int last, const std::function<QString(int)> &key);
    // The rows were read again: nothing of the old marks applies.
    void clear();
    // "Todos", "Nenhum" or "Inverter" on the whole list: the rows here, the last rows read apart
    // (`tailKeys`) and the rows still to come.
    void changeAll(Change how, const std::vector<QString> &tailKeys);

    bool tailMarked(const QString &key) const;
    void setTailMark(const QString &key, bool marked) { m_tailMarks.insert(key, marked); }
    int tailCount(const std::vector<QString> &tailKeys) const;
    // Every row is here: the marks given to the last rows read apart go to the list's rows that
    // stand for them (`row` finds the row of the i-th key; -1 for none).
    void dropTail(const std::vector<QString> &tailKeys, const std::function<int(size_t)> &row);

    // Whether rows not here yet, or the last rows read apart, hold marks: then the answer needs
    // every row.
    bool marksRowsToCome(const std::vector<QString> &tailKeys) const
    {
        return m_defaultMark || !m_pinnedKeys.isEmpty() || tailCount(tailKeys) > 0;
    }

    static bool changed(Change how, bool marked) { return how == Change::Invert ? !marked : how == Change::All; }

private:
    std::vector<bool> m_marks;
    int m_marked = 0;
    // The mark of rows that have not arrived yet: all of them after "Todos" on the whole list.
    bool m_defaultMark = false;
    // Keys whose rows arrive with the other mark (the selection on opening, also listed first).
    QSet<QString> m_wantedKeys;
    QSet<QString> m_pinnedKeys;
    // The last rows' marks, by key, that differ from what the rows would get on arriving.
    QHash<QString, bool> m_tailMarks;
};

} // namespace vcl
