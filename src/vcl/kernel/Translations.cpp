#include "vcl/kernel/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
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

void installTranslations()
{
    static QPointer<QCoreApplication> installedOn;
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT(app);
    if (!app || installedOn == app)
        return;
    installedOn = app;

    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    // Without Qt's own translations (a machine lacking them) Qt's texts stay English; ours do not.
    install(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Each layer's library compiles its translation in under this folder, so a layer brings its
    // texts just by being linked, and this layer needs to know none of those above it.
    const QDir layers(QStringLiteral(":/i18n"));
    for (const QString &file : layers.entryList({ QStringLiteral("*_pt_BR.qm") }, QDir::Files, QDir::Name))
        install(file, layers.path());
}

} // namespace vcl
