/*
 * Constructs the Form4 editor window with its caption and keeps the shared context.
 */
#include "plans/Weeksplans.h"

TForm4::TForm4(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form4"), QStringLiteral("Недельные планы"), parent),
      m_context(context)
{
}
