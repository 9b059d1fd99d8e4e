#pragma once

// lib
#include "ui/AppContext.h"
#include "ui/EditorWindow.h"

// The phase templates window.
class TForm8 : public EditorWindow {
    Q_OBJECT
public:
    explicit TForm8(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
