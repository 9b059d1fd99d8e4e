/*
 * Constructs the Form5 editor window with its caption and keeps the shared context.
 */
#include "plans/Year.h"

TForm5::TForm5(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form5"), QStringLiteral("Годовой план"), parent),
      m_context(context)
{
}
