#pragma once

#include "vcl/vcl_export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QObject;

namespace vcl {

class ComponentRoot;

// A value of the stored-definition notation.
struct DfmValue
{
    enum class Kind { Integer, Float, String, Ident, Set, List, Binary, Collection };
    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double real = 0;
    QString text;          // String, Ident
    QStringList items;     // Set (identifiers), List (strings)
    QByteArray bytes;      // Binary
    struct Item;
    std::vector<Item> collection; // Collection: `< item ... end >`
    int line = 0;
};

struct DfmProperty
{
    QString path; // dotted: `Font.Style`
    DfmValue value;
    int line = 0;
};

struct DfmValue::Item
{
    std::vector<DfmProperty> properties;
};

// One `object`, `inherited` or `inline` entry with its properties and children.
struct DfmNode
{
    enum class Kind { Object, Inherited, Inline };
    Kind kind = Kind::Object;
    QString name;
    QString className;
    std::vector<DfmProperty> properties;
    std::vector<DfmNode> children;
    int line = 0;
};

// Text to tree. `source` names the definition in error messages. Raises EReadError naming the
// source, the line and what is wrong.
VCL_EXPORT DfmNode parseDfm(const QString &text, const QString &source);
// Tree to text; parseDfm(writeDfm(n)) gives n again.
VCL_EXPORT QString writeDfm(const DfmNode &node);
// A text as the notation writes a string, in quotes with control characters as #nn: how a
// message shows a value from a definition, whole (a NUL in it cuts no message short).
VCL_EXPORT QString dfmString(QStringView text);

// Applies a tree to a root (form or data module) that is already constructed: creates the
// `object` entries through the class registry, finds the `inherited` ones in the root's
// components, sets properties through the meta-object system, resolves component references
// once the whole tree exists, and binds events to the root's methods by name. Any unknown
// class, property, component or handler is an EReadError naming the source and line.
VCL_EXPORT void applyDfm(const DfmNode &node, QObject *root, ComponentRoot *components, const QString &source);

// Reads the definition at a path (a resource path such as ":/qbv27300/Cli_qbv27300.dfm").
VCL_EXPORT DfmNode loadDfm(const QString &path);

// A component's stored state as a tree: its Name, class, the stored properties that differ from
// a fresh instance's, its bound events, and its child components.
VCL_EXPORT DfmNode captureDfm(const QObject *component, const ComponentRoot *components);

} // namespace vcl
