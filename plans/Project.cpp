/*
 * Constructs the Form2 editor window with its caption and keeps the shared context.
 */
#include "plans/Project.h"

TForm2::TForm2(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form2"), QStringLiteral("Проект"), parent),
      m_context(context)
{
}
