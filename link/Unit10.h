#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The controller window: transfer, live state and the service tabs.
class TForm10 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm10(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
