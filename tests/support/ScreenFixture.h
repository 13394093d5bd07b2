#pragma once

#include "qbv27300/Cli_qbv27300.h"

#include <QPointer>
#include <QString>

// The quote inquiry screen as the host creates it, over the shared database module; deleted with
// its frame when the fixture goes, unless it closed itself before.
class ScreenFixture
{
public:
    ScreenFixture() = default;
    ~ScreenFixture() { close(); }
    ScreenFixture(const ScreenFixture &) = delete;
    ScreenFixture &operator=(const ScreenFixture &) = delete;

    // Opens the shared module on `url` (empty: leaves the module as it is) and creates the screen.
    TfrmConsOrca *create(const QString &url = QString());
    // create(), then shows the screen; false when it did not become the active window.
    [[nodiscard]] bool show(const QString &url = QString());
    void close();

    TfrmConsOrca *form() const { return m_form; }
    // A component of the screen by name; one missing ends the run, as no check can go on without it.
    template <class T = QWidget> T *component(const char *name) const
    {
        T *found = qobject_cast<T *>(find(name));
        if (!found)
            qFatal("no component %s of type %s", name, T::staticMetaObject.className());
        return found;
    }

private:
    QObject *find(const char *name) const;
    QPointer<TfrmConsOrca> m_form;
};
