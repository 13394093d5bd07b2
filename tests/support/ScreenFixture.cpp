/*
 * Keeps one screen alive at a time: creating another closes the first.
 */
#include "ScreenFixture.h"

#include "host/db/DBGeral.h"

#include <QTest>

TfrmConsOrca *ScreenFixture::create(const QString &url)
{
    close();
    if (!url.isEmpty())
        host::TdtmDBGeral::open(url);
    TfrmConsOrca *form = nullptr;
    vcl::Application->CreateForm(form);
    m_form = form;
    return form;
}

bool ScreenFixture::show(const QString &url)
{
    create(url);
    m_form->Show();
    return QTest::qWaitForWindowActive(m_form->Frame());
}

void ScreenFixture::close()
{
    // The form goes with its frame. The QPointer is already null when the screen closed itself, so
    // nothing is deleted twice.
    if (m_form)
        delete m_form->Frame();
    m_form = nullptr;
}

QObject *ScreenFixture::find(const char *name) const
{
    if (!m_form)
        qFatal("no screen to find %s in", name);
    return m_form->FindComponent(QString::fromLatin1(name));
}
