#include "vcl/streaming/StreamingPrivate.h"

#include <QHash>
#include <QPointer>

namespace vcl::detail {

namespace {

// Which method was bound to which event, so that a captured definition names the handler again.
// The guard tells a live entry from one left by a destroyed object whose address came back; dead
// entries are swept now and then. Everything here runs on the GUI thread.
struct HandlerNames
{
    QPointer<QObject> guard;
    QHash<QString, QString> byEvent;
};

QHash<const QObject *, HandlerNames> &handlerNames()
{
    static QHash<const QObject *, HandlerNames> names;
    return names;
}

} // namespace

void rememberHandler(QObject *target, const QString &event, const QString &handler)
{
    static qsizetype sweepAt = 1024;
    auto &names = handlerNames();
    if (names.size() >= sweepAt) {
        names.removeIf([](const auto &it) { return it.value().guard.isNull(); });
        sweepAt = std::max<qsizetype>(1024, names.size() * 2);
    }
    HandlerNames &entry = names[target];
    if (entry.guard != target) {
        entry.guard = target;
        entry.byEvent.clear();
    }
    entry.byEvent.insert(event, handler);
}

const QHash<QString, QString> *handlersOf(const QObject *target)
{
    const auto &names = handlerNames();
    const auto it = names.constFind(target);
    return it == names.cend() || it->guard.data() != target ? nullptr : &it->byEvent;
}

} // namespace vcl::detail
