#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The directions window: directions, lamp outputs and tram signals.
class TForm13 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm13(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
