/*
 * Constructs the Form8 editor window with its caption and keeps the shared context.
 */
#include "params/Fazas.h"

TForm8::TForm8(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form8"), QStringLiteral("Шаблоны фаз"), parent)
    , m_context(context)
{
}
