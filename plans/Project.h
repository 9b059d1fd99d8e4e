#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The project settings window: rings, extension blocks, description, link and journal.
class TForm2 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm2(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
