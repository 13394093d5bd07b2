#include "vcl/kernel/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QTranslator>
#include <memory>

namespace vcl {

namespace {

// Translators belong to the application object, so they go with it.
bool install(const QString &fileName, const QString &directory)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(fileName, directory) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator.release()->setParent(QCoreApplication::instance());
    return true;
}

} // namespace

namespace {

QPointer<QCoreApplication> installedOn;
QSet<QString> installed;

// Each layer's library compiles its translation in under this folder, so a layer brings its
// texts just by being linked, and this layer needs to know none of those above it.
void installLayers()
{
    const QDir layers(QStringLiteral(":/i18n"));
    for (const QString &file : layers.entryList({ QStringLiteral("*_pt_BR.qm") }, QDir::Files, QDir::Name)) {
        if (!installed.contains(file) && install(file, layers.path()))
            installed.insert(file);
    }
}

} // namespace

void installTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT(app);
    if (!app || installedOn == app)
        return;
    installedOn = app;
    installed.clear();

    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    // Without Qt's own translations (a machine lacking them) Qt's texts stay English; ours do not.
    install(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    installLayers();
}

void installLoadedTranslations()
{
    if (installedOn && installedOn == QCoreApplication::instance())
        installLayers();
}

QString qtText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace vcl
