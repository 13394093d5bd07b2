// The mask edit: the input's first line is the mask (no longer than a definition may give), the
// rest is set as the text and then typed, control bytes standing for the editing keys.
#include "FuzzApp.h"
#include "vcl/widgets/Mask.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// As the definition reader allows.
constexpr qsizetype MaxMask = 2048;

void press(QWidget *widget, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::text(data, size);
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString mask = input.left(newline < 0 ? input.size() : newline);
    const QString typed = newline < 0 ? QString() : input.mid(newline + 1);
    if (mask.size() > MaxMask)
        return 0;

    vcl::TMaskEdit edit;
    edit.SetEditMask(mask);
    edit.SetText(typed);
    (void)edit.Text();
    edit.Clear();
    static const int keys[]
        = { Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End };
    for (const QChar c : typed) {
        if (c.unicode() < 32)
            press(&edit, keys[c.unicode() % std::size(keys)]);
        else
            press(&edit, Qt::Key_unknown, QString(c));
    }
    (void)edit.Text();
    (void)edit.EditText();
    return 0;
}
