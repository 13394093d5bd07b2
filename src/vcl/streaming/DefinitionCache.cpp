#include "vcl/streaming/DefinitionCache.h"

#include <QFileInfo>
#include <QHash>
#include <QResource>
#include <QStringList>

namespace vcl {

namespace {

// Where the registered resource modules' files appear (":<root>/<their own paths>"), in the order
// the modules were registered.
QStringList &resourceRoots()
{
    static QStringList roots;
    return roots;
}

} // namespace

// The resource's data address tells one module's copy from another's, so a resource module
// registered later is read afresh.
std::shared_ptr<const DfmNode> definitionAt(const QString &path)
{
    static QHash<QString, std::pair<const uchar *, std::shared_ptr<const DfmNode>>> cache;
    const QResource resource(path);
    const uchar *identity = resource.isValid() ? resource.data() : nullptr;
    if (identity) {
        const auto cached = cache.constFind(path);
        if (cached != cache.constEnd() && cached->first == identity)
            return cached->second;
    }
    auto node = std::make_shared<const DfmNode>(loadDfm(path));
    if (identity)
        cache.insert(path, { identity, node });
    return node;
}

QString registerResourceModule(const QString &rccFile)
{
    static int serial = 0;
    const QString root = QStringLiteral("/vcl-modules/%1").arg(++serial);
    if (!QResource::registerResource(rccFile, root))
        return QString();
    resourceRoots() << root;
    return root;
}

void unregisterResourceModule(const QString &rccFile, const QString &root)
{
    QResource::unregisterResource(rccFile, root);
    resourceRoots().removeOne(root);
}

QString resolveResource(const QString &path)
{
    if (!path.startsWith(QLatin1String(":/")))
        return path;
    const QString inside = path.mid(1);
    const QStringList &roots = resourceRoots();
    for (auto it = roots.crbegin(); it != roots.crend(); ++it) {
        const QString candidate = QLatin1Char(':') + *it + inside;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return path;
}

} // namespace vcl
