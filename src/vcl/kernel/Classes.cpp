/*
 * Runtime support for component classes: string lists that signal their changes, a root's
 * components by name, and process-wide tables that turn identifiers, class names and event names
 * into values and entries. The add functions fill the tables, and the lookups then search them.
 * Types and classes are keyed by their unqualified names, so a lookup works with or without a
 * namespace; events are keyed by the class name as given and searched up the superclass chain.
 */
#include "vcl/kernel/Classes.h"

#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QWidget>

namespace vcl {

// Keeps what follows the last "::", so "vcl::TAlignmentEnums::TAlignment" gives "TAlignment"; a
// name without "::" comes back whole.
QString unqualified(const char *name)
{
    const QLatin1StringView view(name);
    const qsizetype colon = view.lastIndexOf(QLatin1StringView("::"));
    return colon < 0 ? QString(view) : QString(view.sliced(colon + 2));
}

TComponent::TComponent(QObject *owner)
    : QObject(owner)
{
}

TStrings::TStrings(QObject *parent)
    : QObject(parent)
{
}

void TStrings::SetStrings(const QStringList &strings)
{
    // An equal list signals nothing, which holds for SetText() too, as it ends here.
    if (strings == m_strings)
        return;
    m_strings = strings;
    Q_EMIT changed();
}

// As the platform gives it: every line followed by a line break.
QString TStrings::Text() const
{
    QString text;
    qsizetype size = 0;
    // One more per line for its break: "a" and "bc" need 2 + 3 = 5 characters.
    for (const QString &s : m_strings)
        size += s.size() + 1;
    text.reserve(size);
    for (const QString &s : m_strings) {
        text += s;
        text += QLatin1Char('\n');
    }
    return text;
}

// Any of CR LF, LF or CR ends a line; a final line break adds no empty line.
void TStrings::SetText(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        // Without this step the LF of a CR LF pair would end a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own; when the text ends in a break, start equals
    // n and nothing is added.
    if (start < n)
        lines.append(text.mid(start));
    SetStrings(lines);
}

void TStrings::Add(const QString &s)
{
    m_strings.append(s);
    Q_EMIT changed();
}

void TStrings::Clear()
{
    if (m_strings.isEmpty())
        return;
    m_strings.clear();
    Q_EMIT changed();
}

TCollection::TCollection(QObject *parent)
    : QObject(parent)
{
}

ComponentRoot::ComponentRoot()
    : m_watcher(std::make_unique<QObject>())
{
}

ComponentRoot::~ComponentRoot() = default;

QObject *ComponentRoot::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Null also for a component that has been destroyed, as the entry's pointer is then cleared.
    return m_byName.value(name).data();
}

void ComponentRoot::InsertComponent(QObject *component)
{
    if (!component)
        return;
    const QString name = component->objectName();
    if (!name.isEmpty()) {
        const auto it = m_byName.constFind(name);
        // An entry whose component is gone does not block the name. The check comes before the
        // root is changed, so the exception leaves it as it was.
        if (it != m_byName.cend() && it->data()) {
            // A second insertion is ignored, or the component would be listed and connected twice.
            if (it->data() == component)
                return;
            throw EReadError(
                QCoreApplication::translate("vcl::Classes", "A component named '%1' already exists").arg(name));
        }
        m_byName.insert(name, component);
    } else {
        // Unnamed components are not in m_byName, so the list itself is searched for a repeat.
        for (const QPointer<QObject> &c : std::as_const(m_order)) {
            if (c.data() == component)
                return;
        }
    }
    m_order.append(component);
    // The watcher dies with this root, which ends the connection: a root's components usually
    // outlive the root's own part of the object (the QObject base deletes them later).
    QObject::connect(
        component, &QObject::destroyed, m_watcher.get(), [this, component, name] { forget(component, name); });
}

void ComponentRoot::RemoveComponent(QObject *component)
{
    if (!component)
        return;
    // Ends the connection made by InsertComponent(), so that a later destruction does not call
    // forget() again.
    QObject::disconnect(component, &QObject::destroyed, m_watcher.get(), nullptr);
    forget(component, component->objectName());
}

void ComponentRoot::forget(QObject *component, const QString &name)
{
    const auto it = m_byName.find(name);
    // Qt clears the QPointers to an object before it emits destroyed(), so a null entry is taken
    // for this component's. An entry of another live component under the same name stays.
    if (it != m_byName.end() && (it->isNull() || it->data() == component))
        m_byName.erase(it);
    m_order.removeIf([component](const QPointer<QObject> &c) { return c.isNull() || c.data() == component; });
}

QList<QObject *> ComponentRoot::ComponentList() const
{
    QList<QObject *> list;
    list.reserve(m_order.size());
    for (const QPointer<QObject> &c : m_order) {
        if (c)
            list.append(c.data());
    }
    return list;
}

namespace {

struct IdentMap
{
    QHash<QString, qint64> byName;
    QHash<QString, qint64> byFoldedName;
    QHash<qint64, QString> byValue;
};

QHash<QString, IdentMap> &identTables()
{
    // Built on the first call, so the tables can be filled while other static objects are still
    // being constructed.
    static QHash<QString, IdentMap> tables;
    return tables;
}

// The result points into the hash, where adding a type may move the entries: it is for use at
// once, not for keeping.
const IdentMap *findIdentMap(const QByteArray &typeName)
{
    const auto &tables = identTables();
    const auto it = tables.constFind(unqualified(typeName.constData()));
    return it == tables.cend() ? nullptr : &*it;
}

} // namespace

void IdentTable::add(const char *typeName, const QList<QPair<QString, qint64>> &idents)
{
    // Types that differ just in their namespace share one map, and a repeated add extends it.
    IdentMap &map = identTables()[unqualified(typeName)];
    for (const auto &[name, value] : idents) {
        // A name given again takes its new value, unlike in byValue, where the first name stays.
        map.byName.insert(name, value);
        map.byFoldedName.insert(name.toLower(), value);
        // The first name given for a value is the one the writer uses.
        if (!map.byValue.contains(value))
            map.byValue.insert(value, name);
    }
}

// Identifiers compare without regard to case, as in the platform's definitions.
bool IdentTable::identToInt(const QByteArray &typeName, const QString &ident, qint64 *value)
{
    const IdentMap *map = findIdentMap(typeName);
    if (!map)
        return false;
    // The exact spelling goes first, so identifiers that differ in case alone keep their own
    // values; any other spelling gets the one added last.
    auto it = map->byName.constFind(ident);
    if (it == map->byName.cend()) {
        it = map->byFoldedName.constFind(ident.toLower());
        if (it == map->byFoldedName.cend())
            return false;
    }
    // A null `value` just asks whether the identifier exists; on failure the caller's variable is
    // left untouched.
    if (value)
        *value = *it;
    return true;
}

bool IdentTable::intToIdent(const QByteArray &typeName, qint64 value, QString *ident)
{
    const IdentMap *map = findIdentMap(typeName);
    if (!map)
        return false;
    const auto it = map->byValue.constFind(value);
    if (it == map->byValue.cend())
        return false;
    if (ident)
        *ident = *it;
    return true;
}

ClassRegistry &ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

// The same answer as qobject_cast, without walking the class names of the parent's class chain.
QWidget *ClassRegistry::toWidget(QObject *parent)
{
    return parent && parent->isWidgetType() ? static_cast<QWidget *>(parent) : nullptr;
}

void ClassRegistry::addEntry(ClassEntry entry)
{
    // Taken before `entry` is moved from. A later class with the same unqualified name replaces
    // the earlier entry.
    const QString name = unqualified(entry.meta->className());
    m_classes.insert(name, std::move(entry));
}

void ClassRegistry::addEventEntry(const char *className, const char *eventName, EventEntry entry)
{
    // The class name is not shortened here: it has to equal the meta-object's className(),
    // namespace included, for findEvent() to find it.
    m_events[QString::fromLatin1(className)].insert(QString::fromLatin1(eventName), std::move(entry));
}

const ClassEntry *ClassRegistry::findClass(const QString &className) const
{
    auto it = m_classes.constFind(className);
    if (it == m_classes.cend()) {
        const qsizetype colon = className.lastIndexOf(QLatin1StringView("::"));
        if (colon < 0)
            return nullptr;
        // The keys carry no namespace, so a qualified name misses above and is tried again by its
        // last part.
        it = m_classes.constFind(className.sliced(colon + 2));
        if (it == m_classes.cend())
            return nullptr;
    }
    return &*it;
}

const EventEntry *ClassRegistry::findEvent(const QMetaObject *meta, const QString &eventName) const
{
    if (m_events.isEmpty())
        return nullptr;
    // From the class itself up through its bases, so the nearest entry wins; a class that has
    // events but not this one does not end the search.
    for (const QMetaObject *m = meta; m; m = m->superClass()) {
        const auto cls = m_events.constFind(QString::fromLatin1(m->className()));
        if (cls == m_events.cend())
            continue;
        const auto ev = cls->constFind(eventName);
        if (ev != cls->cend())
            return &*ev;
    }
    return nullptr;
}

QStringList ClassRegistry::eventNames(const QMetaObject *meta) const
{
    QStringList names;
    for (const QMetaObject *m = meta; m; m = m->superClass()) {
        const auto cls = m_events.constFind(QString::fromLatin1(m->className()));
        if (cls == m_events.cend())
            continue;
        // Sorted within a class so that written definitions do not change from run to run.
        QStringList own = cls->keys();
        own.sort();
        for (const QString &name : std::as_const(own)) {
            // An event that a derived class also has is listed once, at the derived class's place.
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

} // namespace vcl
