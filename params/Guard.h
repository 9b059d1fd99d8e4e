#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The safety window: conflict matrix, intergreen and failure-recovery parameters.
class TForm7 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm7(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
