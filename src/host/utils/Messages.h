#pragma once

#include "host/host_export.h"
#include "vcl/kernel/Classes.h"

namespace host {

// A message catalogue: one line per message, the key, a vertical bar and the text.
class HOST_EXPORT TMessages : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings *Messages READ Messages)
public:
    explicit TMessages(QObject *owner = nullptr);
    vcl::TStrings *Messages() const { return m_messages; }
    // The text of the first line whose key is exactly `key`, unchanged. A key that the catalogue
    // lacks gives the key itself, so a missing line shows up instead of an empty message.
    QString Msg(const QString &key) const;

private:
    vcl::TStrings *m_messages;
};

} // namespace host
