/*
 * Constructs the Form7 editor window with its caption and keeps the shared context.
 */
#include "params/Guard.h"

TForm7::TForm7(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form7"), QStringLiteral("Параметры безопасности"), parent)
    , m_context(context)
{
}
