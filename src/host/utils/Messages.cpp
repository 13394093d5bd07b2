/*
 * Finds a catalogue's text by scanning its lines in order on each call.
 */
#include "host/utils/Messages.h"

namespace host {

TMessages::TMessages(QObject *owner)
    : vcl::TComponent(owner)
    , m_messages(new vcl::TStrings(this))
{
}

QString TMessages::Msg(const QString &key) const
{
    for (const QString &line : m_messages->Strings()) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // A line without a bar gives -1, which equals no key's size.
        if (bar == key.size() && QStringView(line).left(bar) == key)
            return line.mid(bar + 1);
    }
    return key;
}

} // namespace host
