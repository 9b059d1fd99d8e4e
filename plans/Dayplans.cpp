/*
 * Constructs the Form3 editor window with its caption and keeps the shared context.
 */
#include "plans/Dayplans.h"

TForm3::TForm3(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form3"), QStringLiteral("Дневные планы"), parent),
      m_context(context)
{
}
