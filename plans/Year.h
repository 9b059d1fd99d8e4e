#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The year plan window.
class TForm5 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm5(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
