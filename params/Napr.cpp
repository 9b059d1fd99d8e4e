/*
 * Constructs the Form13 editor window with its caption and keeps the shared context.
 */
#include "params/Napr.h"

TForm13::TForm13(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form13"), QStringLiteral("Направления"), parent)
    , m_context(context)
{
}
