#pragma once

#include "host/host_export.h"
#include "vcl/kernel/DateUtils.h"
#include "vcl/widgets/Mask.h"

class QToolButton;

namespace host {

// A date edit: a dd/mm/yyyy mask, a calendar button, and the date check. A valid date shows in
// ValidDateColor with its weekday (NomeSemana, Sunday first) as the hint.
class HOST_EXPORT TDateEditPlus : public vcl::TMaskEdit
{
    Q_OBJECT
    Q_PROPERTY(vcl::TColor ValidDateColor READ ValidDateColor WRITE SetValidDateColor)
    Q_CLASSINFO("IdentType:ValidDateColor", "TColor")
    Q_PROPERTY(vcl::TStrings *NomeSemana READ NomeSemana)
    Q_PROPERTY(bool SaveTime READ SaveTime WRITE SetSaveTime)
    Q_PROPERTY(vcl::TBitmap *ButtonBitmap READ ButtonBitmap)
public:
    explicit TDateEditPlus(QWidget *parent = nullptr);

    // The text typed; empty when the edit holds no date at all (no digit typed).
    QString Text() const override;

    vcl::TColor ValidDateColor() const { return m_validDateColor; }
    void SetValidDateColor(vcl::TColor color);
    vcl::TStrings *NomeSemana() const { return m_weekdays; }
    bool SaveTime() const { return m_saveTime; }
    void SetSaveTime(bool save) { m_saveTime = save; }
    vcl::TBitmap *ButtonBitmap() const { return m_buttonBitmap; }

    // Refuses a text that is not a date: a message, the focus on the edit, and the user action
    // ends. An empty edit passes; afterwards the text is empty or a valid date, written in full
    // (a year typed with two digits, 15/03/26, shows as 15/03/2026).
    void CheckValidDate();
    // The day count of the date shown; 0 (30/12/1899) for an empty edit. A text that is not a
    // date raises an error.
    vcl::TDateTime GetDate() const;
    void SetDate(vcl::TDateTime date);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateLook();
    void pickFromCalendar();
    QToolButton *m_button;
    vcl::TStrings *m_weekdays;
    vcl::TBitmap *m_buttonBitmap;
    vcl::TColor m_validDateColor = vcl::clBlue;
    bool m_saveTime = false;
};

} // namespace host
