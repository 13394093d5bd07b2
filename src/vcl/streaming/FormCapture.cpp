/*
 * Turns a live object tree back into a DfmNode tree. A Capturer first sorts the root's component
 * list into child lists per container, then recurses through those lists from the top object. For
 * each object it tries to make a throwaway instance of the same class, writes the properties whose
 * values differ from that instance, and adds the events whose handler names were remembered. An
 * object-valued property ends up either as dotted sub-properties or as a reference by name.
 */
#include "vcl/kernel/Classes.h"
#include "vcl/streaming/StreamingPrivate.h"

#include <QHash>
#include <QSet>
#include <memory>

// A live form or data module back to a tree: what differs from a fresh instance, by the
// definition's names.

namespace vcl {

using namespace detail;

namespace {

class Capturer
{
public:
    Capturer(const QObject *top, const ComponentRoot *components)
        : m_top(top)
        , m_components(components)
    {
        // With no component root the child lists stay empty, so the capture holds the top object
        // alone.
        if (!components)
            return;
        const QList<QObject *> list = components->ComponentList();
        QSet<const QObject *> known(list.cbegin(), list.cend());
        // The top has to be in the set even if the list leaves it out, or components placed
        // directly on it would find no container.
        known.insert(top);
        // Each component goes under its nearest container that is itself stored.
        for (QObject *c : list) {
            if (c == top)
                continue;
            // The first ancestor in the known set wins. If a button sits on an unlisted helper
            // object that sits on the top, the button is stored directly under the top. A
            // component whose parent chain meets no known object enters no child list.
            for (const QObject *p = c->parent(); p; p = p->parent()) {
                if (known.contains(p)) {
                    m_children[p].append(c);
                    break;
                }
            }
        }
    }

    DfmNode capture(const QObject *obj)
    {
        DfmNode node;
        node.kind = DfmNode::Kind::Object;
        node.name = obj->objectName();
        node.className = unqualified(obj->metaObject()->className());
        // May be null, in which case nothing counts as a default and even ordinary values are
        // written out.
        std::unique_ptr<QObject> fresh = freshInstance(obj);
        captureProperties(obj, fresh.get(), QString(), &node.properties, 0);
        captureEvents(obj, &node.properties);
        for (const QObject *child : m_children.value(obj))
            node.children.push_back(capture(child));
        return node;
    }

private:
    std::unique_ptr<QObject> freshInstance(const QObject *obj) const
    {
        const ClassEntry *entry = ClassRegistry::instance().findClass(unqualified(obj->metaObject()->className()));
        // The lookup uses the unqualified class name, so the meta-object comparison makes sure the
        // entry describes exactly this class. An instance of another class would supply the wrong
        // defaults.
        if (!entry || !entry->create || entry->meta != obj->metaObject())
            return nullptr;
        // A control is made on the same container so that what it inherits from there (its font)
        // reads the same; other components are made on their own, so that no live owner sees them.
        QObject *parent = nullptr;
        if (obj != m_top && obj->isWidgetType())
            parent = obj->parent();
        return std::unique_ptr<QObject>(entry->create(parent));
    }

    bool isComponent(const QObject *obj) const
    {
        // The lookup result is compared with the object itself, because a different object may
        // carry the same name.
        return obj == m_top
            || (m_components && !obj->objectName().isEmpty() && m_components->FindComponent(obj->objectName()) == obj);
    }

    // Appends to out each property of obj that differs from fresh. Sub-objects are flattened by
    // recursion: the prefix grows to "Font." and a nested property comes out as "Font.Size", all
    // in the same list.
    void captureProperties(
        const QObject *obj, const QObject *fresh, const QString &prefix, std::vector<DfmProperty> *out, int depth)
    {
        const QMetaObject *meta = obj->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            // The test is on the class that declares the property, so a control's inherited Qt
            // properties are skipped while those of its platform classes are kept.
            if (isQtClass(p.enclosingMetaObject()) || !p.isStored() || !p.isReadable())
                continue;
            const PropKind kind = kindOf(p);
            const QString name = prefix + QString::fromLatin1(p.name());
            // Collections and objects are dealt with before the writability test further down,
            // since a read-only one can still have contents to store.
            if (kind == PropKind::Collection) {
                captureCollection(obj, fresh, p, name, out);
                continue;
            }
            if (kind == PropKind::Object) {
                QObject *value = p.read(obj).value<QObject *>();
                QObject *freshValue = fresh ? p.read(fresh).value<QObject *>() : nullptr;
                // An object counts as part of obj when it is not a component and obj either offers
                // no setter for it or is its parent. Anything else is a reference.
                const bool subObject = value && !isComponent(value) && (!p.isWritable() || value->parent() == obj);
                if (subObject) {
                    // Bounds the recursion should sub-objects point at each other. Starting from
                    // depth 0, the longest dotted path has five segments.
                    if (depth < 4)
                        captureProperties(value, freshValue, name + QLatin1Char('.'), out, depth + 1);
                } else if (p.isWritable() && value && (!fresh || value != freshValue)) {
                    const QString ref = referenceName(value);
                    // An object that no definition syntax can name is left out instead of being
                    // written as an empty identifier.
                    if (!ref.isEmpty())
                        out->push_back(property(name, DfmValue::Kind::Ident, ref));
                }
                continue;
            }
            if (kind == PropKind::Unsupported || !p.isWritable())
                continue;
            const QVariant value = p.read(obj);
            if (fresh && value == p.read(fresh))
                continue;
            DfmProperty prop;
            prop.path = name;
            // A false result means the value has no form in a definition, such as an infinite
            // double, and the property is dropped.
            if (PropertyValues::toDefinition(p, kind, value, &prop.value))
                out->push_back(std::move(prop));
        }
    }

    static DfmProperty property(const QString &path, DfmValue::Kind kind, const QString &text)
    {
        DfmProperty p;
        p.path = path;
        p.value.kind = kind;
        p.value.text = text;
        return p;
    }

    void captureCollection(const QObject *obj, const QObject *fresh, const QMetaProperty &p, const QString &name,
        std::vector<DfmProperty> *out)
    {
        auto *collection = qobject_cast<TCollection *>(p.read(obj).value<QObject *>());
        if (!collection)
            return;
        auto *freshCollection = fresh ? qobject_cast<TCollection *>(p.read(fresh).value<QObject *>()) : nullptr;
        // Item defaults come from a new item of the fresh instance's own collection.
        QObject *freshItem = freshCollection ? freshCollection->AddItem() : nullptr;
        DfmProperty prop;
        prop.path = name;
        prop.value.kind = DfmValue::Kind::Collection;
        for (int i = 0; i < collection->Count(); ++i) {
            DfmValue::Item item;
            // Item properties are relative to their item, so the prefix starts empty. A null item
            // still adds an empty entry, which keeps the later items at their positions.
            if (QObject *o = collection->ItemAt(i))
                captureProperties(o, freshItem, QString(), &item.properties, 1);
            prop.value.collection.push_back(std::move(item));
        }
        if (freshCollection) {
            // The new item was the baseline for the whole loop, so the clearing has to come after
            // it.
            if (freshItem)
                freshCollection->Clear();
            if (freshCollection->Count() == 0 && prop.value.collection.empty())
                return;
        }
        out->push_back(std::move(prop));
    }

    void captureEvents(const QObject *obj, std::vector<DfmProperty> *out) const
    {
        const ClassRegistry &registry = ClassRegistry::instance();
        const QHash<QString, QString> *names = handlersOf(obj);
        if (!names)
            return;
        for (const QString &event : registry.eventNames(obj->metaObject())) {
            const EventEntry *entry = registry.findEvent(obj->metaObject(), event);
            // A remembered name can outlive its binding, so the event must also be set at this
            // moment.
            if (!entry || !entry->isSet || !entry->isSet(obj))
                continue;
            // A handler set by code has no name to store.
            const auto handler = names->constFind(event);
            if (handler != names->cend())
                out->push_back(property(event, DfmValue::Kind::Ident, *handler));
        }
    }

    // How a definition names a referenced object: a component of ours, a form or data module, a
    // component of one of those, or an object that a component publishes.
    QString referenceName(const QObject *obj) const
    {
        if (isComponent(obj) || dynamic_cast<const ComponentRoot *>(obj))
            return obj->objectName();
        const QObject *owner = obj->parent();
        if (!owner)
            return QString();
        if (auto *root = dynamic_cast<const ComponentRoot *>(owner)) {
            if (!obj->objectName().isEmpty() && root->FindComponent(obj->objectName()) == obj)
                return owner->objectName() + QLatin1Char('.') + obj->objectName();
        }
        // The owner's object properties are tried before the child's own name, so a published
        // object is named by its property. Both forms can be resolved by stepInto.
        if (isComponent(owner)) {
            const QMetaObject *meta = owner->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty p = meta->property(i);
                // The type flag is tested first, so getters of other types are not run during the
                // search.
                if ((p.metaType().flags() & QMetaType::PointerToQObject) && p.read(owner).value<QObject *>() == obj)
                    return owner->objectName() + QLatin1Char('.') + QString::fromLatin1(p.name());
            }
            if (!obj->objectName().isEmpty())
                return owner->objectName() + QLatin1Char('.') + obj->objectName();
        }
        return QString();
    }

    const QObject *m_top;
    const ComponentRoot *m_components;
    // Keys and values are borrowed pointers to live objects; children keep the order of the
    // component list.
    QHash<const QObject *, QList<QObject *>> m_children;
};

} // namespace

DfmNode captureDfm(const QObject *component, const ComponentRoot *components)
{
    return Capturer(component, components).capture(component);
}

} // namespace vcl
