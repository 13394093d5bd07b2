/*
 * Holds references whose form or data module does not exist yet and sets them once it is
 * announced. addPendingReference files an entry under the first segment of its dotted path, and
 * notifyGlobalComponentCreated takes out the entries for the new root's name, follows the
 * remaining segments with walk and writes the result with setReference. The waiting entries share
 * one static list, which guards its targets with QPointer because they may be destroyed in the
 * meantime.
 */
#include "vcl/kernel/Classes.h"
#include "vcl/streaming/StreamingPrivate.h"

#include <QPointer>
#include <vector>

namespace vcl {

namespace detail {

namespace {

// References to a form or data module that did not exist yet when the definition was read.
struct PendingReference
{
    // Becomes null when the object is destroyed, which marks the entry as dead.
    QPointer<QObject> target;
    QMetaProperty property;
    QString rootName;
    QStringList rest; // path below the root
    // The full dotted text, kept for error messages together with source and line.
    QString path;
    QString source;
    int line = 0;
};

std::vector<PendingReference> &pendingReferences()
{
    static std::vector<PendingReference> pending;
    return pending;
}

// One step of a dotted reference: a component of a root, a named child, or an object property.
QObject *stepInto(QObject *from, const QString &name)
{
    // The order decides which object wins when names coincide: a root's component, then a direct
    // child, then an object property.
    if (auto *root = dynamic_cast<ComponentRoot *>(from)) {
        if (QObject *found = root->FindComponent(name))
            return found;
    }
    if (QObject *child = from->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return child;
    const QMetaObject *meta = from->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index >= 0) {
        const QMetaProperty p = meta->property(index);
        if (p.metaType().flags() & QMetaType::PointerToQObject)
            return p.read(from).value<QObject *>();
    }
    return nullptr;
}

} // namespace

void addPendingReference(
    QObject *target, const QMetaProperty &property, const QString &path, const QString &source, int line)
{
    // "Data1.Source.Link" gives the root name "Data1" and the rest "Source", "Link". A path
    // without dots leaves the rest empty, and the reference is then the root itself.
    QStringList segments = path.split(QLatin1Char('.'));
    const QString head = segments.takeFirst();
    // Keeps at most one entry per target and property, so the latest reference replaces an earlier
    // one.
    dropPending(target, property.propertyIndex());
    pendingReferences().push_back({ target, property, head, std::move(segments), path, source, line });
}

void dropPending(const QObject *target, int propertyIndex)
{
    auto &pending = pendingReferences();
    std::erase_if(pending, [&](const PendingReference &p) {
        // Entries with a destroyed target are removed in the same pass, whichever property was
        // asked for.
        return !p.target || (p.target == target && p.property.propertyIndex() == propertyIndex);
    });
}

QObject *walk(QObject *from, const QStringList &segments, qsizetype first)
{
    // Stops at the first segment that leads nowhere and returns null. With no segments left it
    // returns the starting object.
    for (qsizetype i = first; from && i < segments.size(); ++i)
        from = stepInto(from, segments.at(i));
    return from;
}

void setReference(
    QObject *target, const QMetaProperty &p, QObject *value, const QString &path, const QString &source, int line)
{
    const QMetaObject *wanted = p.metaType().metaObject();
    // A null value skips the type check and is written as a null pointer. On a mismatch fail
    // throws, so the property stays untouched.
    if (value && wanted && !value->metaObject()->inherits(wanted))
        fail(source, line,
            QCoreApplication::translate("vcl::Streaming", "'%1' is a %2, but property '%3' takes a %4")
                .arg(path, unqualified(value->metaObject()->className()), QString::fromLatin1(p.name()),
                    unqualified(wanted->className())));
    // A Q_OBJECT class has QObject as its first base, so the pointer needs no adjustment.
    if (!p.write(target, QVariant(p.metaType(), &value)))
        fail(source, line,
            QCoreApplication::translate("vcl::Streaming", "cannot set property '%1' to '%2'")
                .arg(QString::fromLatin1(p.name()), path));
}
} // namespace detail

using namespace detail;

void notifyGlobalComponentCreated(QObject *root)
{
    if (!root || root->objectName().isEmpty())
        return;
    const QString name = root->objectName();
    auto &pending = pendingReferences();
    // Taken out first: setting a reference may run code that creates further modules.
    std::vector<PendingReference> mine;
    // The name comparison is exact, including case. Entries for other roots stay in the list.
    for (auto it = pending.begin(); it != pending.end();) {
        if (!it->target) {
            it = pending.erase(it);
        } else if (it->rootName == name) {
            mine.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    QString firstError;
    for (const PendingReference &ref : mine) {
        // Tested again because setting an earlier reference may have destroyed this target.
        if (!ref.target)
            continue;
        try {
            QObject *found = walk(root, ref.rest, 0);
            if (!found)
                fail(ref.source, ref.line,
                    QCoreApplication::translate("vcl::Streaming", "unknown component '%1'").arg(ref.path));
            setReference(ref.target, ref.property, found, ref.path, ref.source, ref.line);
        } catch (const EReadError &e) {
            // One bad reference does not stop the others: with three entries and a failure in the
            // first, the other two are still set. Only the first message is kept, and it is thrown
            // after the loop. Failed entries are not put back in the list.
            if (firstError.isEmpty())
                firstError = e.Message();
        }
    }
    if (!firstError.isEmpty())
        throw EReadError(firstError);
}

} // namespace vcl
