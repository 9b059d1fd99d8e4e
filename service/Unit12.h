#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The command console: any command line to the controller, everything it answers.
class TForm12 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm12(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
