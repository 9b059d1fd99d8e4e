/*
 * Constructs the Form12 editor window with its caption and keeps the shared context.
 */
#include "service/Unit12.h"

TForm12::TForm12(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form12"), QStringLiteral("Командная консоль"), parent),
      m_context(context)
{
}
