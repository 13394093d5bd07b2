#pragma once

#include "vcl/vcl_export.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

namespace vcl {

// Event handler types, in the platform's shapes. A stored definition binds them to methods of
// the form by name; code may set them directly too.
enum TShiftStateFlag { ssShift = 0x1, ssAlt = 0x2, ssCtrl = 0x4 };
using TShiftState = QFlags<TShiftStateFlag>;
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TKeyEvent = std::function<void(QObject *Sender, quint16 &Key, TShiftState Shift)>;

// A class or type name without its namespace: definitions say `TColor`, the meta-object system
// may say `vcl::TColor`.
VCL_EXPORT QString unqualified(const char *name);

// A non-visual component: a QObject whose owner is its QObject parent.
class VCL_EXPORT TComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    // Design-time position of a non-visual component; stored, never shown.
    Q_PROPERTY(int Left MEMBER m_left)
    Q_PROPERTY(int Top MEMBER m_top)
public:
    explicit TComponent(QObject *owner = nullptr);
    QObject *Owner() const { return parent(); }
    // Runs once the whole definition has been applied (the platform's Loaded).
    virtual void Loaded() {}
    QString Name() const { return objectName(); }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
    int m_left = 0;
    int m_top = 0;
};

// A list of texts, as stored definitions give it: `Lines.Strings = ( 'a' 'b' )`.
class VCL_EXPORT TStrings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList Strings READ Strings WRITE SetStrings)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
public:
    explicit TStrings(QObject *parent = nullptr);
    const QStringList &Strings() const { return m_strings; }
    void SetStrings(const QStringList &strings);
    QString Text() const;
    void SetText(const QString &text);
    int Count() const { return m_strings.size(); }
    const QString &operator[](int i) const { return m_strings[i]; }
    void Add(const QString &s);
    void Clear();

Q_SIGNALS:
    void changed();

private:
    QStringList m_strings;
};

// An ordered collection of items, stored as `Name = < item ... end >`.
class VCL_EXPORT TCollection : public QObject
{
    Q_OBJECT
public:
    explicit TCollection(QObject *parent = nullptr);
    virtual QObject *AddItem() = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    virtual QObject *ItemAt(int index) const = 0;
};

// The components a form or data module owns, by name. Names are unique within one root.
class VCL_EXPORT ComponentRoot
{
public:
    ComponentRoot();
    virtual ~ComponentRoot();
    ComponentRoot(const ComponentRoot &) = delete;
    ComponentRoot &operator=(const ComponentRoot &) = delete;
    QObject *FindComponent(const QString &name) const;
    // Adds a component under its objectName; a second component of the same name is refused.
    void InsertComponent(QObject *component);
    void RemoveComponent(QObject *component);
    int ComponentCount() const { return int(m_order.size()); }
    QObject *Components(int index) const { return m_order.value(index); }
    QList<QObject *> ComponentList() const;

private:
    void forget(QObject *component, const QString &name);

    QHash<QString, QPointer<QObject>> m_byName;
    QList<QPointer<QObject>> m_order;
    // Forgets components as they are destroyed; declared last so it goes first.
    std::unique_ptr<QObject> m_watcher;
};

// Integer constants with names, per property type: `Color = clInfoBk` on a property whose type
// is TColor. The writer uses the same table backwards.
class VCL_EXPORT IdentTable
{
public:
    static void add(const char *typeName, const QList<QPair<QString, qint64>> &idents);
    static bool identToInt(const QByteArray &typeName, const QString &ident, qint64 *value);
    static bool intToIdent(const QByteArray &typeName, qint64 value, QString *ident);
};

// How a stored definition creates a class and binds its events.
struct VCL_EXPORT ClassEntry
{
    const QMetaObject *meta = nullptr;
    std::function<QObject *(QObject *parent)> create;
};

struct VCL_EXPORT EventEntry
{
    QList<QMetaType> parameterTypes;
    // Sets the event of `target` to call method `methodIndex` of `root`.
    std::function<void(QObject *target, QObject *root, int methodIndex)> bind;
    // Whether the event of `target` has a handler; used by the writer.
    std::function<bool(const QObject *target)> isSet;
};

class VCL_EXPORT ClassRegistry
{
public:
    static ClassRegistry &instance();

    template <class T>
    void addClass()
    {
        ClassEntry entry;
        entry.meta = &T::staticMetaObject;
        if constexpr (std::is_abstract_v<T>) {
        } else if constexpr (std::is_base_of_v<QWidget, T>) {
            entry.create = [](QObject *parent) -> QObject * { return new T(toWidget(parent)); };
        } else {
            entry.create = [](QObject *parent) -> QObject * { return new T(parent); };
        }
        addEntry(std::move(entry));
    }

    // `Cls` is the class the event is published on; the member may sit in a base of it.
    template <class Cls, class Base, class... Args>
    void addEvent(const char *name, std::function<void(Args...)> Base::*member)
    {
        static_assert(std::is_base_of_v<Base, Cls>);
        using T = Cls;
        EventEntry entry;
        entry.parameterTypes = {QMetaType::fromType<std::remove_cvref_t<Args>>()...};
        entry.bind = [member](QObject *target, QObject *root, int methodIndex) {
            QPointer<QObject> receiver(root);
            static_cast<T *>(target)->*member = [receiver, methodIndex](Args... args) {
                if (!receiver)
                    return;
                void *argv[] = {nullptr, const_cast<void *>(static_cast<const void *>(std::addressof(args)))...};
                // qt_metacall runs the moc code of the form's own class, so an exception thrown by the
                // handler unwinds through our frames only, up to the event guard.
                receiver->qt_metacall(QMetaObject::InvokeMetaMethod, methodIndex, argv);
            };
        };
        entry.isSet = [member](const QObject *target) { return bool(static_cast<const T *>(target)->*member); };
        addEventEntry(Cls::staticMetaObject.className(), name, std::move(entry));
    }

    const ClassEntry *findClass(const QString &className) const;
    // Looks the event up on the class and its ancestors.
    const EventEntry *findEvent(const QMetaObject *meta, const QString &eventName) const;
    QStringList eventNames(const QMetaObject *meta) const;

private:
    static QWidget *toWidget(QObject *parent);
    void addEntry(ClassEntry entry);
    void addEventEntry(const char *className, const char *eventName, EventEntry entry);

    QHash<QString, ClassEntry> m_classes;
    QHash<QString, QHash<QString, EventEntry>> m_events;
};

// A form or data module of the application by its Name; nullptr when none exists (yet).
VCL_EXPORT QObject *findGlobalComponent(const QString &name);
// Resolves the references of definitions read earlier that name this root (`dtmDBGeral.adcGeral`
// read before the data module existed), as the platform's global fixups do. A reference to a
// component the root does not have raises EReadError naming its definition and line, after all
// the others have been set.
VCL_EXPORT void notifyGlobalComponentCreated(QObject *root);

} // namespace vcl
