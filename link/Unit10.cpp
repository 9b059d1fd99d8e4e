/*
 * Builds the controller window as an editor window that holds the application context.
 */
#include "link/Unit10.h"

TForm10::TForm10(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form10"), QStringLiteral("ДК"), parent)
    , m_context(context)
{
}
