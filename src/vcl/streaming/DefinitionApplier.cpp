#include "vcl/kernel/Classes.h"
#include "vcl/streaming/StreamingPrivate.h"
#include "vcl/widgets/Controls.h"
#include "vcl/widgets/Forms.h"

#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QStringTokenizer>
#include <cstring>
#include <unordered_map>

// A tree onto a root that exists: components created or found, properties set, references
// resolved once the whole tree is there, events bound to the root's methods by name.

namespace vcl {

using namespace detail;

namespace {

// The position and size properties of a control or form.
enum class Edge : quint8 { None, Left, Top, Width, Height, ClientWidth, ClientHeight };

// A published property as the applier uses it, resolved once per class and name.
struct Slot
{
    int index = -1;
    QMetaProperty property;
    PropKind kind = PropKind::Unsupported;
    Edge edge = Edge::None; // of a widget only
    // Left, Top, Width or Height of a control whose geometry is its widget's (a form keeps a
    // position of its own)
    bool deferrable = false;
    QByteArray identType; // Integer: the declared type name, for IdentTable
    std::optional<QVariant> unsupportedDefault; // the only value a property not acted on takes
    qsizetype unsupportedListed = 0; // how many unsupported properties were listed when it was looked up
};

struct SlotKey
{
    const QMetaObject *meta;
    QStringView name;
};

struct SlotKeyHash
{
    using is_transparent = void;
    size_t operator()(const SlotKey &k) const noexcept { return qHash(k.name, size_t(quintptr(k.meta))); }
    size_t operator()(const std::pair<const QMetaObject *, QString> &k) const noexcept
    {
        return (*this)(SlotKey { k.first, k.second });
    }
};

struct SlotKeyEqual
{
    using is_transparent = void;
    template <class A, class B> bool operator()(const A &a, const B &b) const noexcept
    {
        return key(a).meta == key(b).meta && key(a).name == key(b).name;
    }
    static SlotKey key(const SlotKey &k) { return k; }
    static SlotKey key(const std::pair<const QMetaObject *, QString> &k) { return { k.first, k.second }; }
};

// Every form of a class applies the same names to the same classes, so what a name resolves to
// is kept for the process: meta objects stay where they are (packages stay mapped once loaded).
// A node container, so that a slot stays where it is while later names are added. Definitions
// are applied on the GUI thread only.
class SlotCache
{
public:
    static SlotCache &instance()
    {
        static SlotCache cache;
        return cache;
    }

    // The slot of `name` for the class of `target`; index -1 when the class has no such property.
    const Slot &find(const QObject *target, QStringView name)
    {
        const QMetaObject *meta = target->metaObject();
        const auto it = m_slots.find(SlotKey { meta, name });
        if (it == m_slots.end())
            return m_slots.emplace(std::pair { meta, name.toString() }, resolve(target, meta, name)).first->second;
        Slot &s = it->second;
        // A package loaded since may have listed more properties as not supported.
        if (s.index >= 0 && s.unsupportedListed != unsupportedCount()) {
            s.unsupportedDefault = detail::unsupportedDefault(meta, s.property.name());
            s.unsupportedListed = unsupportedCount();
        }
        return s;
    }

private:
    static Edge edgeNamed(const char *name)
    {
        static const std::pair<const char *, Edge> edges[]
            = { { "Left", Edge::Left }, { "Top", Edge::Top }, { "Width", Edge::Width }, { "Height", Edge::Height },
                  { "ClientWidth", Edge::ClientWidth }, { "ClientHeight", Edge::ClientHeight } };
        for (const auto &[edgeName, edge] : edges) {
            if (std::strcmp(name, edgeName) == 0)
                return edge;
        }
        return Edge::None;
    }

    static Slot resolve(const QObject *target, const QMetaObject *meta, QStringView name)
    {
        Slot s;
        s.index = meta->indexOfProperty(name.toLatin1().constData());
        if (s.index < 0)
            return s;
        // Qt's own properties (objectName, geometry, ...) are no part of the notation: the writer
        // does not store them, so a definition that set them would not read back the same. A
        // name comes after `object` only, where the reader takes identifiers alone.
        if (isQtClass(meta->property(s.index).enclosingMetaObject())) {
            s.index = -1;
            return s;
        }
        s.property = meta->property(s.index);
        s.kind = kindOf(s.property);
        if (s.kind == PropKind::Integer) {
            s.identType = declaredTypeName(s.property);
            if (target->isWidgetType()) {
                s.edge = edgeNamed(s.property.name());
                s.deferrable = s.edge != Edge::None && s.edge != Edge::ClientWidth && s.edge != Edge::ClientHeight
                    && !meta->inherits(&TForm::staticMetaObject) && dynamic_cast<const TControl *>(target);
            }
        }
        s.unsupportedDefault = detail::unsupportedDefault(meta, s.property.name());
        s.unsupportedListed = unsupportedCount();
        return s;
    }

    std::unordered_map<std::pair<const QMetaObject *, QString>, Slot, SlotKeyHash, SlotKeyEqual> m_slots;
};

class Applier
{
    Q_DECLARE_TR_FUNCTIONS(vcl::Streaming)

public:
    Applier(QObject *root, ComponentRoot *components, const QString &source)
        : m_root(root)
        , m_components(components)
        , m_source(source)
        , m_registry(ClassRegistry::instance())
    {
    }

    void run(const DfmNode &node)
    {
        if (!inheritsNamed(m_root->metaObject(), node.className))
            fail(m_source, node.line,
                tr("the definition is of class '%1', which '%2' (%3) does not derive from")
                    .arg(node.className, m_root->objectName(), unqualified(m_root->metaObject()->className())));
        if (m_root->objectName().isEmpty() && !node.name.isEmpty())
            m_root->setObjectName(node.name);
        touch(m_root);
        applyProperties(m_root, node.properties);
        for (const DfmNode &child : node.children)
            applyNode(child, m_root);
        resolveReferences();
        for (const QPointer<QObject> &obj : m_touched) {
            if (!obj)
                continue;
            // A widget is never a TComponent; qobject_cast is the cheaper test for the others.
            if (!obj->isWidgetType()) {
                if (auto *component = qobject_cast<TComponent *>(obj.data()))
                    component->Loaded();
            } else if (auto *control = dynamic_cast<TControl *>(obj.data())) {
                control->Loaded();
            }
        }
    }

private:
    struct Fixup
    {
        QPointer<QObject> target;
        QMetaProperty property;
        QString path;
        int line = 0;
    };

    [[noreturn]] void error(int line, const QString &what) const { fail(m_source, line, what); }

    void touch(QObject *obj)
    {
        if (!m_seen.contains(obj)) {
            m_seen.insert(obj);
            m_touched.emplace_back(obj);
        }
    }

    QString className(const QObject *obj) const { return unqualified(obj->metaObject()->className()); }
    QString describe(const QObject *obj) const
    {
        const QString name = obj->objectName();
        return name.isEmpty() ? className(obj) : QStringLiteral("'%1' (%2)").arg(name, className(obj));
    }

    void applyNode(const DfmNode &node, QObject *container)
    {
        QObject *obj = nullptr;
        const bool existing = node.kind == DfmNode::Kind::Inherited
            || (node.kind == DfmNode::Kind::Inline && !node.name.isEmpty() && m_components->FindComponent(node.name));
        if (existing) {
            obj = m_components->FindComponent(node.name);
            if (!obj)
                error(node.line, tr("inherited component '%1' does not exist").arg(node.name));
            if (!inheritsNamed(obj->metaObject(), node.className))
                error(node.line,
                    tr("inherited component '%1' is a %2, not a %3").arg(node.name, className(obj), node.className));
        } else {
            obj = create(node, container);
        }
        touch(obj);
        applyProperties(obj, node.properties);
        for (const DfmNode &child : node.children)
            applyNode(child, obj);
    }

    QObject *create(const DfmNode &node, QObject *container)
    {
        const ClassEntry *entry = m_registry.findClass(node.className);
        if (!entry)
            error(node.line, tr("unknown class '%1'").arg(node.className));
        if (!entry->create)
            error(node.line, tr("class '%1' cannot be created").arg(node.className));
        const bool isWidget = entry->meta->inherits(&QWidget::staticMetaObject);
        if (isWidget && !container->isWidgetType())
            error(node.line,
                tr("control '%1' (%2) cannot be placed on %3, which is not a control")
                    .arg(node.name, node.className, describe(container)));
        if (!node.name.isEmpty() && m_components->FindComponent(node.name))
            error(node.line, tr("a component named '%1' already exists").arg(node.name));
        QObject *obj = entry->create(container);
        if (!obj)
            error(node.line, tr("class '%1' cannot be created").arg(node.className));
        obj->setObjectName(node.name);
        m_components->InsertComponent(obj);
        // Created before their container is shown, controls appear with it; `Visible = False` below
        // hides them again.
        if (isWidget)
            static_cast<QWidget *>(obj)->setVisible(true);
        return obj;
    }

    void applyProperties(QObject *obj, const std::vector<DfmProperty> &props)
    {
        for (const DfmProperty &prop : props) {
            try {
                applyProperty(obj, prop);
            } catch (const LocatedError &) {
                throw;
            } catch (const EAbort &) {
                throw;
            } catch (const std::exception &e) {
                error(prop.line, QStringLiteral("%1: %2").arg(prop.path, QString::fromUtf8(e.what())));
            }
        }
        applyBounds();
    }

    const Slot &slot(const QObject *target, QStringView name) { return m_cache.find(target, name); }

    void applyProperty(QObject *obj, const DfmProperty &prop)
    {
        QObject *target = obj;
        const QStringView path(prop.path);
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) {
            for (QStringView segment : QStringTokenizer(path.first(dot), u'.')) {
                const Slot &s = slot(target, segment);
                if (s.index < 0)
                    error(prop.line, tr("unknown property '%1' of %2").arg(segment, describe(target)));
                if (s.kind != PropKind::Object && s.kind != PropKind::Collection)
                    error(prop.line,
                        tr("property '%1' of %2 has no properties of its own").arg(segment, describe(target)));
                QObject *sub = s.property.read(target).value<QObject *>();
                if (!sub)
                    error(prop.line, tr("property '%1' of %2 is not set").arg(segment, describe(target)));
                target = sub;
            }
        }
        const QStringView last = path.sliced(dot + 1);
        const Slot &s = slot(target, last);
        if (!s.deferrable)
            applyBounds();
        if (s.index < 0) {
            if (const EventEntry *event = m_registry.findEvent(target->metaObject(), last.toString())) {
                bindEvent(target, last.toString(), *event, prop);
                return;
            }
            error(prop.line, tr("unknown property '%1' of %2").arg(prop.path, describe(target)));
        }
        setValue(target, s, prop);
    }

    void write(QObject *target, const Slot &s, const DfmProperty &prop, const QVariant &value)
    {
        if (!s.property.write(target, value))
            error(prop.line, tr("cannot set property '%1' of %2").arg(prop.path, describe(target)));
    }

    void setValue(QObject *target, const Slot &s, const DfmProperty &prop)
    {
        const DfmValue &v = prop.value;
        const QMetaProperty &p = s.property;
        if (s.kind == PropKind::Collection) {
            setCollection(target, s, prop);
            return;
        }
        if (!p.isWritable())
            error(prop.line, tr("property '%1' of %2 cannot be set").arg(prop.path, describe(target)));
        if (s.kind == PropKind::Object) {
            if (v.kind != DfmValue::Kind::Ident)
                PropertyValues::wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a component name"), m_source);
            if (sameName(v.text, u"nil")) {
                dropPending(target, s.index);
                QObject *none = nullptr;
                write(target, s, prop, QVariant(p.metaType(), &none));
            } else {
                m_fixups.push_back({ target, p, v.text, prop.line });
            }
            return;
        }
        const QVariant value = PropertyValues::fromDefinition(p, s.kind, s.identType, prop, m_source);
        if (s.unsupportedDefault)
            checkDefault(target, s, prop, value);
        if (s.edge != Edge::None) {
            if (s.deferrable && deferBounds(static_cast<QWidget *>(target), s.edge, prop, value.toLongLong()))
                return;
            applyBounds();
            checkGeometry(target, s.edge, prop, value.toLongLong(), otherHalf(target, s.edge));
        }
        if (s.kind == PropKind::String && value.toString().size() > MaxEditMaskLength
            && std::strcmp(p.name(), "EditMask") == 0)
            error(prop.line,
                tr("the mask of property '%1' is longer than %2 characters").arg(prop.path).arg(MaxEditMaskLength));
        write(target, s, prop, value);
    }

    // A property the class publishes but does not act on takes its default only: another value
    // would be read and then silently do nothing.
    void checkDefault(QObject *target, const Slot &s, const DfmProperty &prop, const QVariant &value) const
    {
        QVariant wanted = *s.unsupportedDefault;
        if (wanted.metaType() != value.metaType())
            wanted.convert(value.metaType());
        if (wanted == value)
            return;
        DfmValue text;
        const QString shown = PropertyValues::toDefinition(s.property, s.kind, *s.unsupportedDefault, &text)
            ? valueText(text)
            : s.unsupportedDefault->toString();
        error(prop.line,
            tr("property '%1' of %2 is not supported: only its default value %3 is accepted")
                .arg(prop.path, describe(target), shown));
    }

    static bool isPosition(Edge edge) { return edge == Edge::Left || edge == Edge::Top; }
    static bool isHorizontal(Edge edge)
    {
        return edge == Edge::Left || edge == Edge::Width || edge == Edge::ClientWidth;
    }

    // The other half of the extent as the control has it now: its size for a position, its
    // position for a size.
    std::optional<qint64> otherHalf(const QObject *target, Edge edge)
    {
        const bool horizontal = isHorizontal(edge);
        const Slot &other
            = slot(target, isPosition(edge) ? (horizontal ? u"Width" : u"Height") : (horizontal ? u"Left" : u"Top"));
        if (other.index < 0)
            return std::nullopt;
        return other.property.read(target).toLongLong();
    }

    // Position and size of a control, and the extent they give together, in a wider type: a
    // definition may hold any 32-bit value, Qt's geometry only what fits a widget.
    void checkGeometry(
        const QObject *target, Edge edge, const DfmProperty &prop, qint64 value, std::optional<qint64> other) const
    {
        const bool position = isPosition(edge);
        if (position ? (value < -MaxGeometry || value > MaxGeometry) : (value < 0 || value > MaxGeometry))
            error(prop.line,
                tr("value %1 of property '%2' is outside the range a control can take (%3 to %4)")
                    .arg(value)
                    .arg(prop.path)
                    .arg(position ? -MaxGeometry : 0)
                    .arg(MaxGeometry));
        if (!other)
            return;
        const qint64 extent = value + *other;
        if (extent < -MaxGeometry || extent > MaxGeometry)
            error(prop.line,
                tr("property '%1' = %2 puts the edge of %3 at %4, beyond the range a control can take")
                    .arg(prop.path)
                    .arg(value)
                    .arg(describe(target))
                    .arg(extent));
    }

    // A control that is not shown yet takes its position and size in one move and one resize once
    // the run of geometry properties ends, rather than in a call per property. Qt delivers the
    // move and resize events of a hidden widget when it is shown, with the final geometry, so
    // nothing can tell the difference; a control on screen takes each property as it comes.
    bool deferBounds(QWidget *widget, Edge edge, const DfmProperty &prop, qint64 value)
    {
        if (widget->isVisible() || widget->isWindow())
            return false;
        if (m_bounds.widget != widget) {
            applyBounds();
            m_bounds = { widget, widget->geometry(), false, false };
        }
        QRect &r = m_bounds.rect;
        switch (edge) {
        case Edge::Left:
            checkGeometry(widget, edge, prop, value, r.width());
            r.moveLeft(int(value));
            m_bounds.moved = true;
            break;
        case Edge::Top:
            checkGeometry(widget, edge, prop, value, r.height());
            r.moveTop(int(value));
            m_bounds.moved = true;
            break;
        case Edge::Width:
            checkGeometry(widget, edge, prop, value, r.left());
            // As resize() bounds it, for the extent a later position is checked with.
            r.setWidth(std::max(std::min(int(value), widget->maximumWidth()), widget->minimumWidth()));
            m_bounds.resized = true;
            break;
        case Edge::Height:
            checkGeometry(widget, edge, prop, value, r.top());
            r.setHeight(std::max(std::min(int(value), widget->maximumHeight()), widget->minimumHeight()));
            m_bounds.resized = true;
            break;
        default:
            return false;
        }
        return true;
    }

    void applyBounds()
    {
        if (!m_bounds.widget)
            return;
        QWidget *widget = std::exchange(m_bounds.widget, nullptr);
        if (m_bounds.moved)
            widget->move(m_bounds.rect.topLeft());
        if (m_bounds.resized)
            widget->resize(m_bounds.rect.size());
    }

    void setCollection(QObject *target, const Slot &s, const DfmProperty &prop)
    {
        if (prop.value.kind != DfmValue::Kind::Collection)
            PropertyValues::wrongValue(
                prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a collection '< item ... end >'"), m_source);
        auto *collection = qobject_cast<TCollection *>(s.property.read(target).value<QObject *>());
        if (!collection)
            error(prop.line, tr("property '%1' of %2 is not set").arg(prop.path, describe(target)));
        collection->Clear();
        for (const DfmValue::Item &item : prop.value.collection) {
            QObject *obj = collection->AddItem();
            if (!obj)
                error(prop.line, tr("property '%1' of %2 takes no items").arg(prop.path, describe(target)));
            applyProperties(obj, item.properties);
        }
    }

    // Methods of the root by name, most derived first: a derived screen's handler hides its base's.
    const QList<int> &methodsNamed(const QString &name)
    {
        if (!m_methodsBuilt) {
            m_methodsBuilt = true;
            const QMetaObject *meta = m_root->metaObject();
            for (int i = meta->methodCount() - 1; i >= 0; --i) {
                const QMetaMethod m = meta->method(i);
                if (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot)
                    m_methods[QString::fromLatin1(m.name())].append(i);
            }
        }
        static const QList<int> none;
        const auto it = m_methods.constFind(name);
        return it == m_methods.cend() ? none : *it;
    }

    static bool sameParameter(const QMetaMethod &m, int i, const QMetaType &wanted)
    {
        const QMetaType type = m.parameterMetaType(i);
        if (type.isValid())
            return type == wanted;
        // Qt 6.4 gives no meta type for a non-const reference (`quint16 &Key`); its name does.
        QByteArray name = m.parameterTypeName(i);
        if (!name.endsWith('&'))
            return false;
        name.chop(1);
        const QMetaType named = QMetaType::fromName(name);
        if (named.isValid())
            return named == wanted;
        return unqualified(name.constData()) == unqualified(wanted.name());
    }

    void bindEvent(QObject *target, const QString &event, const EventEntry &entry, const DfmProperty &prop)
    {
        if (prop.value.kind != DfmValue::Kind::Ident || prop.value.text.contains(QLatin1Char('.')))
            error(prop.line, tr("event '%1' takes the name of a handler").arg(prop.path));
        const QString &handler = prop.value.text;
        const QString rootClass = className(m_root);
        const QList<int> &candidates = methodsNamed(handler);
        if (candidates.isEmpty())
            error(prop.line,
                tr("handler '%1' for event '%2' does not exist in class %3").arg(handler, prop.path, rootClass));
        const QMetaObject *meta = m_root->metaObject();
        const auto count = entry.parameterTypes.size();
        for (int index : candidates) {
            const QMetaMethod m = meta->method(index);
            if (m.parameterCount() != count)
                continue;
            bool fits = true;
            for (int i = 0; fits && i < count; ++i)
                fits = sameParameter(m, i, entry.parameterTypes.at(i));
            if (!fits)
                continue;
            entry.bind(target, m_root, m.methodIndex());
            rememberHandler(target, event, handler);
            return;
        }
        QStringList wanted;
        for (const QMetaType &t : entry.parameterTypes)
            wanted.append(QString::fromLatin1(t.name()));
        error(prop.line,
            tr("handler '%1' of class %2 has the wrong parameters for event '%3' (%4 expected)")
                .arg(handler, rootClass, prop.path, wanted.join(QLatin1StringView(", "))));
    }

    void resolveReferences()
    {
        for (const Fixup &f : m_fixups) {
            if (!f.target)
                continue;
            const QStringList segments = f.path.split(QLatin1Char('.'));
            const QString &head = segments.front();
            QObject *first = m_components->FindComponent(head);
            if (!first && head == m_root->objectName())
                first = m_root;
            if (!first)
                first = findGlobalComponent(head);
            if (!first) {
                // The form or data module it names is made later; see notifyGlobalComponentCreated.
                addPendingReference(f.target, f.property, f.path, m_source, f.line);
                continue;
            }
            QObject *found = walk(first, segments, 1);
            if (!found)
                error(f.line, tr("unknown component '%1'").arg(f.path));
            dropPending(f.target, f.property.propertyIndex());
            setReference(f.target, f.property, found, f.path, m_source, f.line);
        }
    }

    QObject *m_root;
    ComponentRoot *m_components;
    const QString &m_source;
    ClassRegistry &m_registry;
    std::vector<QPointer<QObject>> m_touched;
    QSet<QObject *> m_seen;
    std::vector<Fixup> m_fixups;
    SlotCache &m_cache = SlotCache::instance();
    // Geometry of the control being read that is not applied yet (see deferBounds).
    struct
    {
        QWidget *widget = nullptr;
        QRect rect;
        bool moved = false;
        bool resized = false;
    } m_bounds;
    QHash<QString, QList<int>> m_methods;
    bool m_methodsBuilt = false;
};

} // namespace

void applyDfm(const DfmNode &node, QObject *root, ComponentRoot *components, const QString &source)
{
    if (!root || !components)
        throw EReadError(
            QCoreApplication::translate("vcl::Streaming", "%1: no form or data module to read the definition into")
                .arg(source));
    Applier(root, components, source).run(node);
}

} // namespace vcl
