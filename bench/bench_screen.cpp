// Creating, showing and freeing the quote inquiry screen, 200 times, beside the floor: the same
// widget tree (classes, parents, geometry, captions) built directly, without reading definitions.
// An argument sets another number of rounds, e.g. for a profiler.
#include "host/HostRegister.h"
#include "qbv27300/Cli_qbv27300.h"
#include "vcl/widgets/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Recorded
{
    QString name;
    QString className;
    int parent = -1; // index into the recording; -1 for the form
    QRect geometry;
    QString caption;
    bool hasCaption = false;
};

std::vector<Recorded> record(TfrmConsOrca *form)
{
    std::vector<Recorded> tree;
    QHash<QObject *, int> index;
    for (QObject *c : form->ComponentList()) {
        auto *w = qobject_cast<QWidget *>(c);
        if (!w)
            continue;
        Recorded r;
        r.name = c->objectName();
        r.className = QString::fromLatin1(c->metaObject()->className()).section(QLatin1String("::"), -1);
        r.parent = index.value(w->parentWidget(), -1);
        r.geometry = w->geometry();
        r.hasCaption = c->metaObject()->indexOfProperty("Caption") >= 0;
        if (r.hasCaption)
            r.caption = c->property("Caption").toString();
        index.insert(c, int(tree.size()));
        tree.push_back(r);
    }
    return tree;
}

// One round each, kept apart so that a profiler shows the two sides separately.
[[gnu::noinline]] double readerRound()
{
    QElapsedTimer t;
    t.start();
    TfrmConsOrca *form = nullptr;
    vcl::Application->CreateForm(form);
    form->Show();
    QCoreApplication::processEvents();
    delete form->Frame();
    return t.nsecsElapsed() / 1e6;
}

[[gnu::noinline]] double floorRound(const std::vector<Recorded> &tree)
{
    QElapsedTimer t;
    t.start();
    auto *root = new vcl::TForm;
    root->resize(321, 370);
    std::vector<QWidget *> made;
    made.reserve(tree.size());
    for (const Recorded &r : tree) {
        QWidget *parent = r.parent < 0 ? root : made[r.parent];
        auto *w = qobject_cast<QWidget *>(vcl::ClassRegistry::instance().findClass(r.className)->create(parent));
        w->setObjectName(r.name);
        w->setGeometry(r.geometry);
        if (r.hasCaption)
            w->setProperty("Caption", r.caption);
        w->show();
        made.push_back(w);
    }
    root->show();
    QCoreApplication::processEvents();
    delete root;
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    vcl::initialize();
    host::registerClasses();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    TfrmConsOrca *form = nullptr;
    vcl::Application->CreateForm(form);
    const std::vector<Recorded> tree = record(form);
    delete form->Frame();

    std::vector<double> reader, floor;
    for (int i = 0; i < rounds; ++i)
        reader.push_back(readerRound());
    for (int i = 0; i < rounds; ++i)
        floor.push_back(floorRound(tree));
    const double r = median(reader), f = median(floor);
    std::printf("screen from definitions: median %.3f ms over %d rounds\n", r, rounds);
    std::printf("same widget tree built directly (floor): median %.3f ms\n", f);
    std::printf("ratio: %.2fx (aim: at most 1.5x)\n", r / f);
    return 0;
}
