// The stored-definition reader: text to tree and back, onto a bare form, and the whole creation
// of a form of a class of its own whose definition is the input.
#include "FuzzApp.h"
#include "report/ReportDesigner.h"
#include "report/ReportRegister.h"
#include "vcl/kernel/Classes.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/streaming/Streaming.h"
#include "vcl/widgets/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString Source = QStringLiteral("fuzz.dfm");

class TFuzzForm : public vcl::TForm
{
    Q_OBJECT
    // QFile finds `fuzz:` names in the folder that setSearchPaths gives it.
    Q_CLASSINFO("Definition", "fuzz:definition.dfm")
public:
    using TForm::TForm;
};

QTemporaryDir *folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    vcl::initialize();
    report::registerClasses();
    folder = new QTemporaryDir;
    QDir::setSearchPaths(QStringLiteral("fuzz"), { folder->path() });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vcl::DfmNode node;
    try {
        node = vcl::parseDfm(fuzz::text(data, size), Source);
    } catch (const vcl::EReadError &e) {
        fuzz::refused(e);
        return 0;
    }

    // What the writer gives, the reader reads back to the same text.
    const QString written = vcl::writeDfm(node);
    try {
        if (vcl::writeDfm(vcl::parseDfm(written, Source)) != written)
            fuzz::broken("the written definition reads back differently", written);
    } catch (const vcl::EReadError &e) {
        fuzz::broken("the written definition does not read", e.Message() + "\n" + written);
    }

    // Onto a bare form, whatever class the text names.
    node.className = QStringLiteral("TForm");
    {
        vcl::TForm bare;
        try {
            vcl::applyDfm(node, &bare, &bare, Source);
        } catch (const vcl::EReadError &e) {
            fuzz::refused(e);
        }
    }

    // As a form class's own definition, through the application.
    node.className = QStringLiteral("TFuzzForm");
    QFile file(folder->filePath(QStringLiteral("definition.dfm")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::broken("cannot write the definition", file.errorString());
    file.write(vcl::writeDfm(node).toUtf8());
    file.close();
    TFuzzForm *form = nullptr;
    try {
        vcl::Application->CreateForm(form);
    } catch (const vcl::EReadError &e) {
        fuzz::refused(e);
    }
    if (form)
        delete form->Frame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

#include "fuzz_definition.moc"
